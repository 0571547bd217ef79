// Business numbers and "what is this number?" through the built companion:
// identify, generate --type ubn and check --type, run as a shell would run
// them.

#include "CliProcess.h"

#include "tests/support/BusinessNumberTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the built program as a child process and holds its output and exit status to fixed
// expectations. Shared tables of valid and invalid business numbers feed both identify, which
// takes its texts as arguments, and check, which reads them from standard input, so the two
// commands are held to the same verdicts. Generated numbers are passed back to identify as a
// cross-check. Single tests pin whole reports character by character, so a change of wording,
// column order or spacing shows up here. The three constants are the exit statuses a calling
// script would branch on.
constexpr int AllValid = 0;
constexpr int SomeInvalid = 1;
constexpr int Trouble = 2;

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

using testsupport::BusinessInvalidCase;
using testsupport::BusinessValidCase;

// The fixtures are empty because they only tie a suite name to a parameter type. TEST_P needs a
// separate class for each suite, even where two suites read the same table.
class IdentifyValidBusiness : public testing::TestWithParam<BusinessValidCase> {};
class IdentifyInvalidBusiness : public testing::TestWithParam<BusinessInvalidCase> {};

} // namespace

TEST_P(IdentifyValidBusiness, SaysValidAndWhichRuleItNeeds)
{
    const BusinessValidCase& c = GetParam();
    const CliRun run = RunCli({"identify", c.text});
    EXPECT_EQ(run.exitStatus, AllValid);
    EXPECT_TRUE(Holds(run.out, ": business number, valid")) << run.out;
    // Comparing two booleans tests both directions: the note must appear for a number that needs
    // the newer rule and must be absent for one that passes the older rule too.
    EXPECT_EQ(Holds(run.out, "only under the rule since April 2023"), c.onlySince2023) << run.out;
}

// CaseName turns each row into its test's name, so row names must be unique within a table and use
// only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Table, IdentifyValidBusiness, testing::ValuesIn(testsupport::businessValidCases),
                         testsupport::CaseName);

// A text of the wrong length is some other thing or nothing, never a
// business number; the other faults are said as the reading finds them.
TEST_P(IdentifyInvalidBusiness, SaysTheFault)
{
    const BusinessInvalidCase& c = GetParam();
    const CliRun run = RunCli({"identify", c.text});
    const std::string reason = c.reason;
    // The exit status is left untested in this branch, because a text of another length may still
    // be a valid number of another type.
    if (reason == "wrong_length") {
        EXPECT_FALSE(Holds(run.out, "business number")) << run.out;
    } else if (reason == "not_a_digit") {
        EXPECT_EQ(run.exitStatus, SomeInvalid);
        // Positions count from 1, so a letter in front of seven digits is reported at position 1.
        EXPECT_TRUE(Holds(run.out, "as a business number: not a digit at position " + std::to_string(c.position)))
            << run.out;
    } else {
        EXPECT_EQ(run.exitStatus, SomeInvalid);
        EXPECT_TRUE(Holds(run.out, ": business number, wrong check sum")) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IdentifyInvalidBusiness, testing::ValuesIn(testsupport::businessInvalidCases),
                         testsupport::CaseName);

TEST(Identify, SaysAResidencePermitIsOneNotAnIdOfTheWrongLength)
{
    // The last character is the check character. The weighted sum of the first 17 digits is 164,
    // which leaves 10 when divided by 11, and that remainder stands for 2; the text ends in 1.
    const CliRun run = RunCli({"identify", "830000199001010011"});
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    EXPECT_EQ(run.out, "830000199001010011: mainland residence permit for Hong Kong, Macao and Taiwan residents, "
                       "wrong check character, expected 2\n");
}

TEST(Identify, NamesEachTextsTypesMostLikelyFirst)
{
    // Six arguments give five results: "--" ends the options and is not itself judged, so "-12"
    // after it is read as a text and not as an unknown option.
    const CliRun run = RunCli({"identify", "A123456789", "4595257", "/AB+-.12", "hello", "--", "-12"});
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    EXPECT_EQ(run.OutLines(), (std::vector<std::string>{
                                  "A123456789: national ID, valid",
                                  "4595257: has the form of an e-invoice donation code, which carries no check "
                                  "digit; or business number missing its leading 0, valid once it is put back",
                                  "/AB+-.12: has the form of an e-invoice mobile barcode, which carries no check digit",
                                  "hello: not a number of any known type",
                                  "-12: not a number of any known type",
                              }));
}

// Lines as a spreadsheet or an editor on Windows saves them, and a line
// longer than any number, which is not kept whole.
TEST(Identify, ReadsStandardInputLineByLine)
{
    const std::string longLine(1 << 20, '7');
    // The byte order mark is a literal of its own because a hex escape takes in as many hex digits
    // as follow; joined to "04595257", it would swallow the number. The empty line and the line of
    // blanks give no result, so three lines come out.
    const CliRun run = RunCli({"identify"}, "\xEF\xBB\xBF" "04595257\r\n\n \t\n11010519491231002X\n" + longLine);
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    const std::vector<std::string> lines = run.OutLines();
    // ASSERT stops the test here, since the lines below index into the vector and would read past
    // its end if a result were absent.
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "04595257: business number, valid");
    EXPECT_EQ(lines[1], "11010519491231002X: mainland resident identity card, valid");
    EXPECT_TRUE(Holds(lines[2], "...: longer than any number of a known type")) << lines[2].substr(0, 40);
    // The input line is 1048576 characters long, so this bound proves that the report shortens the
    // text instead of echoing it.
    EXPECT_LT(lines[2].size(), 1000u);

    // The second line has no line break after it and must still be judged. Its final 2 is the
    // right check character, and two valid texts of different types together give status 0.
    EXPECT_EQ(RunCli({"identify"}, "A123456789\n830000199001010012").exitStatus, AllValid);
}

TEST(GenerateBusinessNumbers, SeedGivesTheRulesNumbersInEveryFormat)
{
    // The exact numbers pin the sequence drawn from a seed, so changing the order or number of
    // random draws breaks this test. 84649195 has the digit sum 55, a multiple of 5 but not of 10,
    // so the default rule includes numbers valid only since 2023.
    EXPECT_EQ(RunCli({"generate", "--type", "ubn", "--count", "3", "--seed", "42"}).out,
              "30720081\n70918671\n84649195\n");
    // This also covers the "--type=" form and a type in capitals. The digit sum of 67841880 is 40,
    // a multiple of 10, which agrees with false in the last field.
    EXPECT_EQ(RunCli({"generate", "--type=UBN", "--old-rule", "--unique", "--count", "1", "--seed", "42", "--json"}).out,
              "{\"number\":\"67841880\",\"type\":\"business_number\",\"only_since_2023\":false}\n");
    const CliRun csv = RunCli({"generate", "--type", "ubn", "--count", "40", "--seed", "7", "--csv"});
    EXPECT_EQ(csv.exitStatus, AllValid);
    const std::vector<std::string> lines = csv.OutLines();
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines[0], "number,type,only_since_2023");
    bool someOnlySince2023 = false;
    // Starts at 1 to pass over the heading. Each row costs one more run of the program, which is
    // why the count stays at 40.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string number = lines[i].substr(0, 8);
        const std::string said = RunCli({"identify", number}).out;
        EXPECT_EQ(Holds(said, "only under the rule since"), lines[i].ends_with(",true")) << lines[i];
        someOnlySince2023 = someOnlySince2023 || lines[i].ends_with(",true");
    }
    // Without this, a generator that never drew a number of the newer rule would pass the loop,
    // with false in each row.
    EXPECT_TRUE(someOnlySince2023);
}

namespace {

// The base is filled first in a braced row, so the leading string is the case's name, followed by
// the arguments and the message. Reordering the members would break the rows below.
struct RefusalCase : testsupport::NamedCase {
    std::vector<std::string> arguments;
    std::string message;
};

// Each message is matched as a part of standard error, so it may have text around it. The count
// 11000001 is one more than the 11000000 numbers the old rule allows, the smallest request that
// --unique cannot meet.
const RefusalCase refusalCases[] = {
    {"TypeUnknown", {"generate", "--type", "vat"}, "--type takes id or ubn, not 'vat'"},
    {"RegionOfABusinessNumber", {"generate", "--type", "ubn", "--region", "A"}, "--region is for IDs"},
    {"KindOfABusinessNumber", {"generate", "--kind", "resident", "--type", "ubn"}, "--kind is for IDs"},
    {"OldRuleOfAnId", {"generate", "--old-rule"}, "--old-rule goes with --type ubn"},
    {"OldRuleWithValue", {"generate", "--type", "ubn", "--old-rule=yes"}, "--old-rule takes no value"},
    {"UniqueBeyondTheOldRulesNumbers", {"generate", "--type", "ubn", "--old-rule", "--unique", "--count", "11000001"},
     "there are 11000000 different business numbers under the old rule, not 11000001"},
    {"IdentifyUnknownOption", {"identify", "--json"}, "unknown option '--json' for identify"},
    {"CheckTypeUnknown", {"check", "--type", "vat"}, "--type takes id, ubn or auto, not 'vat'"},
};

class GenerateBusinessRefusal : public testing::TestWithParam<RefusalCase> {};

} // namespace

TEST_P(GenerateBusinessRefusal, ExitsWithTwoAndSaysWhy)
{
    const CliRun run = RunCli(GetParam().arguments);
    EXPECT_EQ(run.exitStatus, Trouble);
    // A refused command must leave standard output empty, so that a script reading it through a
    // pipe never takes an error for data.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Holds(run.err, GetParam().message)) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Arguments, GenerateBusinessRefusal, testing::ValuesIn(refusalCases), testsupport::CaseName);

TEST(Help, NamesIdentifyAndTheBusinessNumberOptions)
{
    // Options of generate are looked for in the help asked of identify, so the help must go on
    // covering the other commands too.
    const CliRun run = RunCli({"identify", "--help"});
    EXPECT_EQ(run.exitStatus, AllValid);
    for (const char* word : {"identify [TEXT...]", "--type", "ubn", "--old-rule", "donation code"})
        EXPECT_TRUE(Holds(run.out, word)) << word;
}

namespace {

class CheckValidBusiness : public testing::TestWithParam<BusinessValidCase> {};
class CheckInvalidBusiness : public testing::TestWithParam<BusinessInvalidCase> {};

} // namespace

TEST_P(CheckValidBusiness, IsValidAndSaysWhichRuleItNeeds)
{
    const BusinessValidCase& c = GetParam();
    const CliRun run = RunCli({"check", "--type", "ubn", "--json"}, c.text + "\n");
    EXPECT_EQ(run.exitStatus, AllValid);
    // The input may be written in another form than the bare digits, so the report is compared
    // with c.plain and not with c.text.
    EXPECT_TRUE(Holds(run.out, "\"type\":\"business_number\",\"number\":\"" + c.plain + "\",\"valid\":true")) << run.out;
    // The closing brace in the expected text also requires this field to be the last in the
    // object.
    EXPECT_TRUE(Holds(run.out, std::string("\"only_since_2023\":") + (c.onlySince2023 ? "true}" : "false}")))
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(Table, CheckValidBusiness, testing::ValuesIn(testsupport::businessValidCases),
                         testsupport::CaseName);

// A blank line is skipped, as in a check of IDs: no verdict at all.
TEST_P(CheckInvalidBusiness, GivesTheFaultAndWhere)
{
    const BusinessInvalidCase& c = GetParam();
    const CliRun run = RunCli({"check", "--type", "ubn", "--json"}, c.text + "\n");
    // The set holds the space and the three bytes of the full-width space U+3000, compared byte by
    // byte. An empty text gives npos as well, so it takes this branch too.
    if (c.text.find_first_not_of(" \xE3\x80\x80") == std::string::npos) {
        EXPECT_EQ(run.out, "");
        return;
    }
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    // A position of 0 in the table means that the fault has no single place, which JSON reports as
    // null without quotes.
    const std::string position = c.position > 0 ? std::to_string(c.position) : "null";
    EXPECT_TRUE(Holds(run.out, "\"valid\":false")) << run.out;
    EXPECT_TRUE(Holds(run.out, "\"reason\":\"" + std::string(c.reason) + "\",\"position\":" + position)) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Table, CheckInvalidBusiness, testing::ValuesIn(testsupport::businessInvalidCases),
                         testsupport::CaseName);

// The sheet a clerk keeps: IDs and business numbers in one column, among
// fields that must come back byte for byte.
TEST(CheckByType, GivesEveryRowOfAMixedColumnItsTypeAndVerdict)
{
    // The quoted field holds a comma, so it comes back intact only if its quotes are kept. Rows
    // end in CRLF here, while the report ends its rows in a bare line feed.
    const std::string sheet = "客戶,統一編號或身分證,備註\r\n"
                              "王小明,A123456789,\"回購, 兩次\"\r\n"
                              "大同公司,04595252,2023 年後新設\r\n"
                              "老字號,04595257,\r\n"
                              "打錯,A123456788,\r\n"
                              "算錯,04595258,\r\n"
                              "試算表,4595257,前導 0 不見\r\n"
                              "載具,/AB+-.12,\r\n"
                              "未填,,\r\n";
    const std::string file = WriteTempFile("customers.csv", sheet);
    const CliRun run = RunCli({"check", "--type", "auto", "--column", "統一編號或身分證", "--csv", "--summary", file});
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    const std::string tail = "file,line,record,type,number,valid,kind,category,region,gender,reason,position,"
                             "expected_check_digit,only_since_2023\n";
    EXPECT_EQ(run.out,
              "客戶,統一編號或身分證,備註," + tail
                  + "王小明,A123456789,\"回購, 兩次\"," + file
                  + ",2,2,national_id,A123456789,true,national_id,,台北市(A),male,,,9,\n"
                    "大同公司,04595252,2023 年後新設,"
                  + file + ",3,3,business_number,04595252,true,,,,,,,,true\n老字號,04595257,," + file
                  + ",4,4,business_number,04595257,true,,,,,,,,false\n打錯,A123456788,," + file
                  + ",5,5,national_id,,false,national_id,,台北市(A),male,wrong_check_digit,10,9,\n算錯,04595258,," + file
                  + ",6,6,business_number,,false,,,,,wrong_check_sum,,,\n試算表,4595257,前導 0 不見," + file
                  + ",7,7,business_number,,false,,,,,wrong_length,,,\n載具,/AB+-.12,," + file
                  + ",8,8,mobile_barcode,,false,,,,,other_type,,,\n未填,,," + file + ",9,9,,,,,,,,empty,,,\n");
    // The heading is not counted: 3 valid, 4 invalid and 1 empty make 8 rows, and the four reasons
    // add up to the 4 invalid ones.
    EXPECT_EQ(run.err, "8 rows read: 3 valid, 4 invalid, 1 empty\n"
                       "  wrong_length: 1\n  wrong_check_digit: 1\n  wrong_check_sum: 1\n  other_type: 1\n");
}

// The text report names each line's type and what its rule found, and
// says what a text of no rule of ours looks like.
TEST(CheckByType, TextReportDescribesEveryType)
{
    // The last line repeats the first in full-width digits. Both reduce to 04595252, so it counts
    // as a duplicate although the bytes differ. The digit sum is 35, hence the note about
    // multiples of 5.
    const CliRun run = RunCli({"check", "--type", "auto", "--duplicates"},
                              "04595252\nA12345678X\n830000199001010011\nhello\nA4595257\n０４５９５２５２\n");
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    // A4595257 has eight characters, so its letter is a fault in a business number, while the ten
    // characters of A12345678X are read as a national ID. The input column keeps the text as
    // typed, and the next one shows the plain number or a dash.
    EXPECT_EQ(run.OutLines(),
              (std::vector<std::string>{
                  "     1  04595252    04595252    valid    -          -       business number, valid only under the "
                  "rule since April 2023 (its sum is a multiple of 5, not of 10)",
                  "     2  A12345678X  -           invalid  台北市(A)  male    national ID: not a digit at position 10",
                  "     3  830000199001010011  -           invalid  -          -       neither an ID nor a business "
                  "number: mainland residence permit for Hong Kong, Macao and Taiwan residents, wrong check "
                  "character, expected 2",
                  "     4  hello       -           invalid  -          -       not a number of any known type",
                  "     5  A4595257    -           invalid  -          -       business number: not a digit at "
                  "position 1",
                  "     6  ０４５９５２５２  04595252    valid    -          -       business number, valid only "
                  "under the rule since April 2023 (its sum is a multiple of 5, not of 10), duplicate of line 1",
              }));
}
