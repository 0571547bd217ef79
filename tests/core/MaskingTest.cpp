/*
 * Runs texts through MaskNumbers under different rules and compares the whole result, so bytes
 * outside the numbers are checked as well as the marks inside them.
 */
#include "core/Masking.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>

using namespace idcard;

namespace {

struct MaskCase : testsupport::NamedCase {
    std::string text;
    MaskRule rule;
    std::string masked;
};

// A rule gives the characters kept at the front, those kept at the end, and whether only valid
// numbers are masked. The default acts like {6, 0}: six stay and four are hidden.
const MaskCase maskCases[] = {
    {"HidesTheLastFourByDefault", "A123456789", {}, "A12345****"},
    {"KeepsFirstAndLast", "A123456789", {1, 1}, "A********9"},
    {"KeepsNothing", "A123456789", {0, 0}, "**********"},
    {"KeepingTenHidesNothing", "A123456789", {6, 4}, "A123456789"},
    {"FullWidthMarksForAFullWidthNumber", "Ａ１２３４５６７８９", {}, "Ａ１２３４５＊＊＊＊"},
    {"EachCharacterMarkedInItsOwnWidth", "A12345６７8９", {}, "A12345＊＊*＊"},
    {"WrongCheckDigitIsMaskedToo", "A123456788", {}, "A12345****"},
    {"ValidOnlyLeavesAWrongCheckDigit", "A123456788 A123456789", {6, 0, true}, "A123456788 A12345****"},
    {"EveryOtherByteAsItWas", "\"身分證\",A123456789,\xFF\r\n", {}, "\"身分證\",A12345****,\xFF\r\n"},
    {"LongerRunsLeftAlone", "A1234567890 XA123456789", {}, "A1234567890 XA123456789"},
};

class MaskingTest : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskingTest, HidesTheMiddleOfEveryNumber)
{
    const MaskCase& c = GetParam();
    EXPECT_EQ(MaskNumbers(c.text, c.rule), c.masked);
}

INSTANTIATE_TEST_SUITE_P(Rules, MaskingTest, testing::ValuesIn(maskCases), testsupport::CaseName);

} // namespace
