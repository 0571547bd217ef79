// check's work on one input, in process: the reports of a spreadsheet's
// column, the report options, the encodings as whole files, and the notes
// and errors beside the report.

#include "cli/CheckCommand.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace idcard::cli;

namespace {

struct Checked {
    std::string out;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    ExitStatus status = ExitTrouble;
    CheckTally tally;
};

// Checks the inputs, each a name and its bytes, read in pieces of the
// given size.
Checked Check(const CheckOptions& options, const std::vector<std::pair<std::string, std::string>>& inputs,
              std::size_t pieceSize = 4096)
{
    Checked result;
    OutputBuffer output([&result](std::string_view block) { result.out += block; });
    Checker checker(options, inputs.size() > 1, output,
                    [&result](std::string_view message) { result.errors.emplace_back(message); },
                    [&result](std::string_view message) { result.notes.emplace_back(message); });
    for (const auto& [name, bytes] : inputs) {
        std::size_t at = 0;
        checker.CheckInput(name, [&](char* buffer, std::size_t room) -> std::ptrdiff_t {
            const std::size_t piece = std::min({room, pieceSize, bytes.size() - at});
            std::copy_n(bytes.data() + at, piece, buffer);
            at += piece;
            return static_cast<std::ptrdiff_t>(piece);
        });
    }
    output.Flush();
    result.status = checker.Status();
    result.tally = checker.Tally();
    return result;
}

CheckOptions ColumnOptions(ReportFormat format, ColumnChoice column, bool header = false)
{
    CheckOptions options;
    options.Format = format;
    options.Column = std::move(column);
    options.Header = header;
    return options;
}

const std::string spreadsheet = "name,id,note\r\n"
                                "\"Lin, Mei\",A123456789,ok\r\n"
                                "\"Chen\r\nWei\",A123456788,\"said \"\"hi\"\"\"\r\n"
                                "short\r\n"
                                "\r\n"
                                "Wang,,empty\r\n"
                                "Hsu,Ｂ９７００００００９,wide,extra\r\n";

} // namespace

// The row's own line, the header never judged, a short row its own
// reason, an empty field and an empty line skipped.
TEST(CheckColumns, TextReportsTheChosenFieldOnTheRowsOwnLine)
{
    const Checked run = Check(ColumnOptions(ReportFormat::Text, {0, "id"}), {{"-", spreadsheet}});
    EXPECT_EQ(run.status, ExitSomeInvalid);
    EXPECT_EQ(run.out, "     2  A123456789  A123456789  valid    台北市(A)  male    national ID\n"
                       "     3  A123456788  -           invalid  台北市(A)  male    national ID: wrong check digit, expected 9\n"
                       "     5              -           invalid  -          -       row too short for column 'id'\n"
                       "     8  Ｂ９７００００００９  B970000009  valid    台中市(B)  female  resident certificate, "
                       "national without household registration\n");
    EXPECT_EQ(run.tally.Blank, 2u);
    EXPECT_EQ(run.tally.RowsTooShort, 1u);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_TRUE(run.notes.empty());
}

// Each row's own fields as read, padded to the header's width, then
// check's columns, then the fields beyond the width: a spreadsheet filters
// on check's columns, which never move. Every row is there, an empty one
// included, numbered as the spreadsheet numbers it.
TEST(CheckColumns, CsvCarriesTheWholeRow)
{
    const Checked run = Check(ColumnOptions(ReportFormat::Csv, {2, ""}, true), {{"list.csv", spreadsheet}});
    EXPECT_EQ(run.out,
              "name,id,note,file,line,record,number,valid,kind,category,region,gender,reason,position,"
              "expected_check_digit\n"
              "\"Lin, Mei\",A123456789,ok,list.csv,2,2,A123456789,true,national_id,,台北市(A),male,,,9\n"
              "\"Chen\r\nWei\",A123456788,\"said \"\"hi\"\"\",list.csv,3,3,,false,national_id,,台北市(A),male,"
              "wrong_check_digit,10,9\n"
              "short,,,list.csv,5,4,,false,,,,,row_too_short,,\n"
              ",,,list.csv,6,5,,,,,,,empty,,\n"
              "Wang,,empty,list.csv,7,6,,,,,,,empty,,\n"
              "Hsu,Ｂ９７００００００９,wide,list.csv,8,7,B970000009,true,resident_certificate,"
              "national_without_household_registration,台中市(B),female,,,9,extra\n");
    EXPECT_EQ(SummaryText(run.tally, ColumnOptions(ReportFormat::Csv, {2, ""}, true)),
              "6 rows read: 2 valid, 2 invalid, 2 empty\n  wrong_check_digit: 1\n  row_too_short: 1\n");
}

// Without a header the first row is checked too, and sets the width.
TEST(CheckColumns, WithoutHeaderEveryRowIsChecked)
{
    const Checked run = Check(ColumnOptions(ReportFormat::Csv, {1, ""}), {{"-", "A123456789,x\nB,y,z\n"}});
    EXPECT_EQ(run.out, ",,file,line,record,number,valid,kind,category,region,gender,reason,position,"
                       "expected_check_digit\n"
                       "A123456789,x,-,1,1,A123456789,true,national_id,,台北市(A),male,,,9\n"
                       "B,y,-,2,2,,false,,,,,wrong_length,,,z\n");
}

TEST(CheckColumns, HeaderNameMatchesInOtherCapitalsWhenOnlyOneDoes)
{
    const Checked run = Check(ColumnOptions(ReportFormat::Json, {0, "ID"}), {{"-", "Name, id \nx,A123456789\n"}});
    EXPECT_EQ(run.status, ExitAllValid);
    EXPECT_NE(run.out.find(R"("line":2,"input":"A123456789")"), std::string::npos) << run.out;
}

// The other inputs are still checked, and the message lists the header.
TEST(CheckColumns, NameNotInTheHeaderIsTroubleNamingItsFields)
{
    const Checked run = Check(ColumnOptions(ReportFormat::Text, {0, "id"}),
                              {{"a.csv", "name,number\nx,A123456789\n"}, {"b.csv", "id\nA123456789\n"}});
    EXPECT_EQ(run.status, ExitTrouble);
    EXPECT_EQ(run.errors, std::vector<std::string>{"cannot check 'a.csv': it has no column 'id'; its header has "
                                                   "'name', 'number'"});
    EXPECT_EQ(run.out, "b.csv:2  A123456789  A123456789  valid    台北市(A)  male    national ID\n");
}

namespace {

struct HeaderCase : testsupport::NamedCase {
    std::string column;
    std::string header;
    std::string error;   // empty when the column is found
    std::string checked; // the field then checked
};

const HeaderCase headerCases[] = {
    {"NameTwiceIsAmbiguous", "id", "id,name,id", "cannot check 'a.csv': its header has 2 columns named 'id', "
     "columns 1 and 3; choose one by its number, as --column 1", ""},
    {"NameTwiceInOtherCapitalsIsAmbiguous", "id", "ID,name,Id", "cannot check 'a.csv': its header has 2 columns "
     "named 'id', columns 1 and 3; choose one by its number, as --column 1", ""},
    {"ExactNameWinsOverOtherCapitals", "id", "ID,name,id", "", "3"},
    {"IdCardHeadingsAreOneName", "身分證字號", "姓名,身份證字號", "", "2"},
    {"IdCardHeadingsEachMatch", "身分證統一編號", "身分證號,姓名", "", "1"},
    {"TwoIdCardHeadingsAreAmbiguous", "身分證號", "身分證字號,身份證字號", "cannot check 'a.csv': its header has 2 "
     "columns named '身分證號', columns 1 and 2; choose one by its number, as --column 1", ""},
    {"MissingNameInAHeaderNotUtf8SuggestsBig5", "身分證字號", "\xA9\x6D\xA6\x57,\xA8\xAD\xA4\xC0",
     "cannot check 'a.csv': it has no column '身分證字號'; its header has '\\xA9m\\xA6W', '\\xA8\\xAD\\xA4\\xC0'; "
     "the header is not UTF-8: if the file comes from an older Traditional-Chinese Windows, try --encoding big5", ""},
};

class CheckHeader : public testing::TestWithParam<HeaderCase> {};

} // namespace

TEST_P(CheckHeader, NamedColumnIsFoundOnceOrRefused)
{
    const HeaderCase& c = GetParam();
    const Checked run = Check(ColumnOptions(ReportFormat::Json, {0, c.column}), {{"a.csv", c.header + "\n1,2,3\n"}});
    if (!c.error.empty()) {
        EXPECT_EQ(run.status, ExitTrouble);
        EXPECT_EQ(run.errors, std::vector<std::string>{c.error});
        EXPECT_EQ(run.out, "");
        return;
    }
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    EXPECT_NE(run.out.find("\"input\":\"" + c.checked + "\""), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Headers, CheckHeader, testing::ValuesIn(headerCases), testsupport::CaseName);

// The CSV report has one heading: an input under another header would put
// its rows under the wrong names, so it is refused, and the rest checked.
TEST(CheckColumns, CsvOfSeveralInputsHasOneHeading)
{
    const Checked run = Check(ColumnOptions(ReportFormat::Csv, {0, "id"}),
                              {{"a.csv", "id,name\nA123456789,x\n"},
                               {"b.csv", "name,id\ny,A123456789\n"},
                               {"c.csv", "id,name\nB970000009,z\n"}});
    EXPECT_EQ(run.status, ExitTrouble);
    EXPECT_EQ(run.errors, std::vector<std::string>{"cannot check 'b.csv': its header differs from that of 'a.csv', "
                                                   "and a CSV report has one heading row; check it on its own"});
    EXPECT_EQ(run.out, "id,name,file,line,record,number,valid,kind,category,region,gender,reason,position,"
                       "expected_check_digit\n"
                       "A123456789,x,a.csv,2,2,A123456789,true,national_id,,台北市(A),male,,,9\n"
                       "B970000009,z,c.csv,2,2,B970000009,true,resident_certificate,"
                       "national_without_household_registration,台中市(B),female,,,9\n");
}

// A row is carried whole or not at all: one too long to keep is its own
// failure, with a note that names the limit; a header that long is an
// error, since the columns cannot be named.
TEST(CheckColumns, RowOverTheLimitIsAReasonAndHeaderOverItAnError)
{
    const std::string huge(idcard::CsvReader::KeptRowLength, 'x');
    const Checked row = Check(ColumnOptions(ReportFormat::Csv, {1, ""}, true),
                              {{"a.csv", "id,note\nA123456789," + huge + "\nA123456789,ok\n"}});
    EXPECT_EQ(row.status, ExitSomeInvalid);
    EXPECT_EQ(row.notes, std::vector<std::string>{"'a.csv' line 2: a row longer than 1048576 bytes is more than the "
                                                  "CSV report carries; its fields are left out and its reason is "
                                                  "row_too_long"});
    EXPECT_NE(row.out.find("\n,,a.csv,2,2,,false,,,,,row_too_long,,\nA123456789,ok,a.csv,3,3,"), std::string::npos);
    EXPECT_EQ(row.tally.RowsTooLong, 1u);

    const Checked header = Check(ColumnOptions(ReportFormat::Text, {0, "id"}), {{"a.csv", huge + ",id\n"}});
    EXPECT_EQ(header.status, ExitTrouble);
    EXPECT_EQ(header.errors, std::vector<std::string>{"cannot check 'a.csv': its header row is longer than 1048576 "
                                                      "bytes, the most a header may hold"});
}

TEST(CheckColumns, TsvFileIsTabSeparatedWithoutAsking)
{
    const Checked run = Check(ColumnOptions(ReportFormat::Json, {2, ""}), {{"list.TSV", "a, b\tA123456789\n"}});
    EXPECT_EQ(run.status, ExitAllValid);
    EXPECT_NE(run.out.find(R"("input":"A123456789")"), std::string::npos) << run.out;
}

TEST(CheckColumns, QuoteLeftOpenIsNoted)
{
    const Checked run = Check(ColumnOptions(ReportFormat::Text, {1, ""}), {{"-", "A123456789\n\"B\nA123456789\n"}});
    EXPECT_EQ(run.notes, std::vector<std::string>{"standard input line 2: a quote opens a field that never closes, "
                                                  "so the rest of the input was read as that field"});
    EXPECT_EQ(run.tally.Valid + run.tally.Invalid, 2u);
}

// In every format, with the exit status of the whole check.
TEST(CheckOptions, InvalidOnlyReportsOnlyTheFailures)
{
    for (const ReportFormat format : {ReportFormat::Text, ReportFormat::Json, ReportFormat::Csv}) {
        CheckOptions options;
        options.Format = format;
        options.InvalidOnly = true;
        const Checked run = Check(options, {{"-", "A123456789\nA123456788\nB970000009\n"}});
        EXPECT_EQ(run.status, ExitSomeInvalid);
        const std::size_t heading = format == ReportFormat::Csv ? 1 : 0;
        EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(run.out, '\n')), 1 + heading) << run.out;
        EXPECT_NE(run.out.find("A123456788"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("A123456789"), std::string::npos) << run.out;
    }
}

TEST(CheckOptions, SummaryCountsVerdictsBlanksAndEachReason)
{
    CheckOptions options;
    const Checked run = Check(options, {{"-", "A123456789\n\nA123456788\nA12\nB\n \nA123456787\n"}});
    EXPECT_EQ(SummaryText(run.tally, options), "7 lines read: 1 valid, 4 invalid, 2 blank skipped\n"
                                             "  wrong_length: 2\n"
                                             "  wrong_check_digit: 2\n");
}

// A number typed twice, in any of its forms, points at its first line in
// every report, and the summary counts the repeats of each input.
TEST(CheckOptions, DuplicatesNameTheLineOfTheFirst)
{
    CheckOptions options;
    options.Duplicates = true;
    const std::string list = "A123456789\nB970000009\nａ１２３４５６７８９\nA123456788\n A123456789\n";
    const Checked text = Check(options, {{"-", list}});
    EXPECT_EQ(text.status, ExitSomeInvalid);
    EXPECT_NE(text.out.find("     3  ａ１２３４５６７８９  A123456789  valid    台北市(A)  male    national ID, "
                            "duplicate of line 1\n     4"),
              std::string::npos)
        << text.out;
    EXPECT_TRUE(text.out.ends_with("     5  A123456789  A123456789  valid    台北市(A)  male    national ID, "
                                   "duplicate of line 1\n"))
        << text.out;
    EXPECT_EQ(SummaryText(text.tally, options), "5 lines read: 4 valid, 1 invalid, 0 blank skipped\n"
                                                "  wrong_check_digit: 1\n"
                                                "2 numbers seen before in the same input\n");

    options.Format = ReportFormat::Json;
    const Checked json = Check(options, {{"a.txt", list}, {"b.txt", list}});
    std::vector<std::string> firsts;
    const std::string key = "\"duplicate_of_line\":";
    for (std::size_t at = 0; (at = json.out.find(key, at)) != std::string::npos;) {
        at += key.size();
        firsts.push_back(json.out.substr(at, json.out.find('}', at) - at));
    }
    EXPECT_EQ(firsts, (std::vector<std::string>{"null", "null", "1", "null", "1", "null", "null", "1", "null", "1"}));
}

// The same text saved by Notepad as "Unicode", and by an older
// Traditional-Chinese Windows, gets the verdicts of its UTF-8 form, in
// pieces of any size.
TEST(CheckEncodings, EveryReadingGivesTheVerdictsOfUtf8)
{
    const std::string utf8 = "台北,Ａ１２３４５６７８９\r\n\u3000A123456788,x\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : std::u16string(u"台北,Ａ１２３４５６７８９\r\n\u3000A123456788,x\r\n"))
        utf16 += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    const std::string big5 = "\xA5\x78\xA5\x5F,\xA2\xCF\xA2\xB0\xA2\xB1\xA2\xB2\xA2\xB3\xA2\xB4\xA2\xB5\xA2\xB6"
                             "\xA2\xB7\xA2\xB8\r\n\xA1\x40" "A123456788,x\r\n";
    CheckOptions options = ColumnOptions(ReportFormat::Csv, {1, ""});
    const Checked expected = Check(options, {{"-", utf8}});
    ASSERT_EQ(expected.status, ExitSomeInvalid);
    for (std::size_t pieceSize : {1, 3, 4096}) {
        EXPECT_EQ(Check(options, {{"-", utf16}}, pieceSize).out, expected.out) << pieceSize;
        options.Encoding = InputEncoding::Big5;
        EXPECT_EQ(Check(options, {{"-", big5}}, pieceSize).out, expected.out) << pieceSize;
        options.Encoding = InputEncoding::Utf8;
    }
}

// Big5 read as UTF-8: every line still gets its verdict, and the file one
// note.
TEST(CheckEncodings, TextNotUtf8IsNotedOncePerInput)
{
    const std::string big5 = "\xA2\xCF\xA2\xB0\n\xA5\x78\n" "A123456789\n";
    const Checked run = Check(CheckOptions{}, {{"a.txt", big5}, {"b.txt", big5}});
    EXPECT_EQ(run.status, ExitSomeInvalid);
    EXPECT_EQ(run.tally.Valid + run.tally.Invalid, 6u);
    const std::string advice = " is not UTF-8; if the file comes from an older Traditional-Chinese Windows, "
                               "try --encoding big5";
    EXPECT_EQ(run.notes, (std::vector<std::string>{"'a.txt' line 1" + advice, "'b.txt' line 1" + advice}));
}

// Wide characters take two columns, so the verdicts line up.
TEST(CheckReport, TextPadsByDisplayWidth)
{
    const Checked run = Check(CheckOptions{}, {{"-", "台1234\nA12\n"}});
    EXPECT_EQ(run.out, "     1  台1234      -           invalid  -          -       wrong length, not 10 characters\n"
                       "     2  A12         -           invalid  -          -       wrong length, not 10 characters\n");
}

// The text report counts its line numbers up as text: they must read as
// numbers written afresh where the count carries into another digit,
// after a blank line and in the next input.
TEST(CheckReport, LineNumbersCarryIntoNewDigitsAndResumeAfterGaps)
{
    std::string list;
    std::vector<int> numbered;
    for (int line = 1; line <= 1010; ++line) {
        const bool blank = line == 99 || line == 500;
        list += blank ? "\n" : "A123456789\n";
        if (!blank)
            numbered.push_back(line);
    }
    // What stands before the input on each line of a report.
    const auto places = [](const std::string& report) {
        std::vector<std::string> found;
        for (std::size_t at = 0; at < report.size(); at = report.find('\n', at) + 1)
            found.push_back(report.substr(at, report.find("  A123456789", at) - at));
        return found;
    };
    std::vector<std::string> alone;
    std::vector<std::string> named;
    for (const int line : numbered) {
        const std::string number = std::to_string(line);
        alone.push_back(std::string(6 - number.size(), ' ') + number);
    }
    for (const std::string name : {"a", "b"}) {
        for (const int line : numbered)
            named.push_back(name + ':' + std::to_string(line));
    }
    EXPECT_EQ(places(Check(CheckOptions{}, {{"-", list}}).out), alone);
    EXPECT_EQ(places(Check(CheckOptions{}, {{"a", list}, {"b", list}}).out), named);
}
