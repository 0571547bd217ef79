// The field writer behind every CSV report: quoted where RFC 4180 needs it,
// every byte kept, and formulas guarded unless asked not to.

#include "core/CsvField.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>

using idcard::AppendCsvField;
using idcard::CsvWriting;

namespace {

// One input with the two texts expected for it, so a case shows at once whether the guard changes
// anything. The two differ only where an apostrophe is put in front.
struct FieldCase : testsupport::NamedCase {
    std::string field;
    std::string guarded;   // as written by default
    std::string unguarded; // with the guard off
    char delimiter = ',';
};

// Quoting and guarding are decided separately. A carriage return forces quotes and a guard, giving
// the apostrophe inside the quotes, while +A1 gets the apostrophe and no quotes. A leading sign
// alone does not decide it: -12.5 reads as a number and stays, +1.2.3 does not and is guarded.
const FieldCase fieldCases[] = {
    {"PlainFieldAsItIs", "Lin Mei", "Lin Mei", "Lin Mei"},
    {"EmptyFieldStaysEmpty", "", "", ""},
    {"DelimiterIsQuoted", "Lin, Mei", "\"Lin, Mei\"", "\"Lin, Mei\""},
    {"QuotesAreDoubled", "say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
    {"LineBreaksAreKeptInsideQuotes", "a\r\nb\nc\rd", "\"a\r\nb\nc\rd\"", "\"a\r\nb\nc\rd\""},
    {"TabAndBackslashAreBytesLikeAnyOther", "a\tb\\c", "a\tb\\c", "a\tb\\c"},
    {"BrokenUtf8IsKept", "\xFF\xFE", "\xFF\xFE", "\xFF\xFE"},
    {"OtherDelimiterIsQuotedAndCommasAreNot", "a;b,c", "\"a;b,c\"", "\"a;b,c\"", ';'},
    {"EqualsSignIsGuarded", "=HYPERLINK(\"http://x/\",\"y\")", "\"'=HYPERLINK(\"\"http://x/\"\",\"\"y\"\")\"",
     "\"=HYPERLINK(\"\"http://x/\"\",\"\"y\"\")\""},
    {"PlusIsGuarded", "+A1", "'+A1", "+A1"},
    {"MinusIsGuarded", "-2+3", "'-2+3", "-2+3"},
    {"AtSignIsGuarded", "@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
    {"LeadingTabIsGuarded", "\t=1", "'\t=1", "\t=1"},
    {"LeadingTabAsDelimiterIsGuardedInsideQuotes", "\tx", "\"'\tx\"", "\"\tx\"", '\t'},
    {"LeadingCarriageReturnIsGuardedInsideQuotes", "\r=1", "\"'\r=1\"", "\"\r=1\""},
    {"SignedNumberIsANumber", "-12.5", "-12.5", "-12.5"},
    {"SignAloneIsNoFormula", "-", "-", "-"},
    {"SignBeforeTwoPointsIsGuarded", "+1.2.3", "'+1.2.3", "+1.2.3"},
    {"FormulaCharacterLaterIsNoFormula", "a=b", "a=b", "a=b"},
};

class CsvField : public testing::TestWithParam<FieldCase> {};

} // namespace

TEST_P(CsvField, WrittenSoThatAReaderGetsItBack)
{
    const FieldCase& c = GetParam();
    // Starts with text already in the buffer, to show that the writer appends and leaves the
    // separator to its caller. It also shows that the guard looks at the first character of the
    // field, not of the buffer.
    std::string guarded = "x,";
    AppendCsvField(guarded, c.field, {c.delimiter, true});
    EXPECT_EQ(guarded, "x," + c.guarded);
    std::string unguarded;
    AppendCsvField(unguarded, c.field, {c.delimiter, false});
    EXPECT_EQ(unguarded, c.unguarded);
}

INSTANTIATE_TEST_SUITE_P(Fields, CsvField, testing::ValuesIn(fieldCases), testsupport::CaseName);
