// The command-line contract of varnolt-cli, end to end: the built program
// is run as a shell would run it, and its output and exit status are read.

#include "CliProcess.h"

#include "core/RegionTable.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using idcard::RegionEntry;
using idcard::RegionTable;

namespace {

// The exit statuses of check, from best to worst. When one run meets several outcomes the highest
// wins: a missing file next to an invalid number gives 2, not 1. Tests of generate and help
// compare with a plain 0.
constexpr int AllValid = 0;
constexpr int SomeInvalid = 1;
constexpr int Trouble = 2;

// Serves as the predicate for std::all_of. The plain comparison depends on no locale and takes a
// negative char, which std::isdigit must not be given.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Valid UTF-8 with no control characters but the line ends: safe to show.
bool IsShowable(const std::string& text)
{
    // The loop header has no step of its own. Each pass either moves i past one whole character or
    // returns, so i is at the start of a character whenever the test runs.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A line feed is the one control byte let through. Tab, carriage return and DEL (0x7F) all
        // fail, so output that copied one of them raw from the input is caught.
        if (byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
            ++i;
            continue;
        }
        // The lead byte gives the length of the character: 0xE5 gives 3, 0xC2 gives 2.
        // Continuation bytes and 0xC0 or 0xC1 give 0, as they cannot start one. A byte such as
        // 0xF5 falls through to 3 here, which is why the next condition also tests for bytes above
        // 0xF4.
        const std::size_t length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        // A character cut off by the end of the text is refused here, before the inner loop could
        // read past the end.
        if (length == 0 || byte > 0xF4 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            // A continuation byte has the bits 10xxxxxx, so masking with 0xC0 must leave 0x80. In
            // 台, the bytes E5 8F B0, 0x8F masked gives 0x80 and passes.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Far less than the input or output of the runs that are measured, so
// that holding either whole could not pass unseen.
constexpr long AllowedGrowthKiB = 16 * 1024;

// A run's memory may exceed what the program needs anyway, whatever the
// build (a sanitizer's shadow memory, say), by the allowance at most: the
// peak of the same command over one short line. Under Wine a process that
// has ended is now and then reported with no memory at all, three runs in
// a row included; a reading of none is no reading, and the growth then
// goes unjudged rather than judged against nothing.
void ExpectBoundedGrowth(const CliRun& run, const std::vector<std::string>& arguments)
{
    // Zero doubles as "nothing reported yet", which the check after the loop relies on.
    long baseline = 0;
    // The largest of three readings is kept. A run reported as zero then cannot pull the baseline
    // down, and ordinary variation between runs widens the limit rather than narrowing it. The
    // arguments must be cheap to run with one line of input.
    for (int attempt = 0; attempt < 3; ++attempt)
        baseline = std::max(baseline, RunCli(arguments, "A123456789\n").peakMemoryKiB);
    if (baseline == 0 || run.peakMemoryKiB == 0) {
        std::printf("no memory was reported for a run (%ld KiB, %ld KiB for one line); growth not judged\n",
                    run.peakMemoryKiB, baseline);
        return;
    }
    // With a baseline of 5000 KiB the limit is 5000 + 16384 = 21384 KiB, and the measured run must
    // stay below it.
    EXPECT_LT(run.peakMemoryKiB, baseline + AllowedGrowthKiB);
}

// Ends each line with a line feed, the last one too, and gives an empty string for no lines.
// Comparing its result with CliRun::out therefore also checks the final line end, which OutLines
// would hide.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

} // namespace

// --- Usage errors -----------------------------------------------------------

namespace {

// An aggregate with a base: in a braced list the base's name comes first, then the arguments, then
// the message. The order of the members must match the table below.
struct UsageCase : testsupport::NamedCase {
    std::vector<std::string> arguments;
    std::string message; // part of what standard error must say
};

// Some limits in the table are exact. 18446744073709551616 is 2 to the 64th, one more than an
// unsigned 64-bit count can hold. The unique case fixes the letter, the gender digit and the
// category digit, and the check digit follows from the others, so six digits are free: 10^6
// numbers, and 1000001 is the first count refused.
const UsageCase usageCases[] = {
    {"NoCommand", {}, "no command given"},
    {"UnknownCommand", {"frobnicate"}, "unknown command 'frobnicate'"},
    {"CountNotANumber", {"generate", "--count", "ten"}, "--count takes a whole number"},
    {"CountNegative", {"generate", "--count=-1"}, "not '-1'"},
    {"CountTooLarge", {"generate", "--count", "18446744073709551616"}, "--count takes a whole number"},
    {"CountWithoutValue", {"generate", "--count"}, "--count needs a value"},
    {"RegionNotALetter", {"generate", "--region", "A1"}, "--region takes region letters A to Z or any"},
    {"RegionEmpty", {"generate", "--region="}, "--region takes region letters"},
    {"RegionNamesTheBadPart", {"generate", "--region", "AB7"}, "not '7' in 'AB7'"},
    {"RegionNamesABadCharacterWhole", {"generate", "--region", "A台"}, "not '台' in 'A台'"},
    {"RegionAnyAmongLetters", {"generate", "--region", "any,A"}, "--region takes any alone, not among letters: 'any' in 'any,A'"},
    {"RegionAnyRunTogether", {"generate", "--region=BAnyC"}, "'Any' in 'BAnyC'"},
    {"GenderThree", {"generate", "--gender", "3"}, "--gender takes 1, 2, male, female or any, not '3'"},
    {"KindUnknown", {"generate", "--kind", "legacy"}, "--kind takes national or resident"},
    {"SeedNotANumber", {"generate", "--seed", "0x10"}, "--seed takes a whole number"},
    {"GenerateUnknownOption", {"generate", "--header"}, "unknown option '--header' for generate"},
    {"GenerateWithFileName", {"generate", "numbers.txt"}, "generate takes only options"},
    {"JsonAndCsv", {"check", "--json", "--csv"}, "choose one of --json and --csv"},
    {"FlagWithValue", {"check", "--json=yes"}, "--json takes no value"},
    {"CheckUnknownOption", {"check", "--count", "3"}, "unknown option '--count' for check"},
    {"ControlCharactersAreEscaped", {"generate", "--kind", "\x1b[31m"}, "not '\\x1B[31m'"},
    {"CategoryUnknown", {"generate", "--category", "tourist"}, "--category takes foreign_or_stateless, "},
    {"CategoryOnANationalId", {"generate", "--kind", "national", "--category", "mainland_china"},
     "--category is for resident certificates"},
    {"UniqueCountBeyondTheNumbersThereAre",
     {"generate", "--unique", "--region", "A", "--gender", "male", "--category", "mainland_china", "--count", "1000001"},
     "--unique: the options allow 1000000 different numbers, not 1000001"},
    {"GenerateJsonAndCsv", {"generate", "--json", "--csv"}, "choose one of --json and --csv"},
    {"RegionsTakesNothingMore", {"regions", "A"}, "regions takes nothing more, not 'A'"},
    {"BomWithoutCsv", {"check", "--bom"}, "--bom goes with --csv"},
    {"FormulaGuardWithoutCsv", {"check", "--json", "--no-formula-guard"}, "--no-formula-guard goes with --csv"},
    {"HeaderWithoutColumn", {"check", "--header"}, "--header goes with --column"},
    {"DelimiterWithoutColumn", {"check", "--delimiter", ";"}, "--delimiter goes with --column"},
    {"DelimiterOfTwoCharacters", {"check", "--column", "2", "--delimiter", ";;"}, "--delimiter takes tab or one"},
    {"DelimiterQuote", {"check", "--column", "2", "--delimiter=\""}, "other than a quote or a line break"},
    {"ColumnZero", {"check", "--column", "0"}, "--column takes a column number from 1"},
    {"ColumnWithoutValue", {"check", "--column"}, "--column needs a value"},
    {"EncodingUnknown", {"check", "--encoding", "latin1"}, "--encoding takes utf-8 or big5, not 'latin1'"},
};

// An empty fixture whose only work is to carry a UsageCase to the test body through GetParam.
class UsageError : public testing::TestWithParam<UsageCase> {};

} // namespace

TEST_P(UsageError, ExitsWithTwoAndSaysWhy)
{
    // No input is passed, so the child's standard input is at its end as soon as the feeder
    // returns. A command line accepted by mistake would then finish instead of waiting.
    const CliRun run = RunCli(GetParam().arguments);
    EXPECT_EQ(run.exitStatus, Trouble);
    // Standard output must stay empty, so a program reading it through a pipe never takes an error
    // message for data.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("varnolt-cli: ")) << run.err;
    // Only a part of the message is searched for, so the wording around it may change without
    // touching the table.
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Try 'varnolt-cli --help'"), std::string::npos) << run.err;
}

// GoogleTest needs the case names to be unique within the suite and made of letters, digits and
// underscores, so a new row in the table needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Arguments, UsageError, testing::ValuesIn(usageCases), testsupport::CaseName);

TEST(Help, NamesBothCommandsAndEveryOption)
{
    // The first element spells out its type so that the element type of the list can be deduced;
    // the others are converted to it. Help is asked for alone and after a command, and each form
    // must name the options of both commands.
    for (const auto& arguments : {std::vector<std::string>{"--help"}, {"generate", "--help"}, {"check", "-h"}}) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 0);
        // Help that was asked for is a result: it goes to standard output with status 0, unlike a
        // usage error, which writes only to standard error.
        EXPECT_EQ(run.err, "");
        for (const char* word : {"generate", "check", "regions", "--count", "--region", "--gender", "--kind",
                                 "--category", "--unique", "--seed", "--json", "--csv", "--column", "--header",
                                 "--delimiter", "--encoding", "--bom", "--no-formula-guard", "--invalid-only", "--summary",
                                 "--duplicates", "Exit status"})
            EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

TEST(Help, VersionIsTheProjectVersion)
{
    const CliRun run = RunCli({"--version"});
    EXPECT_EQ(run.exitStatus, 0);
    // The macro is joined with the literals on either side of it, so the build must define
    // VARNOLT_VERSION as a quoted string.
    EXPECT_EQ(run.out, "varnolt-cli " VARNOLT_VERSION "\n");
}

// --- check: what it reports -------------------------------------------------

TEST(CheckReport, TextNamesKindRegionGenderAndTheFirstFault)
{
    const std::string input = "A123456789\n"
                              "  b970000009  \n"
                              "AA12345675\n"
                              "A123456788\n"
                              "A12345\n"
                              "1123456789\n"
                              "A323456789\n"
                              "A1234x6789\n"
                              "\n"
                              "\xFF\xFE junk\\\n"
                              "\u3000Ａ１２３４５６７８９\u3000\n"
                              "ａ123456789\n"
                              "台123456789\n"
                              "Ａ１２３４台６７８９\n"
                              "A1\u06623456789\n"
                              "A1\u202E3456789\n";
    const CliRun run = RunCli({"check"}, input);
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    // The note about the encoding goes to standard error and leaves the status at SomeInvalid:
    // bytes that are not UTF-8 make a line invalid, not the run a failure.
    EXPECT_EQ(run.err, "varnolt-cli: note: standard input line 10 is not UTF-8; if the file comes from an older "
                       "Traditional-Chinese Windows, try --encoding big5\n");
    // The check digit can be worked by hand. For A123456788 the letter A has code 10, giving 1*1 +
    // 0*9 = 1, and the digits 1 to 8 weighted 8 down to 1 give 120. The sum 121 needs 9 to reach
    // 130, hence "expected 9". Positions count characters from 1, not bytes: in row 14 the sixth
    // character is 台, though it begins at byte 16.
    EXPECT_EQ(run.out, Joined({
        "     1  A123456789  A123456789  valid    台北市(A)  male    national ID",
        "     2  b970000009  B970000009  valid    台中市(B)  female  resident certificate, national without household registration",
        "     3  AA12345675  AA12345675  valid    台北市(A)  male    legacy resident certificate",
        "     4  A123456788  -           invalid  台北市(A)  male    national ID: wrong check digit, expected 9",
        "     5  A12345      -           invalid  -          -       wrong length, not 10 characters",
        "     6  1123456789  -           invalid  -          -       first character is not a region letter",
        "     7  A323456789  -           invalid  台北市(A)  -       second character is not 1, 2, 8, 9 or A to D",
        "     8  A1234x6789  -           invalid  台北市(A)  male    national ID: not a digit at position 6",
        "    10  \\xFF\\xFE junk\\\\  -           invalid  -          -       wrong length, not 10 characters",
        "    11  Ａ１２３４５６７８９  A123456789  valid    台北市(A)  male    national ID",
        "    12  ａ123456789  A123456789  valid    台北市(A)  male    national ID",
        "    13  台123456789  -           invalid  -          -       first character is not a region letter",
        "    14  Ａ１２３４台６７８９  -           invalid  台北市(A)  male    national ID: not a digit at position 6",
        "    15  A1\u06623456789  -           invalid  台北市(A)  male    national ID: not a digit at position 3",
        "    16  A1\\xE2\\x80\\xAE3456789  -           invalid  台北市(A)  male    national ID: not a digit at position 3",
    }));
}

TEST(CheckReport, JsonGivesOneObjectPerLine)
{
    const CliRun run = RunCli({"check", "--json"}, "K881234562\nA823456785\n\"q\\\n\n \t\nｋ８８１２３４５６２\n");
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    // The raw strings use the delimiter j because region names end in a parenthesis followed by a
    // quote, as in 苗栗縣(K)", which would end a raw string without one. Pieces with no comma between
    // them join into one object.
    EXPECT_EQ(run.out, Joined({
        R"j({"file":"-","line":1,"input":"K881234562","number":"K881234562","valid":true,)j"
        R"j("kind":"resident_certificate","category":"hong_kong_or_macao","region":"苗栗縣(K)","gender":"male",)j"
        R"j("reason":null,"position":null,"expected_check_digit":2})j",
        R"j({"file":"-","line":2,"input":"A823456785","number":null,"valid":false,"kind":"resident_certificate",)j"
        R"j("category":"foreign_or_stateless","region":"台北市(A)","gender":"male","reason":"wrong_check_digit",)j"
        R"j("position":10,"expected_check_digit":3})j",
        R"j({"file":"-","line":3,"input":"\"q\\\\","number":null,"valid":false,"kind":null,)j"
        R"j("category":null,"region":null,"gender":null,"reason":"wrong_length",)j"
        R"j("position":null,"expected_check_digit":null})j",
        R"j({"file":"-","line":6,"input":"ｋ８８１２３４５６２","number":"K881234562","valid":true,)j"
        R"j("kind":"resident_certificate","category":"hong_kong_or_macao","region":"苗栗縣(K)","gender":"male",)j"
        R"j("reason":null,"position":null,"expected_check_digit":2})j",
    }));
}

TEST(CheckReport, CsvHasAHeadingAndQuotesOnlyWhereNeeded)
{
    const std::string file = WriteTempFile("list.csv.txt", "A1234x6789\nA1,\"x\"\n\u3000\nfｂ00000006\n");
    const CliRun run = RunCli({"check", "--csv", file});
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    // The file name is expected without quotes, so the path of the temporary directory must hold
    // no character that CSV has to quote.
    EXPECT_EQ(run.out, Joined({
        "file,line,input,number,valid,kind,category,region,gender,reason,position,expected_check_digit",
        file + ",1,A1234x6789,,false,national_id,,台北市(A),male,not_a_digit,6,",
        file + ",2,\"A1,\"\"x\"\"\",,false,,,,,wrong_length,,",
        file + ",4,fｂ00000006,FB00000006,true,legacy_resident_certificate,,台北縣(F),female,,,6",
    }));
}

// A spreadsheet's export, ready for one: the mark Windows spreadsheet
// programs need, the row's own fields, and the count on standard error.
TEST(CheckReport, SpreadsheetColumnToCsvWithMarkAndSummary)
{
    // The name in the first row holds a comma inside quotes, so a reader that merely split at
    // commas would take the wrong field for the id.
    const std::string file = WriteTempFile("people.csv", "name,id\r\n\"Lin, Mei\",A123456789\r\nWang,A12\r\n");
    const CliRun run = RunCli({"check", "--column", "id", "--csv", "--bom", "--summary", file});
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    EXPECT_EQ(run.out, "\xEF\xBB\xBF" + Joined({
        "name,id,file,line,record,number,valid,kind,category,region,gender,reason,position,expected_check_digit",
        "\"Lin, Mei\",A123456789," + file + ",2,2,A123456789,true,national_id,,台北市(A),male,,,9",
        "Wang,A12," + file + ",3,3,,false,,,,,wrong_length,,",
    }));
    // The row count leaves out the heading: two rows, not three. The comparison is of the whole
    // text, so a reason with no rows must not be listed.
    EXPECT_EQ(run.err, "2 rows read: 1 valid, 1 invalid, 0 empty\n  wrong_length: 1\n");
}

// A cell a spreadsheet would run is shown as text instead, unless an
// exact copy is asked for.
TEST(CheckReport, CsvGuardsFormulasUnlessToldNotTo)
{
    // The formula itself holds commas and quotes, so the guard and the CSV quoting must work
    // together: the apostrophe goes inside the quoted field, in front of the equals sign.
    const std::string formula = "=HYPERLINK(\"http://127.0.0.1/\",\"x\")\n";
    EXPECT_EQ(RunCli({"check", "--csv"}, formula).OutLines().at(1),
              "-,1,\"'=HYPERLINK(\"\"http://127.0.0.1/\"\",\"\"x\"\")\",,false,,,,,wrong_length,,");
    EXPECT_EQ(RunCli({"check", "--csv", "--no-formula-guard"}, formula).OutLines().at(1),
              "-,1,\"=HYPERLINK(\"\"http://127.0.0.1/\"\",\"\"x\"\")\",,false,,,,,wrong_length,,");
}

TEST(CheckReport, ColumnMissingFromTheHeaderIsAUsageProblem)
{
    // Overwrites any people.csv written earlier: all tests in one process share one temporary
    // directory, and WriteTempFile replaces a file of the same name. A test must write its file
    // before each use and not count on what another left.
    const std::string file = WriteTempFile("people.csv", "name,number\nx,A123456789\n");
    const CliRun run = RunCli({"check", "--column", "id", file});
    EXPECT_EQ(run.exitStatus, Trouble);
    EXPECT_EQ(run.out, "");
    // The whole of standard error is compared, so the "Try 'varnolt-cli --help'" hint of the other
    // usage errors must be absent. The message lists the columns that were found instead.
    EXPECT_EQ(run.err, "varnolt-cli: cannot check '" + file + "': it has no column 'id'; its header has 'name', "
                       "'number'\n");
}

// --- check: inputs and exit statuses ----------------------------------------

namespace {

// The name in the base comes first in each braced list, then the members in this order. The member
// lines counts rows of the report, which is the number of input lines that are not blank.
struct StatusCase : testsupport::NamedCase {
    std::string input;
    int exitStatus;
    std::size_t lines;
};

// An input with no numbers has nothing invalid in it and so ends with AllValid. In the last rows
// the literal is split after \xBF because a hex escape takes every hex digit that follows, and the
// A of the number is one. A UTF-8 mark counts as a mark only at the very start; on the second line
// it is part of the text and makes it invalid.
const StatusCase statusCases[] = {
    {"AllValid", "A123456789\nB970000009\n", AllValid, 2},
    {"OneInvalid", "A123456789\nA123456788\n", SomeInvalid, 2},
    {"EmptyInput", "", AllValid, 0},
    {"BlankLinesAreSkipped", "\nA123456789\n\n \t\r\n\u3000\u00A0\n", AllValid, 1},
    {"NoFinalNewline", "A123456789\nA123456788", SomeInvalid, 2},
    {"NoFinalNewlineValid", "A123456789", AllValid, 1},
    {"WindowsLineEnds", "A123456789\r\nB970000009\r\n", AllValid, 2},
    {"BlankLineAtEndWithoutNewline", "A123456789\n   ", AllValid, 1},
    {"OnlyBlankLines", "\n\n  \n", AllValid, 0},
    {"FullWidthNumber", "Ａ１２３４５６７８９\n", AllValid, 1},
    {"WideBlanksAround", "\u3000\u3000A123456789\u00A0\n", AllValid, 1},
    {"ArabicIndicDigitIsNoDigit", "A1\u06623456789\n", SomeInvalid, 1},
    {"Utf8MarkIsSkipped", "\xEF\xBB\xBF" "A123456789\n", AllValid, 1},
    {"Utf8MarkAloneIsAnEmptyInput", "\xEF\xBB\xBF", AllValid, 0},
    {"Utf8MarkOnlyAtTheStart", "A123456789\n\xEF\xBB\xBF" "A123456789\n", SomeInvalid, 2},
};

// Carries one StatusCase to the test body and has no state of its own.
class CheckStatus : public testing::TestWithParam<StatusCase> {};

} // namespace

TEST_P(CheckStatus, OneReportLinePerInputLine)
{
    const StatusCase& c = GetParam();
    const CliRun run = RunCli({"check"}, c.input);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.OutLines().size(), c.lines) << run.out;
    // Invalid numbers are a result, not an error, so nothing may appear on standard error even
    // when the status is 1.
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, CheckStatus, testing::ValuesIn(statusCases), testsupport::CaseName);

TEST(CheckInputs, MissingFileIsNamedAndTheOthersAreStillChecked)
{
    const std::string good = WriteTempFile("good.txt", "A123456789\n");
    const std::string bad = WriteTempFile("bad.txt", "A123456788\n");
    // Built from the path of an existing file, so the directory is there and only the last part of
    // the name can be what fails.
    const std::string missing = good + ".missing";
    const CliRun run = RunCli({"check", good, missing, bad});
    // bad.txt alone would give 1; the missing file raises the status to 2. The rows for the files
    // before and after it must still appear, in the order of the command line.
    EXPECT_EQ(run.exitStatus, Trouble);
    EXPECT_EQ(run.err, "varnolt-cli: cannot open '" + missing + "': No such file or directory\n");
    EXPECT_EQ(run.OutLines(),
              (std::vector<std::string>{good + ":1  A123456789  A123456789  valid    台北市(A)  male    national ID",
                                        bad + ":1  A123456788  -           invalid  台北市(A)  male    national ID: "
                                              "wrong check digit, expected 9"}));
}

// What Notepad saves as "Unicode": UTF-16 with a byte-order mark, of
// either byte order, gets the verdicts of the same text in UTF-8.
TEST(CheckInputs, Utf16FilesAreReadAsTheirMarkSays)
{
    // Every character here fits in one 16-bit unit, so the loop below can split the text unit by
    // unit without regard to surrogate pairs.
    const std::u16string text = u"A123456789\r\n\u3000Ａ１２３４５６７８９\r\nA123456788\r\n";
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    for (char16_t unit : text) {
        // The low byte goes first for little-endian and the high byte first for big-endian: the
        // full-width Ａ, U+FF21, becomes 21 FF in one and FF 21 in the other.
        little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    // The UTF-8 run gives the reference output, so the verdicts need not be written out again. It
    // reads standard input, so its rows name the file as "-".
    const CliRun utf8 = RunCli({"check", "--json"}, "A123456789\r\n\u3000Ａ１２３４５６７８９\r\nA123456788\r\n");
    for (const std::string& file : {WriteTempFile("little.txt", little), WriteTempFile("big.txt", big)}) {
        const CliRun run = RunCli({"check", "--json", file});
        EXPECT_EQ(run.exitStatus, SomeInvalid);
        EXPECT_EQ(run.err, "");
        std::string expected = utf8.out;
        // Puts the real path in each row of the reference. The 10 is the length of "file":"-" with
        // its quotes. The search goes on from the replaced text itself, which cannot match again
        // because the path is longer than a dash.
        for (std::size_t at = 0; (at = expected.find("\"file\":\"-\"", at)) != std::string::npos;)
            expected.replace(at, 10, "\"file\":\"" + file + "\"");
        EXPECT_EQ(run.out, expected);
    }
}

TEST(CheckInputs, DirectoryIsAnUnreadableFile)
{
    const std::string file = WriteTempFile("one.txt", "A123456789\n");
    // WriteTempFile returns its path with forward slashes on every system, so cutting at the last
    // slash gives the directory on Windows too.
    const std::string directory = file.substr(0, file.rfind('/'));
    const CliRun run = RunCli({"check", directory});
    EXPECT_EQ(run.exitStatus, Trouble);
#ifdef _WIN32
    // Windows will not open a directory at all, so it fails one step sooner.
    EXPECT_EQ(run.err, "varnolt-cli: cannot open '" + directory + "': Is a directory\n");
#else
    // Elsewhere a directory can be opened for reading, and the failure comes only with the first
    // read, so the message says read instead of open.
    EXPECT_EQ(run.err, "varnolt-cli: cannot read '" + directory + "': Is a directory\n");
#endif
}

// The Windows command line is UTF-16 and its narrow form is in the system
// code page; the name must arrive whole either way. Names are shown with
// every byte outside printable ASCII as \xHH.
TEST(CheckInputs, ChineseFileNamesAreOpened)
{
    const std::string file = WriteTempFile("身分證.txt", "A123456789\n");
    const CliRun run = RunCli({"check", file, file + ".缺"});
    EXPECT_EQ(run.exitStatus, Trouble);
    // The row carries the file's name although only one of the two files could be opened: the
    // names appear because two were given on the command line.
    EXPECT_EQ(run.out, file + ":1  A123456789  A123456789  valid    台北市(A)  male    national ID\n");
    EXPECT_EQ(run.err, "varnolt-cli: cannot open '" + file + ".缺': No such file or directory\n");
}

TEST(CheckInputs, DashIsStandardInputAmongFiles)
{
    const std::string file = WriteTempFile("numbers.txt", "A123456789\n");
    // The dash comes second, so its row must come second as well. Line numbers start again at 1
    // for each input.
    const CliRun run = RunCli({"check", "--json", file, "-"}, "A123456788\n");
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    const std::vector<std::string> lines = run.OutLines();
    // Stops the test here if the count is wrong, since the lines after it index both rows.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with(R"({"file":")" + file + R"(","line":1,"input":"A123456789","number":"A123456789","valid":true)"))
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with(R"({"file":"-","line":1,"input":"A123456788","number":null,"valid":false)")) << lines[1];
}

TEST(CheckInputs, AfterDoubleDashEverythingIsAFileName)
{
    // The name works without a directory because the child is started in the directory where this
    // function puts its files.
    WriteTempFile("--json", "A123456789\n");
    const CliRun run = RunCli({"check", "--", "--json"});
    EXPECT_EQ(run.exitStatus, AllValid);
    // The text layout proves that --json was not taken as an option after the double dash; as an
    // option it would have given an object.
    EXPECT_EQ(run.out, "     1  A123456789  A123456789  valid    台北市(A)  male    national ID\n");
}

TEST(CheckInputs, FailedOutputIsTroubleNotSuccess)
{
#ifdef _WIN32
    // Returns from the test at once, so the rest runs only where /dev/full exists: a device that
    // can be opened but refuses every write for lack of space.
    GTEST_SKIP() << "Windows has no device that is always full";
#endif
    std::string lines;
    // 20000 rows of report come to over a megabyte, while the ten numbers generated below are 110
    // bytes. Both a failure during a long run and one in a very short output must be noticed. The
    // lines are invalid as well, so the status 2 shows that a failed write outranks 1.
    for (int i = 0; i < 20000; ++i)
        lines += "x\n";
    const std::string file = WriteTempFile("many.txt", lines);
    const CliRun checked = RunCliWritingTo("/dev/full", {"check", file});
    EXPECT_EQ(checked.exitStatus, Trouble);
    EXPECT_EQ(checked.err, "varnolt-cli: cannot write the output: No space left on device\n");
    const CliRun generated = RunCliWritingTo("/dev/full", {"generate", "--count", "10"});
    EXPECT_EQ(generated.exitStatus, Trouble);
    EXPECT_EQ(generated.err, "varnolt-cli: cannot write the output: No space left on device\n");
}

// The summary is part of the output: when standard error cannot take it,
// the status says so.
TEST(CheckInputs, SummaryThatCannotBeWrittenIsTrouble)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device that is always full";
#endif
    const std::string file = WriteTempFile("one.txt", "A123456789\n");
    EXPECT_EQ(RunCliWithErrorsTo("/dev/full", {"check", "--summary", file}).exitStatus, Trouble);
    // The same full device does no harm without --summary: a run with only valid numbers has
    // nothing to write to standard error.
    EXPECT_EQ(RunCliWithErrorsTo("/dev/full", {"check", file}).exitStatus, AllValid);
}

// --- check: hostile input -----------------------------------------------------

TEST(CheckRobustness, EveryByteValueGetsAReasonAndShowableOutput)
{
    std::string input;
    std::size_t lines = 0;
    for (int byte = 0; byte < 256; ++byte) {
        // A line feed would end the line instead of standing in it, so it is left out and 255
        // values remain.
        if (byte == '\n')
            continue;
        input += std::string(10, static_cast<char>(byte)) + '\n';               // ten of it
        // Appended piece by piece: GCC 12 for 32-bit targets warns falsely
        // (-Wrestrict) about the one-expression form.
        input += "A12345678";                                                   // as check digit
        input += static_cast<char>(byte);
        input += '\n';
        // Here the byte stands where the region letter belongs. A blank in this place is trimmed
        // and leaves nine digits, which still get a row.
        input += std::string(1, static_cast<char>(byte)) + "123456789\n";     // as letter
        const bool blank = byte == ' ' || (byte >= '\t' && byte <= '\r');
        // Five of the values used are blanks: the space, the tab, and the bytes 11, 12 and 13. The
        // total is 255 * 3 - 5 = 760 rows, and one more for the CSV heading.
        lines += blank ? 2 : 3; // a line of blanks alone is skipped
    }
    for (const auto& format : {std::vector<std::string>{"check"}, {"check", "--json"}, {"check", "--csv"}}) {
        const CliRun run = RunCli(format, input);
        EXPECT_EQ(run.exitStatus, SomeInvalid);
        // The input holds control characters and broken UTF-8, so this passes only if each format
        // escapes them rather than copying them.
        EXPECT_TRUE(IsShowable(run.out));
        const std::size_t heading = format.back() == "--csv" ? 1 : 0;
        EXPECT_EQ(run.OutLines().size(), lines + heading);
    }
}

// The line is never held whole: memory stays small whatever its length.
TEST(CheckRobustness, HugeLineIsWrongLengthInBoundedMemory)
{
    constexpr std::size_t megabyte = 1024 * 1024;
    const std::string piece(megabyte, '7');
    // Sends one line of 200 MiB while the test itself holds a single piece of 1 MiB. Keeping the
    // line whole would go far beyond the 16 MiB allowed.
    const CliRun run = RunCliFed({"check"}, [&](const auto& write) {
        for (int i = 0; i < 200; ++i)
            write(piece);
        // The valid number after the long line shows that checking picks up again at the next line
        // start.
        write("\nA123456789\n");
    });
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    const std::vector<std::string> lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u);
    // The report shows the first 64 characters followed by three dots, however long the line was.
    EXPECT_EQ(lines[0], "     1  " + std::string(64, '7') + "...  -           invalid  -          -       wrong length, not 10 characters");
    EXPECT_EQ(lines[1], "     2  A123456789  A123456789  valid    台北市(A)  male    national ID");
    ExpectBoundedGrowth(run, {"check"});
}

// A row of countless empty fields is held in memory no larger than the
// longest row kept, and is reported as too long, not cut.
TEST(CheckRobustness, RowOfCountlessFieldsIsTooLongInBoundedMemory)
{
    const std::string commas(1024 * 1024, ',');
    // 20 pieces of 1048576 commas make one row of 20971521 fields. The commas alone are 20 MiB,
    // more than the growth allowed, before any cost of keeping a field.
    const CliRun run = RunCliFed({"check", "--csv", "--column", "1"}, [&](const auto& write) {
        for (int i = 0; i < 20; ++i)
            write(commas);
        write("\nA123456789\n");
    });
    EXPECT_EQ(run.exitStatus, SomeInvalid);
    // Padding the rows after it to its count of fields would be as costly.
    EXPECT_EQ(run.out, ",file,line,record,number,valid,kind,category,region,gender,reason,position,"
                       "expected_check_digit\n"
                       ",-,1,1,,false,,,,,row_too_long,,\n"
                       "A123456789,-,2,2,A123456789,true,national_id,,台北市(A),male,,,9\n");
    ExpectBoundedGrowth(run, {"check", "--csv", "--column", "1"});
}

// Blanks around a number do not count against it, however many there are.
TEST(CheckRobustness, LongRunsOfBlanksAroundANumber)
{
    const std::string blanks(300000, ' ');
    // The second number has no line feed after it, so its trailing blanks run up to the end of the
    // input.
    const CliRun run = RunCli({"check"}, blanks + "A123456789" + blanks + "\n\t\tB970000009" + blanks);
    EXPECT_EQ(run.exitStatus, AllValid);
    EXPECT_EQ(run.OutLines().size(), 2u);

    std::string wide;
    // Alternates a blank of three bytes with one of two, 250000 bytes in a run, so the blanks fall
    // at uneven byte offsets.
    for (int i = 0; i < 100000; ++i)
        wide += i % 2 == 0 ? "\u3000" : "\u00A0";
    const CliRun wideRun = RunCli({"check"}, wide + "A123456789" + wide + "\n" + wide + "\n" + wide);
    EXPECT_EQ(wideRun.exitStatus, AllValid);
    // The second and third lines are blanks alone and give no row, so only the first is reported.
    EXPECT_EQ(wideRun.OutLines().size(), 1u);
}

// Many lines of many lengths, so that reads end at every kind of place:
// inside leading blanks, inside a number, between the CR and the LF.
TEST(CheckRobustness, LinesCutByReadsAreCheckedWhole)
{
    // The seed is fixed so that the same bytes are cut at the same places each time and a failure
    // can be repeated.
    const CliRun generated = RunCli({"generate", "--count", "20000", "--seed", "11"});
    ASSERT_EQ(generated.exitStatus, 0);
    std::string padded;
    int i = 0;
    for (const std::string& number : generated.OutLines()) {
        // The periods 23, 5 and 3 share no factor, so the mix of padding and line end repeats only
        // after 345 lines. Line i = 6 gets 6 spaces, 1 tab and CR LF; line i = 7 gets 7 spaces, 2
        // tabs and LF.
        padded += std::string(static_cast<std::size_t>(i % 23), ' ') + number
            + std::string(static_cast<std::size_t>(i % 5), '\t') + (i % 3 == 0 ? "\r\n" : "\n");
        ++i;
    }
    const std::string file = WriteTempFile("padded.txt", padded);
    const CliRun fromFile = RunCli({"check", file});
    EXPECT_EQ(fromFile.exitStatus, AllValid);
    EXPECT_EQ(fromFile.OutLines().size(), 20000u);

    // Through a pipe in odd-sized writes, each read ends somewhere new.
    const CliRun fromPipe = RunCliFed({"check"}, [&](const auto& write) {
        // The last piece is shorter, as substr stops at the end of the text.
        for (std::size_t at = 0; at < padded.size(); at += 997)
            write(std::string_view(padded).substr(at, 997));
    });
    EXPECT_EQ(fromPipe.exitStatus, AllValid);
    // The outputs can be compared whole because the text report names no file when there is only
    // one input.
    EXPECT_EQ(fromPipe.out, fromFile.out);
}

// The same for the forms an input method types, whose characters and
// blanks are several bytes long: reads end inside them too, and blank
// lines between keep every line's number.
TEST(CheckRobustness, WideFormsCutByReadsAreCheckedWhole)
{
    const CliRun generated = RunCli({"generate", "--count", "5000", "--seed", "12"});
    ASSERT_EQ(generated.exitStatus, 0);
    const auto fullWidth = [](const std::string& number) {
        std::string wide;
        // Digits sort below letters in ASCII, so one comparison tells them apart; the numbers hold
        // only digits and capitals. Each becomes three bytes: 5 turns into EF BC 95, and K, ten
        // after A, into EF BC AB.
        for (char c : number) // U+FF10 to U+FF19 and U+FF21 to U+FF3A
            wide += c <= '9' ? std::string{'\xEF', '\xBC', static_cast<char>('\x90' + (c - '0'))}
                             : std::string{'\xEF', '\xBC', static_cast<char>('\xA1' + (c - 'A'))};
        return wide;
    };
    std::string typed;
    int i = 0;
    for (const std::string& number : generated.OutLines()) {
        for (int k = 0; k < i % 7; ++k)
            typed += k % 2 == 0 ? "\u3000" : "\u00A0";
        typed += i % 3 == 0 ? fullWidth(number) : number;
        // Every fifth number is followed by a wide blank and an empty line. That adds 1000 lines
        // to the 5000 that hold numbers.
        typed += std::string(static_cast<std::size_t>(i % 4), ' ') + (i % 5 == 0 ? "\u3000\n\n" : "\n");
        ++i;
    }
    const CliRun whole = RunCli({"check", "--csv"}, typed);
    EXPECT_EQ(whole.exitStatus, AllValid);
    const std::vector<std::string> lines = whole.OutLines();
    ASSERT_EQ(lines.size(), 5001u);
    EXPECT_TRUE(lines.back().starts_with("-,6000,")) << lines.back();

    const CliRun fromPipe = RunCliFed({"check", "--csv"}, [&](const auto& write) {
        for (std::size_t at = 0; at < typed.size(); at += 991)
            write(std::string_view(typed).substr(at, 991));
    });
    EXPECT_EQ(fromPipe.exitStatus, AllValid);
    EXPECT_TRUE(fromPipe.out == whole.out); // not EXPECT_EQ: the diff would be the whole output
}

// --- generate -------------------------------------------------------------------

TEST(Generate, WritesCountNumbersOfTheLayout)
{
    const CliRun run = RunCli({"generate", "--count", "1000", "--seed", "5"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> numbers = run.OutLines();
    ASSERT_EQ(numbers.size(), 1000u);
    for (const std::string& number : numbers) {
        ASSERT_EQ(number.size(), 10u) << number;
        EXPECT_TRUE(number[0] >= 'A' && number[0] <= 'Z') << number;
        // With no --kind the numbers are national ones, whose second character is 1 or 2. Resident
        // certificates would have 8 or 9.
        EXPECT_TRUE(number[1] == '1' || number[1] == '2') << number;
        EXPECT_TRUE(std::all_of(number.begin() + 2, number.end(), IsDigit)) << number;
    }
}

TEST(Generate, CountDefaultsToOneAndMayBeZero)
{
    EXPECT_EQ(RunCli({"generate"}).OutLines().size(), 1u);
    const CliRun none = RunCli({"generate", "--count", "0"});
    EXPECT_EQ(none.exitStatus, 0);
    // A count of zero is a valid request with an empty result, not even a blank line, and not a
    // usage error.
    EXPECT_EQ(none.out, "");
}

namespace {

// The name in the base comes first, then the options added to the command. The two strings are
// used as sets, so the order of their characters does not matter.
struct ChoiceCase : testsupport::NamedCase {
    std::vector<std::string> options;
    std::string letters; // allowed first characters
    std::string seconds; // allowed second characters
};

// The word any, in capitals or small letters, means every region. The regions A, N and Y must
// therefore be written with commas or in another order, such as nay.
const ChoiceCase choiceCases[] = {
    {"OneRegion", {"--region", "O"}, "O", "12"},
    {"SmallLettersWithCommas", {"--region=a,z"}, "AZ", "12"},
    {"RegionsRunTogether", {"--region", "XYZ"}, "XYZ", "12"},
    {"AnyRegion", {"--region", "ANY"}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "12"},
    {"AnyInSmallLetters", {"--region", "any"}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "12"},
    {"RegionsANAndYWithCommas", {"--region", "A,N,Y"}, "ANY", "12"},
    {"RegionsANAndYRunTogether", {"--region", "nay"}, "ANY", "12"},
    {"Women", {"--gender", "2"}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "2"},
    {"ResidentMen", {"--kind", "resident", "--gender", "1"}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "8"},
    {"Residents", {"--kind", "resident", "--region", "K"}, "K", "89"},
};

// Carries one ChoiceCase to the test body.
class GenerateChoice : public testing::TestWithParam<ChoiceCase> {};

} // namespace

TEST_P(GenerateChoice, DrawsOnlyFromWhatWasChosenAndAllOfIt)
{
    const ChoiceCase& c = GetParam();
    // 3000 numbers over 26 letters give about 115 for each, so a letter that can be drawn is
    // practically sure to turn up. The fixed seed keeps the outcome the same on every run.
    std::vector<std::string> arguments{"generate", "--count", "3000", "--seed", "21"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliRun run = RunCli(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::set<char> letters;
    std::set<char> seconds;
    for (const std::string& number : run.OutLines()) {
        letters.insert(number[0]);
        seconds.insert(number[1]);
    }
    // Comparing sets for equality checks both directions: no letter outside the choice, and none
    // of the chosen ones missing.
    EXPECT_EQ(letters, std::set<char>(c.letters.begin(), c.letters.end()));
    EXPECT_EQ(seconds, std::set<char>(c.seconds.begin(), c.seconds.end()));
}

INSTANTIATE_TEST_SUITE_P(Options, GenerateChoice, testing::ValuesIn(choiceCases), testsupport::CaseName);

TEST(Generate, EverySerialDigitTakesEveryValue)
{
    for (const char* kind : {"national", "resident"}) {
        const CliRun run = RunCli({"generate", "--count", "2000", "--seed", "8", "--kind", kind});
        // One set for each of the seven characters after the second. The tenth character is left
        // out, since it is the check digit and not drawn.
        std::vector<std::set<char>> seen(7);
        for (const std::string& number : run.OutLines()) {
            for (std::size_t place = 0; place < 7; ++place)
                seen[place].insert(number[2 + place]);
        }
        // With 2000 numbers each digit is expected about 200 times in a place, so a set smaller
        // than ten means a value that is never drawn.
        for (std::size_t place = 0; place < 7; ++place)
            EXPECT_EQ(seen[place].size(), 10u) << kind << " serial place " << place + 1;
    }
}

TEST(Generate, SameSeedSameNumbers)
{
    // The seed is the largest unsigned 64-bit value, so the test also shows that the top of the
    // range is accepted.
    const std::vector<std::string> arguments{"generate", "--count", "500", "--seed", "18446744073709551615",
                                             "--kind", "resident"};
    const CliRun first = RunCli(arguments);
    const CliRun second = RunCli(arguments);
    EXPECT_EQ(first.exitStatus, 0);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.OutLines().size(), 500u);
    // A different seed must change the output; otherwise a program that ignored the seed and
    // always wrote the same numbers would pass.
    EXPECT_NE(RunCli({"generate", "--count", "500", "--seed", "0", "--kind", "resident"}).out, first.out);
}

TEST(Generate, WithoutSeedRunsDiffer)
{
    const std::vector<std::string> arguments{"generate", "--count", "20"};
    // Twenty numbers are compared at once because two single numbers could match by chance, while
    // two equal lists of twenty practically cannot.
    EXPECT_NE(RunCli(arguments).out, RunCli(arguments).out);
}

// A million numbers pass through a fixed buffer, never held all at once.
TEST(Generate, MillionNumbersStreamInBoundedMemory)
{
    const CliRun run = RunCli({"generate", "--count", "1000000", "--seed", "2"});
    EXPECT_EQ(run.exitStatus, 0);
    // Each number takes 11 bytes, ten characters and a line feed. A CR LF line end on Windows
    // would make it 12,000,000.
    EXPECT_EQ(run.out.size(), 11'000'000u);
    ExpectBoundedGrowth(run, {"generate", "--count", "1"});
}

TEST(Generate, UniqueRunHasNoRepeat)
{
    // These options leave 10^6 possible numbers. Drawing 30000 of them with no regard to repeats
    // would give about 450 repeats, so the check below would surely notice.
    const CliRun run = RunCli({"generate", "--unique", "--count", "30000", "--region", "A", "--gender", "1",
                               "--category", "hong_kong_or_macao", "--seed", "4"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> numbers = run.OutLines();
    EXPECT_EQ(numbers.size(), 30000u);
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
    // The category settles the kind without --kind: the 8 in second place is a male resident
    // certificate, and the 8 in third place is the category.
    EXPECT_TRUE(std::ranges::all_of(numbers, [](const std::string& n) { return n.starts_with("A88"); }));
}

// The names check prints stand for the digits.
TEST(Generate, GenderByNameAsCheckPrintsIt)
{
    // Both runs use the same seed, so equal output means the name, whatever its capitals, leads to
    // exactly the same draws as the digit.
    EXPECT_EQ(RunCli({"generate", "--count", "50", "--seed", "6", "--gender", "Female"}).out,
              RunCli({"generate", "--count", "50", "--seed", "6", "--gender", "2"}).out);
}

TEST(Generate, CsvAndJsonDescribeEachNumber)
{
    // The exact numbers tie this test to the generator and to the order in which it draws. A
    // change to either fails here, and would also change what users get from a seed they have
    // kept.
    EXPECT_EQ(RunCli({"generate", "--csv", "--count", "3", "--seed", "42"}).out, Joined({
        "number,kind,category,region,gender",
        "F103413005,national_id,,台北縣(F),male",
        "D213473595,national_id,,台南市(D),female",
        "H109186714,national_id,,桃園縣(H),male",
    }));
    EXPECT_EQ(RunCli({"generate", "--json", "--seed", "7", "--kind", "resident", "--region", "A,Z", "--gender", "2"}).out,
              R"j({"number":"Z913468470","kind":"resident_certificate","category":"foreign_or_stateless",)j"
              R"j("region":"連江縣(Z)","gender":"female"})j" "\n");
}

TEST(Regions, ListsEveryLetterWithItsCodeAndName)
{
    const CliRun run = RunCli({"regions"});
    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> lines = run.OutLines();
    // The size is checked first because the fixed indexes below reach up to 25.
    ASSERT_EQ(lines.size(), RegionTable.size());
    EXPECT_EQ(lines[0], "A  10  台北市");
    EXPECT_EQ(lines[8], "I  34  嘉義市");
    EXPECT_EQ(lines[25], "Z  33  連江縣");
}

// --- Round trip -------------------------------------------------------------------

// Everything generate makes, of every kind, region and gender, passes
// check, which reads back what was asked for.
TEST(RoundTrip, EveryKindRegionAndGenderPassesCheck)
{
    // Pairs the word generate takes for a kind with the code check prints for it in JSON.
    struct Kind {
        const char* option;
        const char* code;
    };
    for (const Kind kind : {Kind{"national", "national_id"}, Kind{"resident", "resident_certificate"}}) {
        for (const RegionEntry& region : RegionTable) {
            for (const char* gender : {"1", "2"}) {
                const CliRun generated = RunCli({"generate", "--count", "40", "--seed", "99", "--kind", kind.option,
                                                 "--region", std::string(1, region.Letter), "--gender", gender});
                ASSERT_EQ(generated.exitStatus, 0);
                // The output of one run is passed on unchanged as the input of the other, as a
                // shell pipe would do.
                const CliRun checked = RunCli({"check", "--json"}, generated.out);
                EXPECT_EQ(checked.exitStatus, AllValid) << checked.out;
                // Covers two neighbouring fields in one search, so it also relies on kind coming
                // directly after valid in the object.
                const std::string expected = std::string(R"("valid":true,"kind":")") + kind.code;
                const std::string regionField = R"("region":")" + std::string(region.ItemText) + '"';
                const std::string genderField = std::string(R"("gender":")") + (*gender == '1' ? "male" : "female");
                const std::vector<std::string> lines = checked.OutLines();
                // Without this count the loop over the lines would pass for an empty report.
                ASSERT_EQ(lines.size(), 40u);
                for (const std::string& line : lines) {
                    EXPECT_NE(line.find(expected), std::string::npos) << line;
                    EXPECT_NE(line.find(regionField), std::string::npos) << line;
                    EXPECT_NE(line.find(genderField), std::string::npos) << line;
                }
            }
        }
    }
}

TEST(RoundTrip, AnyRegionAnyGenderAtLargeAllPass)
{
    for (const char* kind : {"national", "resident"}) {
        // No seed is given, so each run of the test checks numbers not tried before, in addition
        // to the fixed ones above.
        const CliRun generated = RunCli({"generate", "--count", "100000", "--kind", kind});
        const CliRun checked = RunCli({"check"}, generated.out);
        EXPECT_EQ(checked.exitStatus, AllValid);
        // The status alone would also be 0 for an empty input, so the rows are counted too.
        EXPECT_EQ(checked.OutLines().size(), 100000u);
    }
}
