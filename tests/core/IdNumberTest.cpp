/*
 * Checks the check digit against numbers worked out by hand, then the writing of the finished
 * number. The first test looks up a region's two digits by its letter and passes them on with
 * gender and serial; the second passes digits directly.
 */
#include "core/IdNumber.h"
#include "core/RegionTable.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace idcard;

namespace {

struct CheckDigitCase : testsupport::NamedCase {
    char letter;
    int gender;
    SerialDigits serial;
    int expected;
};

// For A, with region digits 1 and 0, the first sum is 1 + 0 + 8 + 112 = 121, and 9 more makes 130.
const CheckDigitCase checkDigitCases[] = {
    {"WorkedExampleSum121", 'A', 1, {2, 3, 4, 5, 6, 7, 8}, 9},
    {"TensCountsOnceUnitsNineTimes", 'I', 2, {0, 0, 0, 0, 0, 0, 0}, 5},
    {"LastRegion", 'Z', 1, {0, 0, 0, 0, 0, 0, 0}, 2},
    {"RemainderZeroGivesZeroNotTen", 'A', 1, {0, 0, 0, 0, 0, 0, 1}, 0},
    {"GenderZeroIsWeighedLikeAnyDigit", 'A', 0, {0, 0, 0, 0, 0, 0, 0}, 9},
    {"GenderNineIsWeighedLikeAnyDigit", 'A', 9, {0, 0, 0, 0, 0, 0, 0}, 7},
    {"AllNines", 'O', 9, {9, 9, 9, 9, 9, 9, 9}, 8},
};

class CheckDigit : public testing::TestWithParam<CheckDigitCase> {};

} // namespace

TEST_P(CheckDigit, MakesTheWeightedSumAMultipleOfTen)
{
    const CheckDigitCase& c = GetParam();
    const RegionEntry* region = FindRegionByLetter(c.letter);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(ComputeCheckDigit(region->Tens, region->Units, c.gender, c.serial), c.expected);
}

INSTANTIATE_TEST_SUITE_P(KnownNumbers, CheckDigit, testing::ValuesIn(checkDigitCases), testsupport::CaseName);

TEST(ComposeIdNumber, WritesTheLetterThenOneCharacterPerDigit)
{
    const SerialDigits serial{0, 0, 0, 0, 0, 0, 7};
    // Makes sure the 7 written below is the true check digit: 1 + 9 + 16 + 7 = 33, and 7 more
    // makes 40.
    ASSERT_EQ(ComputeCheckDigit(1, 1, 2, serial), 7);
    EXPECT_EQ(ComposeIdNumber('B', 2, serial, 7), "B200000077");
    EXPECT_EQ(ComposeIdNumber('A', 1, {2, 3, 4, 5, 6, 7, 8}, 9), "A123456789");
}
