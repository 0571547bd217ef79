// A spreadsheet's CSV through check --csv --column and back: the program
// is run as a shell runs it, and its output read with a CSV reader of the
// test's own, so that every field of the sheet can be compared with what
// came back.

#include "CliProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// Records as RFC 4180 writes them, each ending in LF; fails the test on
// anything else.
std::vector<Fields> ReadCsv(std::string_view text)
{
    std::vector<Fields> records;
    Fields fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                fields.back() += text[++i];
            else
                quoted = false;
        } else if (c == '"') {
            EXPECT_TRUE(fields.back().empty()) << "a quote inside an unquoted field, at byte " << i;
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            records.push_back(fields);
            fields = Fields(1);
        } else {
            EXPECT_NE(c, '\r') << "a CR outside quotes, at byte " << i;
            fields.back() += c;
        }
    }
    EXPECT_FALSE(quoted);
    EXPECT_EQ(fields, Fields(1)) << "the last record has no line end";
    return records;
}

// A sheet as a clerk keeps one: notes with line breaks, tabs, quotes and
// backslashes, an empty ID, a formula, rows short and long, and the line
// ends of three systems.
struct SheetRow {
    Fields fields;
    std::string_view lineEnd;
};

const std::vector<SheetRow> sheet = {
    {{"name", "id", "note"}, "\r\n"},
    {{"Lin, Mei", "A123456789", "a\nb\tc"}, "\r\n"},
    {{"Chen", "A123456788", "say \"hi\" \\ C:\\temp\\"}, "\n"},
    {{"Wang", "", "no id"}, "\r"},
    {{"Hsu", "ａ１２３４５６７８９", "two\r\nlines"}, "\r"},
    {{"Kao", "B970000009", "=HYPERLINK(\"http://127.0.0.1/\",\"x\")", "extra", ""}, "\r\n"},
    {{"Short"}, "\n"},
    {{"Tsai", " A123456789 ", "-3.5", "@x"}, ""},
};

std::string SheetText()
{
    std::string text;
    for (const SheetRow& row : sheet) {
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            text += i == 0 ? "" : ",";
            const std::string& field = row.fields[i];
            if (field.find_first_of(",\"\r\n") == std::string::npos) {
                text += field;
                continue;
            }
            text += '"';
            for (const char c : field)
                text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        text += row.lineEnd;
    }
    return text;
}

// check's columns after the header's three, then a row's further fields.
constexpr std::size_t Width = 3;
constexpr std::size_t Ours = 12;

} // namespace

TEST(CsvRoundTrip, EveryFieldComesBackWithCheckColumnsInPlace)
{
    const std::string file = WriteTempFile("sheet.csv", SheetText());
    const CliRun run = RunCli({"check", "--csv", "--column", "id", "--no-formula-guard", file});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<Fields> records = ReadCsv(run.out);
    ASSERT_EQ(records.size(), sheet.size()) << run.out;
    EXPECT_EQ(records[0], (Fields{"name", "id", "note", "file", "line", "record", "number", "valid", "kind",
                                  "category", "region", "gender", "reason", "position", "expected_check_digit"}));

    // The line each row starts on, and its reason and verdict.
    const std::vector<Fields> ours = {
        {"2", "2", "A123456789", "true", ""},
        {"4", "3", "", "false", "wrong_check_digit"},
        {"5", "4", "", "", "empty"},
        {"6", "5", "A123456789", "true", ""},
        {"8", "6", "B970000009", "true", ""},
        {"9", "7", "", "false", "row_too_short"},
        {"10", "8", "A123456789", "true", ""},
    };
    for (std::size_t r = 1; r < sheet.size(); ++r) {
        const Fields& original = sheet[r].fields;
        const Fields& record = records[r];
        ASSERT_EQ(record.size(), Width + Ours + (original.size() > Width ? original.size() - Width : 0)) << r;
        Fields back(record.begin(), record.begin() + Width);
        back.insert(back.end(), record.begin() + Width + Ours, record.end());
        Fields padded = original;
        padded.resize(std::max(original.size(), Width));
        EXPECT_EQ(back, padded) << "row " << r;
        const Fields expected = ours[r - 1];
        EXPECT_EQ((Fields{record[Width], record[Width + 1], record[Width + 2], record[Width + 3],
                          record[Width + 4], record[Width + 9]}),
                  (Fields{file, expected[0], expected[1], expected[2], expected[3], expected[4]}))
            << "row " << r;
    }
}

// By default a spreadsheet is kept from running a cell: the guard's ' is
// the one change, and a signed number stays a number.
TEST(CsvRoundTrip, GuardChangesOnlyTheCellsThatWouldRun)
{
    const std::string file = WriteTempFile("sheet.csv", SheetText());
    const std::vector<Fields> exact = ReadCsv(RunCli({"check", "--csv", "--column", "id", "--no-formula-guard", file}).out);
    const std::vector<Fields> guarded = ReadCsv(RunCli({"check", "--csv", "--column", "id", file}).out);
    ASSERT_EQ(guarded.size(), exact.size());
    std::vector<std::string> changed;
    for (std::size_t r = 0; r < exact.size(); ++r) {
        ASSERT_EQ(guarded[r].size(), exact[r].size());
        for (std::size_t i = 0; i < exact[r].size(); ++i) {
            if (guarded[r][i] != exact[r][i]) {
                EXPECT_EQ(guarded[r][i], "'" + exact[r][i]);
                changed.push_back(exact[r][i]);
            }
        }
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"=HYPERLINK(\"http://127.0.0.1/\",\"x\")", "@x"}));
}
