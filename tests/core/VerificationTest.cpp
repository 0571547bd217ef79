/*
 * Drives JudgeIdNumber and ConvertToInteger with tables of texts and pins what they return or
 * throw. A text falls into one of two tables: those that can be judged, right or wrong, and those
 * whose rest after the first character is no integer, where the exact message counts. Both tables
 * run through parameterized tests that take one row each. The plain tests at the end call
 * ConvertToInteger alone, for its range and for the kind of its error.
 */
#include "core/Exceptions.h"
#include "core/Verification.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>

using namespace idcard;

namespace {

// The base comes first in aggregate initialization, so each row opens with the case name, then the
// fields in the order declared here.
struct VerdictCase : testsupport::NamedCase {
    std::string text;
    bool correct;
};

// The letter A stands for 10 and adds 1*1 + 0*9 = 1, so A9 passes: the digits not written count as
// zero and 1 + 9 reaches 10. In B-200000 the letter adds 10 and the digit -2 at weight 5 takes 10
// away, so the sum and the check digit are both 0.
const VerdictCase verdictCases[] = {
    {"WorkedExample", "A123456789", true},
    {"SmallLetterIsUpperCased", "a123456789", true},
    {"WrongCheckDigit", "A123456788", false},
    {"CodeOfI", "I123456781", true},
    {"CheckDigitZero", "Z123456780", true},
    {"GenderDigitIsNotTested", "A323456783", true},
    {"ShortRestHasLeadingZeros", "A9", true},
    {"LeadingZerosWritten", "A000000009", true},
    {"ZeroSumGivesZero", "B0", true},
    {"ShortWrong", "A0", false},
    {"LeadingBlankInRest", "A 23456787", true},
    {"DollarHex", "A$75BCD15", true},
    {"SmallXHex", "Ax75BCD15", true},
    {"ZeroXHex", "A0x75BCD15", true},
    {"LowerCaseHexDigits", "A0X75bcd15", true},
    {"NegativeRestSumsToZero", "B-200000", true},
    {"NegativeLastDigit", "A-1", false},
    {"NegativeSumExpectsEleven", "A-100", false},
    {"PlusSign", "A+123456789", true},
    {"HexAllOnesIsMinusOne", "A$FFFFFFFF", false},
    {"ManyLeadingZerosStillANumber", "A" + std::string(10000, '0') + "9", true},
    // First characters that are no region letter: a number, but judged wrong.
    {"DigitFirst", "1123456789", false},
    {"BlankFirst", " 123456789", false},
    {"SignFirst", "-123456789", false},
    {"ChineseFirst", "台123456789", false},
    {"FullWidthLetterFirst", "Ａ123456789", false},
    {"BrokenUtf8First", "\xE5" "123456789", false},
};

class Verdict : public testing::TestWithParam<VerdictCase> {};

} // namespace

TEST_P(Verdict, FollowsTheCheckDigitRule)
{
    EXPECT_EQ(JudgeIdNumber(GetParam().text), GetParam().correct);
}

INSTANTIATE_TEST_SUITE_P(Texts, Verdict, testing::ValuesIn(verdictCases), testsupport::CaseName);

namespace {

struct ConvertErrorCase : testsupport::NamedCase {
    std::string text;
    std::string rest; // what the message quotes
};

// 1ABC fails on ABC and not on the 1, so the rest is converted before the first character is
// looked up. The split literals keep a following digit out of the escape before it, and the
// explicit lengths carry the text past its NUL.
const ConvertErrorCase convertErrorCases[] = {
    {"TrailingLetter", "A12x", "12x"},
    {"EmptyText", "", ""},
    {"LetterOnly", "A", ""},
    {"TrailingBlank", "A12 ", "12 "},
    {"BlanksOnly", "A   ", "   "},
    {"TabIsNoBlank", "A\t1", "\t1"},
    {"SignAlone", "A-", "-"},
    {"TwoSigns", "A+-1", "+-1"},
    {"PrefixAlone", "A$", "$"},
    {"ZeroXAlone", "A0x", "0x"},
    {"SignBeforePrefix", "A-$10", "-$10"},
    {"BlankAfterSign", "A- 1", "- 1"},
    {"RestConvertedBeforeLetter", "1ABC", "ABC"},
    {"NotAHexDigit", "A$12G", "$12G"},
    {"DecimalTooLarge", "A2147483648", "2147483648"},
    {"DecimalTooSmall", "A-2147483649", "-2147483649"},
    {"HexWiderThan32Bits", "A$100000000", "$100000000"},
    {"FullWidthDigits", "A１２３", "１２３"},
    {"ArabicIndicDigit", "A٣", "٣"},
    {"ChineseFirstKeptWhole", "台12x", "12x"},
    {"ChineseRest", "A台北", "台北"},
    // Byte runs that only look like UTF-8 are no character: one byte each.
    {"OverlongFormFirst", "\xE0\x80\x80" "5", "\x80\x80" "5"},
    {"SurrogateFirst", "\xED\xA0\x80" "5", "\xA0\x80" "5"},
    {"BeyondUnicodeFirst", "\xF4\x90\x80\x80" "5", "\x90\x80\x80" "5"},
    {"EmbeddedNul", std::string("A1\0" "2", 4), std::string("1\0" "2", 3)},
    {"VeryLongRest", "A" + std::string(100000, '9'), std::string(100000, '9')},
};

class ConvertError : public testing::TestWithParam<ConvertErrorCase> {};

} // namespace

TEST_P(ConvertError, QuotesTheRestUnchanged)
{
    const ConvertErrorCase& c = GetParam();
    // The message is compared as well as the type, which EXPECT_THROW alone cannot do.
    try {
        (void)JudgeIdNumber(c.text);
        ADD_FAILURE() << "judged without an error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + c.rest + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ConvertError, testing::ValuesIn(convertErrorCases), testsupport::CaseName);

TEST(ConvertToInteger, CoversTheWholeSignedRange)
{
    EXPECT_EQ(ConvertToInteger("2147483647"), 2147483647);
    EXPECT_EQ(ConvertToInteger("-2147483648"), INT32_MIN);
    EXPECT_EQ(ConvertToInteger("   -0"), 0);
    EXPECT_EQ(ConvertToInteger("$7FFFFFFF"), 2147483647);
    // Hexadecimal texts are taken as a 32-bit pattern, so the top bit alone gives the smallest
    // integer, while decimal 2147483648 is an error in the table above.
    EXPECT_EQ(ConvertToInteger("0x80000000"), INT32_MIN);
    EXPECT_EQ(ConvertToInteger(" X00000000000000001"), 1);
}

TEST(ConvertToInteger, ErrorIsAConversionErrorOfTheBaseKind)
{
    EXPECT_THROW(ConvertToInteger("x"), EConvertError);
    EXPECT_THROW(ConvertToInteger("x"), Exception);
}
