// The column call, held to the companion's column mode: the same sheet,
// given to the library in pieces of every size, must give the rows that
// `varnolt-cli check --csv --column` reports, record for record.

#include "varnolt/varnolt.h"

#include "core/CsvReader.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#endif

namespace {

// A row as both sides are compared: "line:record:number:valid:reason:position:expected".
std::string Described(const varnolt_record& r)
{
    // A row whose reason is empty gets a blank valid field, not "false", so that it matches the
    // companion's report. Position 0 and a negative check digit mean there is none and give
    // blanks, while a check digit of 0 is a real one: position 10 with digit 0 ends the row in
    // ":10:0", position 0 with digit -1 ends it in "::".
    return std::to_string(r.line) + ':' + std::to_string(r.record) + ':' + r.number + ':'
        + (r.valid ? "true" : r.reason == VARNOLT_REASON_EMPTY ? "" : "false") + ':'
        + varnolt_reason_code(r.reason) + ':' + (r.position > 0 ? std::to_string(r.position) : "") + ':'
        + (r.expected_check_digit >= 0 ? std::to_string(r.expected_check_digit) : "");
}

// An aggregate with a base, so each entry of sheets starts with a braced part for NamedCase, and
// members left out at the end keep their defaults.
struct Sheet : testsupport::NamedCase {
    std::string text;
    std::string column; // a number or a name
    bool header = false;
    // Goes to both sides, as options.file_name to the library and as the end of the temporary
    // file's name to the companion, so that both see the same ending.
    std::string fileName = "sheet.csv";
};

// rows and fields grow together, one entry each per record, so the same index means the same
// record in both. status keeps the first result that was not VARNOLT_OK.
struct LibraryRead {
    int status = VARNOLT_OK;
    std::vector<std::string> rows;
    std::vector<std::string> fields; // the field texts, as the results point to them
    std::string report;              // the companion's CSV report, as the state wrote it
};

// Feeds the text in pieces of pieceSize bytes, with room for capacity records a call, and gathers
// all that comes out. pieceSize must be at least 1: an empty piece would never move the outer loop
// forward.
LibraryRead ReadInPieces(const Sheet& sheet, std::size_t pieceSize, std::size_t capacity,
                         const std::string& reportName = "-")
{
    varnolt_column_options options = VARNOLT_COLUMN_OPTIONS_INIT;
    // Digits alone mean a column number, anything else a heading to look for. The column must not
    // be empty, since that would pass as a number and std::stoul would throw.
    const bool byNumber = sheet.column.find_first_not_of("0123456789") == std::string::npos;
    options.column = byNumber ? std::stoul(sheet.column) : 0;
    options.name = byNumber ? nullptr : sheet.column.c_str();
    options.header = sheet.header ? 1 : 0;
    options.file_name = sheet.fileName.c_str();
    varnolt_columns* columns = nullptr;
    LibraryRead read;
    EXPECT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_OK);
    // Has to come before the first check: once the table has taken text, asking for a report gives
    // VARNOLT_BAD_OPTION.
    EXPECT_EQ(varnolt_columns_report(columns, 0, reportName.data(), reportName.size()), VARNOLT_OK);
    std::vector<varnolt_record> results(capacity);
    // Runs after every check and finish, before the next call fills results again, and copies
    // everything into strings, so nothing in read points into the table once it is freed. The
    // report is taken even when no record was written.
    const auto take = [&](std::size_t written) {
        std::size_t length = 0;
        const char* report = varnolt_columns_report_text(columns, &length);
        read.report.append(report, length);
        const char* texts = varnolt_columns_texts(columns, &length);
        for (std::size_t i = 0; i < written; ++i) {
            read.rows.push_back(Described(results[i]));
            // input_start counts from the start of the table's own texts, not from the piece just
            // given, so a field that began in an earlier piece can still be read whole.
            read.fields.emplace_back(texts + results[i].input_start, results[i].input_length);
        }
    };
    for (std::size_t at = 0; at < sheet.text.size() && read.status == VARNOLT_OK;) {
        // substr stops at the end of the text, so the last piece may be shorter; that is why at
        // moves on by the piece's real size.
        const std::string piece = sheet.text.substr(at, pieceSize);
        std::size_t used = 0;
        // A call can stop before the end of the piece when results has no more room. What it left
        // is offered again from used on, until the piece is spent or a status ends the read.
        while (used < piece.size() && read.status == VARNOLT_OK) {
            std::size_t consumed = 0, written = 0;
            read.status = varnolt_columns_check(columns, piece.data() + used, piece.size() - used, &consumed,
                                                results.data(), sizeof results[0], capacity, &written);
            take(written);
            used += consumed;
        }
        at += piece.size();
    }
    // A last row without a line break, or a quote that is never closed, can only be known to be
    // over here. After a failure finish is left out, so the status that stopped the table is the
    // one returned.
    if (read.status == VARNOLT_OK) {
        std::size_t written = 0;
        read.status = varnolt_columns_finish(columns, results.data(), sizeof results[0], capacity, &written);
        take(written);
    }
    varnolt_columns_free(columns);
    return read;
}

// The companion's CSV report of the sheet: each row's own fields, then
// file, line, record, number, valid, kind, category, region, gender,
// reason, position and expected check digit.
struct CompanionReport {
    std::string name; // the file's, as the report names it
    std::string text;
    std::vector<std::string> rows;
};

// Writes the sheet to a temporary file, runs the companion on it with its output sent to a second
// file, and turns that report into rows of the same form as Described gives.
CompanionReport CompanionRows(const Sheet& sheet)
{
    // Other test runs may share the folder.
    const std::string unique = std::to_string(std::random_device()()) + '-';
    // The sheet's file name stays last, so that an ending such as .TSV survives the random prefix.
    const std::string input = testing::TempDir() + unique + sheet.fileName;
    const std::string output = testing::TempDir() + unique + "companion-report.csv";
    // Binary mode keeps each CR and LF as the sheet has it. The unnamed stream closes at the end
    // of this statement, so the file is complete before the command reads it.
    std::ofstream(input, std::ios::binary) << sheet.text;
    const std::string command = std::string("\"") + VARNOLT_CLI_PATH + "\" check --csv --column \"" + sheet.column
        + '"' + (sheet.header ? " --header" : "") + " \"" + input + "\" > \"" + output + '"';
#ifdef _WIN32
    // cmd takes off the outermost quotes of a command that holds several,
    // and a narrow command would reach it in the ANSI code page, which
    // cannot spell a Chinese column name.
    const std::string quoted = '"' + command + '"';
    // The first call only measures. As the length is given, no ending null is counted, and the
    // string has exactly the room that the second call fills.
    std::wstring wide(static_cast<std::size_t>(
                          ::MultiByteToWideChar(CP_UTF8, 0, quoted.data(), static_cast<int>(quoted.size()), nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, quoted.data(), static_cast<int>(quoted.size()), wide.data(),
                          static_cast<int>(wide.size()));
    ::_wsystem(wide.c_str());
#else
    // The exit status is not looked at; a run that writes no report shows up as empty rows, which
    // the test asserts against.
    std::system(command.c_str());
#endif
    std::stringstream report;
    // The unnamed stream is closed again when this statement ends, before the files are removed,
    // which Windows would refuse for an open file.
    report << std::ifstream(output, std::ios::binary).rdbuf();
    std::remove(input.c_str());
    std::remove(output.c_str());

    CompanionReport companion{input, report.str(), {}};
    std::vector<std::string>& rows = companion.rows;
    idcard::CsvReader reader(',');
    reader.KeepFields(true);
    bool heading = true;
    const auto onRow = [&](const idcard::CsvRow& row) {
        // True for the first row only, which holds the report's headings: exchange returns the old
        // value and leaves false for all later rows.
        if (std::exchange(heading, false))
            return;
        const idcard::CsvFields& f = *row.Fields;
        const std::size_t n = f.Size();
        // Counted from the end, because the sheet's own fields come first and their number differs
        // from row to row. With two of them a row has 14 fields, and at(11), the line, is f[3],
        // after the two fields and the file.
        const auto at = [&](std::size_t fromEnd) { return std::string(f[n - fromEnd]); };
        rows.push_back(at(11) + ':' + at(10) + ':' + at(9) + ':' + at(8) + ':' + at(3) + ':' + at(2) + ':' + at(1));
    };
    reader.Feed(report.str(), onRow);
    reader.Finish(onRow);
    return companion;
}

// The second field alone fills VARNOLT_ROW_KEPT_LENGTH, so "x," takes the row past it. Must stay
// above sheets, which reads it while being initialised.
const std::string LongRow = "x," + std::string(VARNOLT_ROW_KEPT_LENGTH, 'y') + "\n";

// Sheets that name their column leave header false, as a name can only be found in a heading row;
// with a number, header tells whether the first row is a heading. In the byte order mark case the
// mark must not stick to the first heading, or "id" would not find "ID".
const Sheet sheets[] = {
    {{"QuotesAndLineBreaksInFields"},
     "姓名,身分證字號\r\n\"Lin, Mei\",A123456789\r\n\"a\r\nb\",\" a123456788 \"\r\n\"say \"\"hi\"\"\",A12345678\r\n",
     "身分證字號"},
    {{"LoneCrEndsEmptyCellsAndShortRows"},
     "A123456789,x\r\r,y\ronly\r  \rB123456780,z", "1"},
    {{"HeaderVariantChosenByAnotherVariant"}, "no\t身份證字號\n1\tA123456789\n2\t\n", "身分證字號", false, "range.TSV"},
    {{"HeaderByNumberAfterBlankRows"}, "\n\nid,name\nA123456789,x\nA12345678901234567890,y\n", "1", true},
    {{"ByteOrderMarkBeforeTheHeader"}, "\xEF\xBB\xBFID,n\nA123456789,1\n", "id"},
    {{"UnclosedQuoteTakesTheRest"}, "a,\"A123456789\nb,c\n", "2"},
    {{"RowOverTheLimit"}, "n,id\n" + LongRow + "y,A123456789\n", "id"},
    {{"FormulasGuardedInTheReport"}, "=1+1,A123456789,@x\n\"+a\",-12.5\n-A,\t=B\n", "2"},
    {{"LongCellIsCutAndAWrongLength"}, "n,id\ny," + std::string(100, 'A') + "\n", "2", true},
};

class Column : public testing::TestWithParam<Sheet> {};

// Checks in two steps: the sheet read in one piece against the companion, then every other cut
// against that whole read. The companion thus runs once per sheet.
TEST_P(Column, GivesTheCompanionsRowsHoweverItIsCut)
{
    const Sheet& sheet = GetParam();
    const CompanionReport companion = CompanionRows(sheet);
    // Without this, a companion that failed to run could agree with a library that found nothing.
    ASSERT_FALSE(companion.rows.empty());
    // One more than the size makes a single piece. The report names the file in each row, so the
    // library must be given the companion's path for the texts to be equal byte for byte.
    const LibraryRead whole = ReadInPieces(sheet, sheet.text.size() + 1, 64, companion.name);
    EXPECT_EQ(whole.status, VARNOLT_OK);
    EXPECT_EQ(whole.rows, companion.rows);
    EXPECT_EQ(whole.report, companion.text);
    // The piecewise reads below use the default name "-", so their reports need a whole read under
    // that name to compare with.
    const std::string wholeReport = ReadInPieces(sheet, sheet.text.size() + 1, 64).report;
    // A text of 20 bytes is read with 20 piece sizes and two capacities, 40 times in all. Beyond
    // 4096 bytes only single bytes are tried, the cut that splits every CR LF pair and every
    // multi-byte character.
    const std::size_t largest = sheet.text.size() > 4096 ? 1 : sheet.text.size();
    for (std::size_t pieceSize = 1; pieceSize <= largest; ++pieceSize) {
        for (const std::size_t capacity : {std::size_t{1}, std::size_t{3}}) {
            const LibraryRead pieces = ReadInPieces(sheet, pieceSize, capacity);
            // ASSERT ends the test at the first cut that differs, instead of repeating the failure
            // for each size after it.
            ASSERT_EQ(pieces.rows, whole.rows) << "pieces of " << pieceSize << ", room for " << capacity;
            ASSERT_EQ(pieces.fields, whole.fields) << "pieces of " << pieceSize << ", room for " << capacity;
            ASSERT_EQ(pieces.report, wholeReport) << "pieces of " << pieceSize << ", room for " << capacity;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ColumnCall, Column, testing::ValuesIn(sheets), testsupport::CaseName);

// What a page shows before the user picks a column: the header, the
// delimiter found, and the column that the name matching chose.
TEST(ColumnCall, TellsTheHeaderTheDelimiterAndTheChosenColumn)
{
    varnolt_column_options options = VARNOLT_COLUMN_OPTIONS_INIT;
    // Columns count from 1; 0 leaves the choice to name.
    options.column = 0;
    options.name = "身分證字號";
    options.file_name = "list.tsv";
    varnolt_columns* columns = nullptr;
    ASSERT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_OK);
    // No text has been given yet: the delimiter comes from the ending of file_name, while the
    // column stays 0 until the heading row has been read.
    EXPECT_EQ(varnolt_columns_delimiter(columns), '\t');
    EXPECT_EQ(varnolt_columns_column(columns), 0u);
    const std::string text = "姓名\t\"身分證\n字號\"\t身分證號\nx\t\tA123456789\n";
    varnolt_record results[4];
    std::size_t consumed = 0, written = 0;
    ASSERT_EQ(varnolt_columns_check(columns, text.data(), text.size(), &consumed, results, sizeof results[0], 4,
                                    &written),
              VARNOLT_OK);
    // The second heading has a line break inside the wanted name and is passed over; the third, a
    // variant of the name, is chosen.
    EXPECT_EQ(varnolt_columns_column(columns), 3u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < varnolt_columns_header_count(columns); ++i) {
        std::size_t length = 0;
        const char* name = varnolt_columns_header_name(columns, i, &length);
        names.emplace_back(name, length);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"姓名", "身分證\n字號", "身分證號"}));
    ASSERT_EQ(written, 1u);
    EXPECT_EQ(results[0].record, 2u);
    EXPECT_EQ(results[0].line, 3u);
    EXPECT_EQ(results[0].field_count, 3u);
    varnolt_columns_free(columns);
}

// A header that cannot give the column stops the table, and says why;
// its names stay readable so that the user can pick one.
TEST(ColumnCall, HeaderWithoutTheColumnStopsTheTable)
{
    struct Case {
        const char* text;
        const char* name;
        int status;
    };
    // In the first case no heading matches. In the second, two headings are variants of the wanted
    // name and neither equals it, so there is no ground to prefer one.
    const Case cases[] = {
        {"a,b\nA123456789,x\n", "id", VARNOLT_NO_SUCH_COLUMN},
        {"身分證號,身分證字號\n", "身分證統一編號", VARNOLT_AMBIGUOUS_COLUMN},
    };
    for (const Case& c : cases) {
        varnolt_column_options options = VARNOLT_COLUMN_OPTIONS_INIT;
        options.column = 0;
        options.name = c.name;
        varnolt_columns* columns = nullptr;
        ASSERT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_OK);
        varnolt_record result;
        std::size_t consumed = 0, written = 0;
        const std::string text = c.text;
        EXPECT_EQ(varnolt_columns_check(columns, text.data(), text.size(), &consumed, &result, sizeof result, 1,
                                        &written),
                  c.status);
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(varnolt_columns_header_count(columns), 2u);
        // The failure lasts: finish gives the heading's status again, not VARNOLT_OK.
        EXPECT_EQ(varnolt_columns_finish(columns, &result, sizeof result, 1, &written), c.status) << c.name;
        varnolt_columns_free(columns);
    }
}

TEST(ColumnCall, MisusesGetTheirStatus)
{
    varnolt_column_options options = VARNOLT_COLUMN_OPTIONS_INIT;
    // Starts as a pointer that is not null, and is never followed, so that the null seen below
    // proves that new cleared it on failure.
    varnolt_columns* columns = reinterpret_cast<varnolt_columns*>(&options);
    EXPECT_EQ(varnolt_columns_new(nullptr, &columns), VARNOLT_NULL_OPTIONS);
    EXPECT_EQ(columns, nullptr);
    EXPECT_EQ(varnolt_columns_new(&options, nullptr), VARNOLT_NULL_OUTPUT);
    options.struct_size = offsetof(varnolt_column_options, type) - 1;
    EXPECT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_BAD_STRUCT_SIZE);
    options = VARNOLT_COLUMN_OPTIONS_INIT;
    options.column = 0;
    EXPECT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_NO_SUCH_COLUMN);
    options.name = "";
    EXPECT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_NO_SUCH_COLUMN);

    varnolt_record result;
    // Both start at 1, so that the zeros below show that a refused call still sets its outputs.
    std::size_t consumed = 1, written = 1;
    EXPECT_EQ(varnolt_columns_check(nullptr, "a", 1, &consumed, &result, sizeof result, 1, &written),
              VARNOLT_NULL_LINES);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(written, 0u);
    // The table is null here as well, so this fixes the order of the checks: the record size is
    // judged before the table. The finish call below does the same for a capacity of 0.
    EXPECT_EQ(varnolt_columns_check(nullptr, "a", 1, &consumed, &result, offsetof(varnolt_record, type) - 1, 1, &written),
              VARNOLT_BAD_STRUCT_SIZE);
    EXPECT_EQ(varnolt_columns_finish(nullptr, &result, sizeof result, 0, &written), VARNOLT_BUFFER_TOO_SMALL);
    EXPECT_EQ(varnolt_columns_header_name(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(varnolt_columns_column(nullptr), 0u);
    EXPECT_EQ(varnolt_columns_report(nullptr, 0, "-", 1), VARNOLT_NULL_LINES);
    varnolt_columns_free(nullptr);

    // The report is asked for before the table, with the flags it knows.
    options = VARNOLT_COLUMN_OPTIONS_INIT;
    ASSERT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_OK);
    EXPECT_EQ(varnolt_columns_report(columns, VARNOLT_FORMAT_INPUT_SHOWN, "-", 1), VARNOLT_BAD_OPTION);
    EXPECT_EQ(varnolt_columns_report(columns, 0, nullptr, 1), VARNOLT_NULL_TEXT);
    ASSERT_EQ(varnolt_columns_check(columns, "a\n", 2, &consumed, &result, sizeof result, 1, &written), VARNOLT_OK);
    EXPECT_EQ(varnolt_columns_report(columns, 0, "-", 1), VARNOLT_BAD_OPTION);
    std::size_t length = 1;
    // Both requests for a report failed, so there is none, yet the result is an empty string and
    // not null. ReadInPieces relies on a pointer it can append from without a check.
    EXPECT_STREQ(varnolt_columns_report_text(columns, &length), "");
    EXPECT_EQ(length, 0u);
    varnolt_columns_free(columns);
}

} // namespace
