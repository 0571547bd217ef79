#include "core/BusinessNumber.h"
#include "core/Exceptions.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace idcard;

namespace {

// Worked out by hand from the published rule: weights 1 2 1 2 1 2 4 1,
// each product's digits summed; a multiple of 5 since 2023, of 10 before.
// A seventh digit 7 makes 28, whose 2 + 8 = 10 counts as 1 or as 0.
struct ValidCase : testsupport::NamedCase {
    std::string text;
    std::string plain;
    bool onlySince2023;
};

const ValidCase validCases[] = {
    // 0 8 5 9 5 4 2 7: 40
    {"MultipleOfTenPassesBothRules", "04595257", "04595257", false},
    // 2 4 2 4 2 4 8 2: 28, and 30 with a 4 last
    {"RepeatedDigitsMultipleOfTen", "22222224", "22222224", false},
    // 40 less the last 5: 35
    {"MultipleOfFiveOnlySince2023", "04595252", "04595252", true},
    {"RepeatedDigitsOnlySince2023", "22222229", "22222229", true},
    {"LoneFiveOnlySince2023", "00000005", "00000005", true},
    // 1 0 4 1 8 1 (28) and a last digit: 15 with it, so 16 or 15 with 28
    {"SevenWithZeroSumBothRules", "10458575", "10458575", false},   // 21 or 20
    {"SevenWithOneSumBothRules", "10458574", "10458574", false},    // 20 or 19
    {"SevenWithZeroSumOnlySince2023", "10458570", "10458570", true}, // 16 or 15
    {"SevenWithOneSumOnlySince2023", "10458579", "10458579", true},  // 25 or 24
    {"FullWidthDigits", "０４５９５２５７", "04595257", false},
    {"FullWidthAmongAscii", "0459５2５2", "04595252", true},
    {"SurroundingBlanks", " \t04595257\r\n", "04595257", false},
    {"WideBlanks", "\u300004595257\u00A0", "04595257", false},
};

struct InvalidCase : testsupport::NamedCase {
    std::string text;
    BusinessNumberFault reason;
    int position;
};

const InvalidCase invalidCases[] = {
    {"Empty", "", BusinessNumberFault::WrongLength, 0},
    {"BlanksOnly", " \u3000 ", BusinessNumberFault::WrongLength, 0},
    {"SevenDigits", "0459525", BusinessNumberFault::WrongLength, 0},
    {"NineDigits", "045952570", BusinessNumberFault::WrongLength, 0},
    {"BlankInsideMakesNine", "0459 5257", BusinessNumberFault::WrongLength, 0},
    {"AnIdNumber", "A123456789", BusinessNumberFault::WrongLength, 0},
    {"VeryLong", std::string(100000, '5'), BusinessNumberFault::WrongLength, 0},
    {"LetterFirst", "A4595257", BusinessNumberFault::NotADigit, 1},
    {"LetterLast", "0459525A", BusinessNumberFault::NotADigit, 8},
    {"BlankInside", "0459 257", BusinessNumberFault::NotADigit, 5},
    {"PositionCountsCharacters", "０４５９x２５７", BusinessNumberFault::NotADigit, 5},
    {"ArabicIndicDigit", "\u06604595257", BusinessNumberFault::NotADigit, 1},
    {"BrokenUtf8", "0459\xFF" "257", BusinessNumberFault::NotADigit, 5},
    {"NulInside", std::string("0459\0" "257", 8), BusinessNumberFault::NotADigit, 5},
    {"SumOfFortyOne", "04595258", BusinessNumberFault::WrongCheckSum, 0},
    {"RepeatedDigitsSumTwentyEight", "22222222", BusinessNumberFault::WrongCheckSum, 0},
    {"SevenNeitherSumQualifies", "10458572", BusinessNumberFault::WrongCheckSum, 0}, // 18 or 17
    {"SevenCountedAsTenIsWrong", "12345678", BusinessNumberFault::WrongCheckSum, 0}, // 33 or 32, not 42
};

class ValidBusinessNumber : public testing::TestWithParam<ValidCase> {};
class InvalidBusinessNumber : public testing::TestWithParam<InvalidCase> {};

} // namespace

TEST_P(ValidBusinessNumber, IsReadWithTheRuleItNeeds)
{
    const ValidCase& c = GetParam();
    const BusinessNumberReading reading = ReadBusinessNumber(c.text);
    EXPECT_TRUE(reading.IsValid());
    EXPECT_EQ(reading.Position, 0);
    EXPECT_EQ(reading.OnlySince2023, c.onlySince2023);
    EXPECT_EQ(reading.PlainNumber(), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Rules, ValidBusinessNumber, testing::ValuesIn(validCases), testsupport::CaseName);

TEST_P(InvalidBusinessNumber, GivesTheFirstFault)
{
    const InvalidCase& c = GetParam();
    const BusinessNumberReading reading = ReadBusinessNumber(c.text);
    EXPECT_FALSE(reading.IsValid());
    EXPECT_EQ(reading.Reason, c.reason);
    EXPECT_EQ(reading.Position, c.position);
    EXPECT_FALSE(reading.OnlySince2023);
    EXPECT_EQ(reading.PlainNumber(), "");
}

INSTANTIATE_TEST_SUITE_P(Reasons, InvalidBusinessNumber, testing::ValuesIn(invalidCases), testsupport::CaseName);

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
    EXPECT_EQ(draw({true, true}, 42), "35124512 04463592 09574858 ");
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
