// The companion's CSV and JSON reports, written a second way: a list's
// results from the library's list call, each formatted by the library's
// report call, must be the companion's report byte for byte, so that every
// front end that formats through the library writes the companion's
// bytes.

#include "CliProcess.h"

#include "varnolt/varnolt.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// A list with a line of every kind a report must carry: valid numbers in
// their typed forms, each fault, fields to quote and to guard, characters
// to escape, lines cut at the kept length, and for a check by type,
// business numbers and texts of other types or none.
const std::string List = "A123456789\n"
                         "  a123456789\t\n"
                         "\n"
                         "A123456780\n"
                         "1123456789\n"
                         "A323456789\n"
                         "A12345x789\n"
                         "A12345678\n"
                         "\xEF\xBD\x86\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96\xEF"
                         "\xBC\x97\xEF\xBC\x98\xEF\xBC\x96\n"
                         "=1+2\n"
                         "-A123456789\n"
                         "A123456789,\"x\"\n"
                         "back\\slash\x01\xFF\n"
                         "A1234\xE2\x80\x8B" "56789\r\n"
                         + std::string(70, 'y') + "\n"
                         + std::string(30, 'z') + std::string(20, '\xE5') + "\n"
                         "04595252\n"
                         "04595257\n"
                         "04595258\n"
                         "A4595257\n"
                         "4595257\n"
                         "/AB+-.12\n"
                         "830000199001010011\n"
                         "C123456789";

// A result's kept text in the list; a 32-bit size_t holds any offset of it.
std::string_view KeptText(const varnolt_line& line)
{
    return std::string_view(List).substr(static_cast<size_t>(line.input_start), line.input_length);
}

// The list through the library: each non-blank line's result, formatted.
std::string LibraryReport(int format, unsigned flags, int type, std::string_view file)
{
    std::string report;
    std::vector<char> buffer(16);
    const auto append = [&](const varnolt_line& line, std::string_view input) {
        size_t needed = 0;
        int status = varnolt_format_line(format, flags, &line, file.data(), file.size(), input.data(), input.size(),
                                         buffer.data(), buffer.size(), &needed);
        if (status == VARNOLT_BUFFER_TOO_SMALL) {
            buffer.resize(needed + 1);
            status = varnolt_format_line(format, flags, &line, file.data(), file.size(), input.data(), input.size(),
                                         buffer.data(), buffer.size(), &needed);
        }
        ASSERT_EQ(status, VARNOLT_OK) << varnolt_status_name(status);
        report.append(buffer.data(), needed);
    };
    size_t needed = 0;
    // No buffer at all asks for the size, even of JSON's empty heading.
    EXPECT_EQ(varnolt_format_heading_with(format, flags, nullptr, 0, &needed), VARNOLT_BUFFER_TOO_SMALL);
    std::vector<char> heading(needed + 1);
    EXPECT_EQ(varnolt_format_heading_with(format, flags, heading.data(), heading.size(), &needed), VARNOLT_OK);
    report.append(heading.data(), needed);

    varnolt_lines* lines = varnolt_lines_new();
    EXPECT_EQ(varnolt_lines_set_type(lines, type), VARNOLT_OK);
    varnolt_line results[64];
    size_t consumed = 0;
    size_t written = 0;
    EXPECT_EQ(varnolt_lines_check(lines, List.data(), List.size(), &consumed, results, sizeof results[0], 64, &written),
              VARNOLT_OK);
    EXPECT_EQ(consumed, List.size());
    for (size_t i = 0; i < written; ++i)
        append(results[i], KeptText(results[i]));
    EXPECT_EQ(varnolt_lines_finish(lines, results, sizeof results[0], 64, &written), VARNOLT_OK);
    for (size_t i = 0; i < written; ++i) {
        size_t length = 0;
        const char* carried = varnolt_lines_carried(lines, &length);
        append(results[i], carried != nullptr ? std::string_view(carried, length)
                                              : KeptText(results[i]));
    }
    varnolt_lines_free(lines);
    return report;
}

TEST(ReportFormat, TheLibraryWritesTheCompanionsReportsByteForByte)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int format;
        unsigned flags;
        int type = VARNOLT_CHECK_TYPE_ID;
    };
    const Case cases[] = {
        {"csv", {"--csv"}, VARNOLT_FORMAT_CSV, 0},
        {"csv without the formula guard", {"--csv", "--no-formula-guard"}, VARNOLT_FORMAT_CSV,
         VARNOLT_FORMAT_NO_FORMULA_GUARD},
        {"json", {"--json"}, VARNOLT_FORMAT_JSON, 0},
        {"csv by each line's type", {"--csv", "--type", "auto"}, VARNOLT_FORMAT_CSV, VARNOLT_FORMAT_TYPE,
         VARNOLT_CHECK_TYPE_AUTO},
        {"json by each line's type", {"--json", "--type", "auto"}, VARNOLT_FORMAT_JSON, VARNOLT_FORMAT_TYPE,
         VARNOLT_CHECK_TYPE_AUTO},
        {"json of business numbers", {"--json", "--type", "ubn"}, VARNOLT_FORMAT_JSON, VARNOLT_FORMAT_TYPE,
         VARNOLT_CHECK_TYPE_BUSINESS},
    };
#ifdef _WIN32
    // Windows allows no quote and no control character in a file's name.
    const std::string file = "list, one.txt";
#else
    const std::string file = "list, \"one\"\x01.txt";
#endif
    WriteTempFile(file, List);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> fromStdin = {"check"};
        fromStdin.insert(fromStdin.end(), c.options.begin(), c.options.end());
        std::vector<std::string> fromFile = fromStdin;
        fromFile.push_back(file);
        EXPECT_EQ(LibraryReport(c.format, c.flags, c.type, "-"), RunCli(fromStdin, List).out);
        EXPECT_EQ(LibraryReport(c.format, c.flags, c.type, file), RunCli(fromFile).out);
    }
}

} // namespace
