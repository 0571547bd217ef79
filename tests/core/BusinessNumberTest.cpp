#include "core/BusinessNumber.h"
#include "core/Exceptions.h"

#include "tests/support/BusinessNumberTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace idcard;

namespace {

using testsupport::BusinessInvalidCase;
using testsupport::BusinessValidCase;

// Junk the shared table leaves to the rules themselves.
const BusinessInvalidCase coreOnlyInvalidCases[] = {
    {"VeryLong", std::string(100000, '5'), "wrong_length", 0},
    {"BrokenUtf8", "0459\xFF" "257", "not_a_digit", 5},
    {"NulInside", std::string("0459\0" "257", 8), "not_a_digit", 5},
};

class ValidBusinessNumber : public testing::TestWithParam<BusinessValidCase> {};
class InvalidBusinessNumber : public testing::TestWithParam<BusinessInvalidCase> {};

} // namespace

TEST_P(ValidBusinessNumber, IsReadWithTheRuleItNeeds)
{
    const BusinessValidCase& c = GetParam();
    const BusinessNumberReading reading = ReadBusinessNumber(c.text);
    EXPECT_TRUE(reading.IsValid());
    EXPECT_EQ(reading.Position, 0);
    EXPECT_EQ(reading.OnlySince2023, c.onlySince2023);
    EXPECT_EQ(reading.PlainNumber(), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Rules, ValidBusinessNumber, testing::ValuesIn(testsupport::businessValidCases),
                         testsupport::CaseName);

TEST_P(InvalidBusinessNumber, GivesTheFirstFault)
{
    const BusinessInvalidCase& c = GetParam();
    const BusinessNumberReading reading = ReadBusinessNumber(c.text);
    EXPECT_FALSE(reading.IsValid());
    EXPECT_EQ(NamesOf(reading.Reason).Code, c.reason);
    EXPECT_EQ(reading.Position, c.position);
    EXPECT_FALSE(reading.OnlySince2023);
    EXPECT_EQ(reading.PlainNumber(), "");
}

INSTANTIATE_TEST_SUITE_P(Reasons, InvalidBusinessNumber, testing::ValuesIn(testsupport::businessInvalidCases),
                         testsupport::CaseName);
INSTANTIATE_TEST_SUITE_P(Junk, InvalidBusinessNumber, testing::ValuesIn(coreOnlyInvalidCases), testsupport::CaseName);

namespace {

struct GenerationCase : testsupport::NamedCase {
    BusinessGenerationChoices choices;
};

const GenerationCase generationCases[] = {
    {"Since2023", {false, false}},
    {"OldRuleToo", {false, true}},
    {"UniqueSince2023", {true, false}},
    {"UniqueOldRuleToo", {true, true}},
};

class BusinessGeneration : public testing::TestWithParam<GenerationCase> {};

} // namespace

// Enough numbers that a rule missed, such as the seventh digit 7's two
// sums, shows up both ways: as an invalid number made, or as no number
// made only under the new rule.
TEST_P(BusinessGeneration, MakesValidNumbersOfTheChosenRule)
{
    const BusinessGenerationChoices choices = GetParam().choices;
    BusinessNumberGenerator generator(choices, 11);
    std::set<std::string> numbers;
    int onlySince2023 = 0;
    int sevenSeventh = 0;
    constexpr int Count = 20000;
    for (int i = 0; i < Count; ++i) {
        const auto made = generator.Next();
        const std::string number(made.begin(), made.end());
        const BusinessNumberReading reading = ReadBusinessNumber(number);
        ASSERT_TRUE(reading.IsValid()) << number;
        onlySince2023 += reading.OnlySince2023 ? 1 : 0;
        sevenSeventh += number[6] == '7' ? 1 : 0;
        numbers.insert(number);
    }
    if (choices.OldRuleToo) {
        EXPECT_EQ(onlySince2023, 0);
    } else {
        EXPECT_GT(onlySince2023, Count / 3);
    }
    // One lead in ten has a seventh 7, and those leads take twice the share.
    EXPECT_GT(sevenSeventh, Count / 7);
    if (choices.Unique) {
        EXPECT_EQ(numbers.size(), static_cast<std::size_t>(Count));
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, BusinessGeneration, testing::ValuesIn(generationCases), testsupport::CaseName);

// Numbers a seed gives are test data other programs keep: pinned.
TEST(BusinessGeneration, SeedGivesTheSameNumbers)
{
    const auto draw = [](BusinessGenerationChoices choices, std::uint64_t seed) {
        BusinessNumberGenerator generator(choices, seed);
        std::string numbers;
        for (int i = 0; i < 3; ++i) {
            const auto number = generator.Next();
            numbers.append(number.begin(), number.end()).push_back(' ');
        }
        return numbers;
    };
    EXPECT_EQ(draw({}, 42), "30720081 70918671 84649195 ");
    EXPECT_EQ(draw({true, true}, 42), "67841880 41585132 90872553 ");
}

// Every lead of seven digits takes two last digits since 2023 and one
// before, and twice as many where the seventh digit is 7 (counted once
// over all 10^8 numbers when this was written).
TEST(BusinessGeneration, CountsEveryValidNumber)
{
    EXPECT_EQ(CountOfBusinessNumbers({}), 22'000'000u);
    EXPECT_EQ(CountOfBusinessNumbers({false, true}), 11'000'000u);
    EXPECT_EQ(CountOfBusinessNumbers({true, true}), 11'000'000u);
}
