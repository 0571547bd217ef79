// The seeded generation behind every front end's bulk numbers: the numbers
// a seed gives are published (a documented example, other programs' test
// data), so they are pinned here, and the options that came later must not
// move them.

#include "core/Exceptions.h"
#include "core/SeededGeneration.h"
#include "core/StrictReading.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace idcard;

namespace {

// Keeps the order of the letters. Only capitals may be passed, since any other character would put
// a null pointer in the list.
std::vector<const RegionEntry*> Regions(std::string_view letters)
{
    std::vector<const RegionEntry*> regions;
    for (char letter : letters)
        regions.push_back(FindRegionByLetter(letter));
    return regions;
}

std::vector<const RegionEntry*> AllRegions()
{
    std::vector<const RegionEntry*> regions;
    // Has to be a reference: the address of a loop copy would dangle once the loop moves on.
    for (const RegionEntry& region : RegionTable)
        regions.push_back(&region);
    return regions;
}

// Starts a new generator on each call, so the result is always the first count numbers of the
// seed, and two calls can be compared directly.
std::vector<std::string> Draw(const GenerationChoices& choices, std::uint64_t seed, std::size_t count)
{
    SeededGenerator generator(choices, seed);
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = generator.Next();
        numbers.emplace_back(number.begin(), number.end());
    }
    return numbers;
}

struct GoldenCase : testsupport::NamedCase {
    GenerationChoices choices;
    std::uint64_t seed;
    // The first numbers the seed gives, in order; their count also decides how many are drawn.
    std::vector<std::string> numbers;
};

const GoldenCase goldenCases[] = {
    {"EveryRegionAndGender", {AllRegions(), {1, 2}, NumberKind::NationalId}, 42,
     {"F103413005", "D213473595", "H109186714"}},
    {"ResidentWomenOfTwoRegions", {Regions("AZ"), {2}, NumberKind::ResidentCertificate}, 7,
     {"Z913468470", "Z933935490"}},
};

class SeededGolden : public testing::TestWithParam<GoldenCase> {};

} // namespace

TEST_P(SeededGolden, SeedGivesThePublishedNumbers)
{
    const GoldenCase& c = GetParam();
    EXPECT_EQ(Draw(c.choices, c.seed, c.numbers.size()), c.numbers);
}

INSTANTIATE_TEST_SUITE_P(Choices, SeededGolden, testing::ValuesIn(goldenCases), testsupport::CaseName);

namespace {

struct CategoryCase : testsupport::NamedCase {
    ResidentCategory category;
    char lowestThirdDigit;
    char highestThirdDigit;
    // Seven digits follow the second character, and the category limits the first of them. Digits
    // 0 to 6 leave 7 * 1000000 numbers, a single digit 1000000, and no limit 10000000.
    std::uint64_t numbersPerRegionAndGender;
};

const CategoryCase categoryCases[] = {
    {"ForeignOrStatelessIsZeroToSix", ResidentCategory::ForeignOrStateless, '0', '6', 7'000'000},
    {"WithoutHouseholdRegistrationIsSeven", ResidentCategory::NationalWithoutHouseholdRegistration, '7', '7', 1'000'000},
    {"HongKongOrMacaoIsEight", ResidentCategory::HongKongOrMacao, '8', '8', 1'000'000},
    {"MainlandChinaIsNine", ResidentCategory::MainlandChina, '9', '9', 1'000'000},
    {"AnyCategory", ResidentCategory::None, '0', '9', 10'000'000},
};

class SeededCategory : public testing::TestWithParam<CategoryCase> {};

} // namespace

TEST_P(SeededCategory, EveryNumberIsAValidCertificateOfTheCategory)
{
    const CategoryCase& c = GetParam();
    const GenerationChoices choices{Regions("KY"), {1, 2}, NumberKind::ResidentCertificate, c.category};
    // The factor is two regions times two genders: for foreign or stateless holders 4 * 7000000 =
    // 28000000.
    EXPECT_EQ(CountOfNumbers(choices), 4 * c.numbersPerRegionAndGender);
    std::set<char> thirdDigits;
    // 2000 draws are plenty for both ends of the widest range, 0 to 9, to turn up, and the fixed
    // seed makes the outcome the same on each run.
    for (const std::string& number : Draw(choices, 3, 2000)) {
        const StrictReading reading = ReadIdNumberStrictly(number);
        ASSERT_TRUE(reading.IsValid()) << number;
        EXPECT_EQ(reading.Kind, NumberKind::ResidentCertificate) << number;
        thirdDigits.insert(number[2]);
    }
    // The set is sorted, so its two ends bound all the digits drawn: none lies outside the
    // category's range, and the range is used to its limits.
    EXPECT_EQ(*thirdDigits.begin(), c.lowestThirdDigit);
    EXPECT_EQ(*thirdDigits.rbegin(), c.highestThirdDigit);
    // As a choice, None means that any category will do, while the reading of a valid certificate
    // names a particular one, so the two cannot be compared.
    if (c.category != ResidentCategory::None) {
        EXPECT_EQ(ReadIdNumberStrictly(Draw(choices, 4, 1)[0]).Category, c.category);
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, SeededCategory, testing::ValuesIn(categoryCases), testsupport::CaseName);

TEST(SeededGeneration, CategoryOnANationalIdIsRefused)
{
    const GenerationChoices choices{Regions("A"), {1}, NumberKind::NationalId, ResidentCategory::MainlandChina};
    // The constructor itself must throw, before a number is asked for.
    EXPECT_THROW(SeededGenerator(choices, 1), Exception);
}

// A million numbers of one region and gender: a tenth of all there are,
// where drawing with repeats would give tens of thousands of them.
TEST(SeededUnique, MillionNumbersOfOneRegionAndGenderNeverRepeat)
{
    GenerationChoices choices{Regions("A"), {1}, NumberKind::NationalId};
    choices.Unique = true;
    SeededGenerator generator(choices, 5);
    // One flag per serial is enough: region and gender are fixed and the check digit follows from
    // the rest, so two numbers are equal exactly when their serials are.
    std::vector<bool> seen(10'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        const auto number = generator.Next();
        const std::string text(number.begin(), number.end());
        ASSERT_TRUE(ReadIdNumberStrictly(text).IsValid()) << text;
        // Takes the seven digits between the second character and the check digit: A123456789
        // gives 2345678. std::stoul reads in base 10 by default, so leading zeros do no harm.
        const std::size_t serial = std::stoul(text.substr(2, 7));
        ASSERT_FALSE(seen[serial]) << text << " repeated after " << i << " numbers";
        seen[serial] = true;
    }
}

// Every number the choices allow, each once, and then a clear refusal.
TEST(SeededUnique, SmallestSpaceIsDrawnWholeAndThenRefused)
{
    GenerationChoices choices{Regions("BZ"), {2}, NumberKind::ResidentCertificate, ResidentCategory::MainlandChina};
    choices.Unique = true;
    // Two regions, one gender and one category digit leave six free digits: 2 * 1000000. The flags
    // below are sized by the same product.
    ASSERT_EQ(CountOfNumbers(choices), 2'000'000u);
    SeededGenerator generator(choices, 9);
    std::vector<bool> seen(2 * 1'000'000);
    for (std::uint64_t i = 0; i < CountOfNumbers(choices); ++i) {
        const auto number = generator.Next();
        const std::size_t region = number[0] == 'B' ? 0 : 1;
        // Skips the category digit, which is fixed at 9 here, and leaves out the check digit, so
        // the value stays below 1000000.
        const std::size_t serial = std::stoul(std::string(number.begin() + 3, number.begin() + 9));
        ASSERT_EQ(number[2], '9');
        // B fills the first million slots and Z the second, so Z with serial 000005 lands in slot
        // 1000005. As many draws as there are slots, without a repeat, means that each number came
        // up once.
        ASSERT_FALSE(seen[region * 1'000'000 + serial]);
        seen[region * 1'000'000 + serial] = true;
    }
    // With the space used up, the generator must throw rather than begin again or repeat a number.
    EXPECT_THROW(generator.Next(), Exception);
}

TEST(SeededUnique, SameSeedSameOrderOtherSeedAnother)
{
    GenerationChoices choices{AllRegions(), {1, 2}, NumberKind::NationalId};
    choices.Unique = true;
    EXPECT_EQ(Draw(choices, 11, 50), Draw(choices, 11, 50));
    // Compares runs of 50 numbers, as a single number could agree between two seeds by chance.
    EXPECT_NE(Draw(choices, 11, 50), Draw(choices, 12, 50));
}

namespace {

struct RegionListCase : testsupport::NamedCase {
    std::string text;
    std::string letters; // the regions named, in order
    RegionListFault fault;
    // Counted from 0 and pointing at the start of what is wrong: in xANYa the word begins at 1. It
    // is 0 as well when there is no fault or no letter at all, so it has a meaning only together
    // with the fault.
    std::size_t faultAt;
};

// The word "any" stands for all the regions only when it is the whole text. Split by commas it is
// three plain letters, and beside other letters it is a fault. A faulty list names no regions, not
// even those read before the fault.
const RegionListCase regionListCases[] = {
    {"LettersRunTogether", "AFZ", "AFZ", RegionListFault::None, 0},
    {"CommasAndSmallLetters", "a,f,Z", "AFZ", RegionListFault::None, 0},
    {"EachOnceInTheOrderFirstNamed", "zAza,a", "ZA", RegionListFault::None, 0},
    {"AnyAloneInEitherCase", "AnY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", RegionListFault::None, 0},
    {"LettersThatSpellAnyBetweenCommas", "A,N,Y", "ANY", RegionListFault::None, 0},
    {"AnyAmongLetters", "B,any", "", RegionListFault::AnyAmongLetters, 2},
    {"AnyRunIntoLetters", "xANYa", "", RegionListFault::AnyAmongLetters, 1},
    {"ADigit", "A,1", "", RegionListFault::NotARegionLetter, 2},
    {"ASpace", "A B", "", RegionListFault::NotARegionLetter, 1},
    {"AFullWidthLetterIsNotOne", "Ａ", "", RegionListFault::NotARegionLetter, 0},
    {"Empty", "", "", RegionListFault::NoLetter, 0},
    {"CommasAlone", ",,", "", RegionListFault::NoLetter, 0},
};

class ReadRegionListTest : public testing::TestWithParam<RegionListCase> {};

TEST_P(ReadRegionListTest, NamesTheRegionsOrTheFirstFault)
{
    const RegionListCase& c = GetParam();
    const RegionList list = ReadRegionList(c.text);
    std::string letters;
    // Turns the entries back into letters, so one string comparison checks which regions were
    // named, their order and that none comes twice.
    for (const RegionEntry* region : list.Regions)
        letters += region->Letter;
    EXPECT_EQ(letters, c.letters);
    EXPECT_EQ(list.Fault, c.fault);
    EXPECT_EQ(list.FaultAt, c.faultAt);
}

INSTANTIATE_TEST_SUITE_P(SeededGeneration, ReadRegionListTest, testing::ValuesIn(regionListCases),
                         testsupport::CaseName);

} // namespace
