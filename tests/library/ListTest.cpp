// The list call and the region list, as a program in another language
// meets them: a list's results must not depend on how the list was cut
// into pieces, and the record layout must be the one the header names.

#include "varnolt/varnolt.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// --- the record's layout ---------------------------------------------------

TEST(ListLayout, IsTheOneTheHeaderNames)
{
    // The name is there for the failure message, where a bare pair of offsets would not say which
    // member moved.
    struct Field {
        std::size_t offset;
        std::size_t expected;
        const char* name;
    };
    // The offsets are literal numbers, so a member that is reordered or widened fails here.
    // input_length at 16 and valid at 20, for example, leave the length four bytes.
    const Field fields[] = {
        {offsetof(varnolt_line, line), 0, "line"},
        {offsetof(varnolt_line, input_start), 8, "input_start"},
        {offsetof(varnolt_line, input_length), 16, "input_length"},
        {offsetof(varnolt_line, valid), 20, "valid"},
        {offsetof(varnolt_line, reason), 21, "reason"},
        {offsetof(varnolt_line, position), 22, "position"},
        {offsetof(varnolt_line, kind), 23, "kind"},
        {offsetof(varnolt_line, category), 24, "category"},
        {offsetof(varnolt_line, gender), 25, "gender"},
        {offsetof(varnolt_line, expected_check_digit), 26, "expected_check_digit"},
        {offsetof(varnolt_line, region_letter), 27, "region_letter"},
        {offsetof(varnolt_line, cut), 28, "cut"},
        {offsetof(varnolt_line, number), 29, "number"},
    };
    for (const Field& field : fields)
        EXPECT_EQ(field.offset, field.expected) << field.name;
    // The offsets say nothing of what follows the last one checked; the size catches a record that
    // grew or was padded at its end.
    EXPECT_EQ(sizeof(varnolt_line), std::size_t{VARNOLT_LINE_SIZE});
}

// --- the regions -----------------------------------------------------------

TEST(Regions, ComeInTheWindowsOrderWithTheNamesAReadingGives)
{
    // An assertion, because the loop and the alphabet at the end make sense only for 26 regions.
    ASSERT_EQ(varnolt_region_count(), 26u);
    std::string letters;
    for (std::size_t i = 0; i < varnolt_region_count(); ++i) {
        // Set up afresh in each pass, so that a name left from the region before cannot pass for
        // this one's.
        varnolt_region region = VARNOLT_REGION_INIT;
        ASSERT_EQ(varnolt_region_at(i, &region), VARNOLT_OK);
        letters += region.letter;
        // A number of the region, read: the name must be the reading's.
        const std::string prefix = std::string(1, region.letter) + "10000000";
        // The prefix is nine characters, the letter and eight digits. varnolt_complete makes it
        // the ten that varnolt_read is given, so the test needs no check digit of its own for each
        // region.
        char number[VARNOLT_NUMBER_SIZE];
        ASSERT_EQ(varnolt_complete(prefix.data(), prefix.size(), number), VARNOLT_OK);
        varnolt_reading reading = VARNOLT_READING_INIT;
        ASSERT_EQ(varnolt_read(number, 10, &reading), VARNOLT_OK);
        EXPECT_STREQ(region.name, reading.region_name) << region.letter;
        EXPECT_EQ(std::string(region.list_text), std::string(region.name) + "(" + region.letter + ")");
        EXPECT_EQ(std::string_view(region.code).size(), 2u) << region.letter;
    }
    // Comparing the joined letters finds a region that is missing, doubled or out of order in one
    // step.
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

    varnolt_region region = VARNOLT_REGION_INIT;
    ASSERT_EQ(varnolt_region_at(8, &region), VARNOLT_OK);
    EXPECT_STREQ(region.code, "34"); // I was added after the twenty ordinary letters
    EXPECT_STREQ(region.list_text, "嘉義市(I)");
}

TEST(Regions, MisusesGetTheirStatusAndLeaveTheRegionAlone)
{
    varnolt_region region = VARNOLT_REGION_INIT;
    // 26 is the first index past the last region, and SIZE_MAX is the largest a caller can pass.
    EXPECT_EQ(varnolt_region_at(26, &region), VARNOLT_NO_SUCH_REGION);
    EXPECT_EQ(varnolt_region_at(SIZE_MAX, &region), VARNOLT_NO_SUCH_REGION);
    // The letter is still the zero of the initializer, so the refused calls wrote none.
    EXPECT_EQ(region.letter, 0);
    EXPECT_EQ(varnolt_region_at(0, nullptr), VARNOLT_NULL_OUTPUT);
    // One byte short of the real size is already refused, though index 0 does name a region.
    region.struct_size = sizeof region - 1;
    EXPECT_EQ(varnolt_region_at(0, &region), VARNOLT_BAD_STRUCT_SIZE);
    EXPECT_EQ(region.letter, 0);
}

// --- a list in pieces ------------------------------------------------------

// A result with its kept text found where the header says it lies.
struct Result {
    // Lines count from 1, and blank lines count too although they give no result.
    std::uint64_t line;
    // Counted in bytes from the start of the whole list, whichever piece the text lies in.
    std::uint64_t start;
    std::string input;
    bool cut;
    bool valid;
    // Empty for a valid line, otherwise the code that varnolt_reason_code gives.
    std::string reason;
    // The number in plain characters, even where the input was wide; empty when the line is not
    // valid.
    std::string number;
    // Zero when no region was read. A wrong check digit still leaves the letter, as the cases
    // below show.
    char region;

    // Defaulted, so a member added later is compared as well without a change here.
    bool operator==(const Result&) const = default;
};

// GoogleTest prints a failed comparison with this. A region of zero is shown as a dash, since a
// NUL character would be lost in the output.
std::ostream& operator<<(std::ostream& out, const Result& r)
{
    return out << r.line << "@" << r.start << " '" << r.input << "' cut " << r.cut << " valid " << r.valid << " "
               << r.reason << " " << r.number << " " << (r.region ? r.region : '-');
}

Result ResultOf(const varnolt_line& line, std::string_view input)
{
    // The record holds only where its input lies, so the text comes in beside it. Both are copied
    // into strings, because the next call writes over the same records.
    return {line.line, line.input_start, std::string(input), line.cut == 1, line.valid == 1,
            varnolt_reason_code(line.reason), line.number, line.region_letter};
}

// Checks a list given in pieces that end at the cuts, with room for at
// most capacity results a call.
std::vector<Result> CheckInPieces(std::string_view list, const std::vector<std::size_t>& cuts, std::size_t capacity)
{
    std::vector<Result> results;
    varnolt_lines* lines = varnolt_lines_new();
    std::vector<varnolt_line> out(capacity);
    // Bytes consumed by the calls so far, which is also the offset in the list where the next
    // call's text begins.
    std::size_t given = 0;
    const auto take = [&](std::string_view piece, std::uint64_t pieceStart, std::size_t written) {
        for (std::size_t i = 0; i < written; ++i) {
            std::size_t carriedLength = 0;
            const char* carried = varnolt_lines_carried(lines, &carriedLength);
            // Only the first result of a call can belong to a line begun in an earlier piece, and
            // the state then keeps its text. With "A123456789\n" cut at 4, the second call gets
            // "456789\n", but its result starts at 0, before that piece, and so cannot be cut from
            // it.
            if (i == 0 && carried != nullptr) {
                results.push_back(ResultOf(out[i], {carried, carriedLength}));
                continue;
            }
            // The record counts from the start of the list, so the bytes given before this piece
            // are taken off. A result at 16 in a piece that starts at 12 lies 4 bytes into it.
            const std::uint64_t at = out[i].input_start - pieceStart;
            EXPECT_LE(at + out[i].input_length, piece.size()) << "a result's text outside its piece";
            results.push_back(ResultOf(out[i], piece.substr(at, out[i].input_length)));
        }
    };
    std::size_t from = 0;
    // The end of the list closes the last piece, so no cuts at all means one whole piece. The cuts
    // must come in ascending order, because each piece's length is the difference of two
    // neighbours.
    std::vector<std::size_t> ends = cuts;
    ends.push_back(list.size());
    for (const std::size_t end : ends) {
        std::string_view piece = list.substr(from, end - from);
        from = end;
        // The body runs before the test so that an empty piece, as from a cut at 0 or at the end
        // of the list, is still handed to the library once. After that the rest of the piece is
        // given again until the calls have consumed it, which is how a small capacity gets through
        // a piece of many lines.
        do {
            std::size_t consumed = 0;
            std::size_t written = 0;
            EXPECT_EQ(varnolt_lines_check(lines, piece.data(), piece.size(), &consumed, out.data(), sizeof out[0],
                                          capacity, &written),
                      VARNOLT_OK);
            // This must come before given and piece move on: the positions it works out are
            // relative to the piece as it was handed in.
            take(piece, given, written);
            given += consumed;
            piece.remove_prefix(consumed);
        } while (!piece.empty());
    }
    // A last line without a line end is only complete now. No piece is left for its text to lie
    // in, so take gets an empty one and the text has to be the carried one.
    std::size_t written = 0;
    EXPECT_EQ(varnolt_lines_finish(lines, out.data(), sizeof out[0], capacity, &written), VARNOLT_OK);
    take({}, given, written);
    // Freed last, because the carried text that take reads is reached through the state.
    varnolt_lines_free(lines);
    return results;
}

// The name in the base labels the case; expected holds the results in list order, without entries
// for blank lines.
struct ListCase : testsupport::NamedCase {
    std::string list;
    std::vector<Result> expected;
};

const ListCase lists[] = {
    {{"LineEndsOfEveryKindAndBlankLinesCounted"},
     "A123456789\r\n\r\n  a123456788 \rＡ１２３４５６７８９\n\n\rB",
     {{1, 0, "A123456789", false, true, "", "A123456789", 'A'},
      {3, 16, "a123456788", false, false, "wrong_check_digit", "", 'A'},
      {4, 28, "Ａ１２３４５６７８９", false, true, "", "A123456789", 'A'},
      {7, 61, "B", false, false, "wrong_length", "", 0}}},
    {{"AMarkBeforeTheFirstLineIsSkippedButCountedInTheOffsets"},
     "\xEF\xBB\xBF" "A123456789\n",
     {{1, 3, "A123456789", false, true, "", "A123456789", 'A'}}},
    {{"BytesThatOnlyBeginAMarkAreText"},
     "\xEF\xBB" "A\n",
     {{1, 0, "\xEF\xBB" "A", false, false, "wrong_length", "", 0}}},
    {{"WideBlanksAroundANumberAreTrimmed"},
     "\u3000\u00A0A123456789\u3000\n",
     {{1, 5, "A123456789", false, true, "", "A123456789", 'A'}}},
    {{"ALongLineIsCutBetweenCharactersAndNotReadFurther"},
     std::string(5, ' ') + std::string(62, 'A') + "ＡＡ\n",
     {{1, 5, std::string(62, 'A'), true, false, "wrong_length", "", 0}}},
    {{"BlankLinesAloneGiveNoResults"}, "\n\r\n \t\u3000\r", {}},
};

// Adds nothing to the base; it ties the suite's name to its parameter type.
class List : public testing::TestWithParam<ListCase> {};

// Every cut into two pieces, and one byte at a time, with room for one
// result or many: the results are the same.
TEST_P(List, GivesTheSameResultsHoweverItIsCutIntoPieces)
{
    const ListCase& c = GetParam();
    EXPECT_EQ(CheckInPieces(c.list, {}, 16), c.expected);
    // Room for one result makes the library stop after each and take up the same piece again.
    EXPECT_EQ(CheckInPieces(c.list, {}, 1), c.expected);
    // Both ends are included, so the first or the last piece is empty once. The cuts between fall
    // inside "\r\n" pairs, inside the mark and inside wide characters.
    for (std::size_t cut = 0; cut <= c.list.size(); ++cut)
        EXPECT_EQ(CheckInPieces(c.list, {cut}, 2), c.expected) << "cut at " << cut;
    std::vector<std::size_t> everyByte;
    // Starts at 1 and stops before the size, as CheckInPieces adds the end itself: a list of 11
    // bytes gets 10 cuts and so 11 pieces of one byte.
    for (std::size_t cut = 1; cut < c.list.size(); ++cut)
        everyByte.push_back(cut);
    EXPECT_EQ(CheckInPieces(c.list, everyByte, 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ListCall, List, testing::ValuesIn(lists), testsupport::CaseName);

std::vector<std::string> LinesOf(const std::string& path)
{
    // Binary, so that no platform changes the bytes of the line ends or the offsets that follow
    // from them.
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened is reported with its path, and the caller gets no lines.
    EXPECT_TRUE(file) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The table every front end runs: lines of characters of one to four bytes
// cut at the kept length, and each as the companion shows it, with "..."
// after a line that was cut.
TEST(ListCall, CutsLongLinesAsTheSharedTableSays)
{
    const std::vector<std::string> inputs = LinesOf(VARNOLT_TEST_SUPPORT "/line-cuts.txt");
    const std::vector<std::string> shown = LinesOf(VARNOLT_TEST_SUPPORT "/line-cuts.shown.txt");
    // The two files are matched by line number, so they must be equally long before either is
    // indexed.
    ASSERT_EQ(inputs.size(), shown.size());
    std::string list;
    for (const std::string& input : inputs)
        list += input + "\n";
    // Once whole and once cut in the middle, wherever that falls in a line or a character.
    for (const std::vector<std::size_t>& cuts : {std::vector<std::size_t>{}, std::vector<std::size_t>{list.size() / 2}}) {
        const std::vector<Result> results = CheckInPieces(list, cuts, 4);
        // Guards the index below. It also means the table cannot hold a blank line, which would
        // give no result and shift those after it.
        ASSERT_EQ(results.size(), inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i)
            EXPECT_EQ(results[i].input + (results[i].cut ? "..." : ""), shown[i]) << "line " << i + 1;
    }
}

// A line of many megabytes, in pieces: its result is the cut, and the
// lines after it keep their places.
TEST(ListCall, ALineOfAnyLengthIsOneCutResult)
{
    // 3 << 20 is 3145728 bytes, so the first two cuts and the third at 2 << 20 all lie inside this
    // one line.
    const std::string huge(3u << 20, '7');
    const std::string list = huge + "\nA123456789";
    const std::vector<Result> results = CheckInPieces(list, {4096, 1u << 20, 2u << 20}, 8);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].input, std::string(VARNOLT_LINE_KEPT_LENGTH, '7'));
    EXPECT_TRUE(results[0].cut);
    EXPECT_EQ(results[1].line, 2u);
    // The start counts the whole line and its line end, 3145729, and not just the part that was
    // kept.
    EXPECT_EQ(results[1].start, huge.size() + 1);
}

TEST(ListCall, MisusesGetTheirStatusAndUseNothing)
{
    varnolt_lines* lines = varnolt_lines_new();
    ASSERT_NE(lines, nullptr);
    varnolt_line out[2];
    // Neither count starts at zero, so the zeros below can only come from the refused call.
    std::size_t consumed = 99;
    std::size_t written = 99;
    const char text[] = "A123456789\n";
    EXPECT_EQ(varnolt_lines_check(nullptr, text, 11, &consumed, out, sizeof out[0], 2, &written), VARNOLT_NULL_LINES);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(varnolt_lines_check(lines, nullptr, 11, &consumed, out, sizeof out[0], 2, &written), VARNOLT_NULL_TEXT);
    EXPECT_EQ(varnolt_lines_check(lines, text, 11, &consumed, nullptr, sizeof out[0], 2, &written), VARNOLT_NULL_OUTPUT);
    EXPECT_EQ(varnolt_lines_check(lines, text, 11, nullptr, out, sizeof out[0], 2, &written), VARNOLT_NULL_OUTPUT);
    // A record size that ends before the type member is refused; the size is how the library
    // learns which record the caller was built with.
    EXPECT_EQ(varnolt_lines_check(lines, text, 11, &consumed, out, offsetof(varnolt_line, type) - 1, 2, &written),
              VARNOLT_BAD_STRUCT_SIZE);
    EXPECT_EQ(varnolt_lines_check(lines, text, 11, &consumed, out, sizeof out[0], 0, &written),
              VARNOLT_BUFFER_TOO_SMALL);
    // The length alone must decide this one, because the text behind it is only a few bytes long.
    EXPECT_EQ(varnolt_lines_check(lines, text, SIZE_MAX, &consumed, out, sizeof out[0], 2, &written),
              VARNOLT_TEXT_TOO_LONG);
    EXPECT_EQ(varnolt_lines_check(lines, "\xFF\xFE" "A\0", 4, &consumed, out, sizeof out[0], 2, &written),
              VARNOLT_UTF16_TEXT);
    EXPECT_EQ(varnolt_lines_finish(nullptr, out, sizeof out[0], 2, &written), VARNOLT_NULL_LINES);
    // A UTF-16 mark cut between two pieces is refused too.
    varnolt_lines* other = varnolt_lines_new();
    // A lone FE may still be the start of ordinary bytes, so it is accepted; the FF in the next
    // piece completes the mark. This uses up a state of its own, since an accepted call would
    // spoil the check that lines is still unused.
    EXPECT_EQ(varnolt_lines_check(other, "\xFE", 1, &consumed, out, sizeof out[0], 2, &written), VARNOLT_OK);
    EXPECT_EQ(varnolt_lines_check(other, "\xFF" "A", 2, &consumed, out, sizeof out[0], 2, &written),
              VARNOLT_UTF16_TEXT);
    varnolt_lines_free(other);
    // None of that used the state: the list still starts at its first line.
    ASSERT_EQ(varnolt_lines_check(lines, text, 11, &consumed, out, sizeof out[0], 2, &written), VARNOLT_OK);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(out[0].line, 1u);
    EXPECT_EQ(out[0].input_start, 0u);
    varnolt_lines_free(lines);
    // Freeing null has to be harmless, as with free itself.
    varnolt_lines_free(nullptr);
}

} // namespace

// --- the companion's reports -------------------------------------------------

// The call is held to the companion's bytes in the companion's tests; here,
// what it does with a caller's faults.
TEST(FormatLine, RefusesWhatItCannotWriteAndWritesNothing)
{
    // Zeroed first, so the members not set below, such as the reason, are those of a plain valid
    // line.
    varnolt_line valid{};
    valid.line = 1;
    valid.valid = 1;
    valid.kind = VARNOLT_KIND_NATIONAL_ID;
    valid.gender = VARNOLT_GENDER_MALE;
    valid.expected_check_digit = 9;
    valid.region_letter = 'A';
    // The copy takes the literal's closing NUL along with its ten characters.
    std::memcpy(valid.number, "A123456789", VARNOLT_NUMBER_SIZE);
    // Works on a copy, so each row has only its own fault and the others still start from the good
    // line.
    const auto changed = [&](auto change) {
        varnolt_line line = valid;
        change(line);
        return line;
    };
    struct Case {
        const char* name;
        int format;
        unsigned flags;
        varnolt_line line;
        const char* input;
        size_t bufferSize;
        int status;
    };
    // The expected CSV line is 66 bytes, counting three for each character of the region's name,
    // so a buffer of 66 lacks just the NUL. Reasons end at 5 and genders at 2, which makes 6 and 3
    // the first values refused.
    const Case cases[] = {
        {"a valid line in a buffer with room", VARNOLT_FORMAT_CSV, 0, valid, "A123456789", 256, VARNOLT_OK},
        {"no room for the NUL", VARNOLT_FORMAT_CSV, 0, valid, "A123456789", 66, VARNOLT_BUFFER_TOO_SMALL},
        {"no such format", 2, 0, valid, "A123456789", 256, VARNOLT_BAD_OPTION},
        {"a flag this library does not know", VARNOLT_FORMAT_CSV, 8, valid, "A123456789", 256, VARNOLT_BAD_OPTION},
        {"valid with a reason", VARNOLT_FORMAT_JSON, 0, changed([](varnolt_line& l) { l.reason = 5; }), "x", 256,
         VARNOLT_BAD_LINE},
        {"a reason past the last", VARNOLT_FORMAT_JSON, 0,
         changed([](varnolt_line& l) { l.valid = 0; l.reason = 6; }), "x", 256, VARNOLT_BAD_LINE},
        {"a region letter that names none", VARNOLT_FORMAT_CSV, 0,
         changed([](varnolt_line& l) { l.region_letter = 'a'; }), "x", 256, VARNOLT_BAD_LINE},
        {"a gender past the last", VARNOLT_FORMAT_CSV, 0, changed([](varnolt_line& l) { l.gender = 3; }), "x", 256,
         VARNOLT_BAD_LINE},
        {"a valid number that is no plain number", VARNOLT_FORMAT_JSON, 0,
         changed([](varnolt_line& l) { l.number[3] = '"'; }), "x", 256, VARNOLT_BAD_LINE},
        {"a shown input with a control character", VARNOLT_FORMAT_JSON, VARNOLT_FORMAT_INPUT_SHOWN, valid, "A1\n", 256,
         VARNOLT_BAD_LINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with a known character, so that a single byte written by a refused call shows.
        std::string buffer(c.bufferSize, '#');
        size_t needed = 0;
        EXPECT_EQ(varnolt_format_line(c.format, c.flags, &c.line, "-", 1, c.input, std::strlen(c.input), buffer.data(),
                                      buffer.size(), &needed),
                  c.status);
        if (c.status == VARNOLT_OK) {
            // One byte more than needed, to compare the closing NUL as well.
            EXPECT_EQ(buffer.substr(0, needed + 1),
                      std::string("-,1,A123456789,A123456789,true,national_id,,台北市(A),male,,,9\n", needed + 1));
        } else {
            EXPECT_EQ(buffer, std::string(c.bufferSize, '#'));
        }
        if (c.status == VARNOLT_BUFFER_TOO_SMALL) {
            // needed leaves out the NUL: it is 66 here, and a buffer of 67 would do.
            EXPECT_EQ(needed, c.bufferSize);
        }
    }
    size_t needed = 1;
    EXPECT_EQ(varnolt_format_line(VARNOLT_FORMAT_CSV, 0, nullptr, "-", 1, "", 0, nullptr, 0, &needed),
              VARNOLT_NULL_OUTPUT);
    // Even a call refused for its missing line sets the length, here from 1 to 0.
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(varnolt_format_line(VARNOLT_FORMAT_CSV, 0, &valid, nullptr, 1, "", 0, nullptr, 0, nullptr),
              VARNOLT_NULL_TEXT);
}

// --- a list's report, written by the state --------------------------------

namespace {

struct ReportedList : testsupport::NamedCase {
    std::string list;
    int type = VARNOLT_CHECK_TYPE_ID;
    unsigned flags = 0;
};

// What `varnolt-cli check --csv` writes for the list as a file, and the
// name it gives the file.
std::pair<std::string, std::string> CompanionCsv(const ReportedList& c)
{
    // Other test runs may share the folder.
    const std::string unique = std::to_string(std::random_device()()) + '-';
    const std::string input = testing::TempDir() + unique + "list.txt";
    const std::string output = testing::TempDir() + unique + "companion-list.csv";
    // The temporary stream closes at the end of this statement, so the whole list is on disk
    // before the companion opens it.
    std::ofstream(input, std::ios::binary) << c.list;
    // The ID type adds no option, being what the companion checks without one.
    const char* type = c.type == VARNOLT_CHECK_TYPE_AUTO ? " --type auto"
        : c.type == VARNOLT_CHECK_TYPE_BUSINESS          ? " --type ubn"
                                                         : "";
    const char* guard = (c.flags & VARNOLT_FORMAT_NO_FORMULA_GUARD) != 0 ? " --no-formula-guard" : "";
    // The quotes keep paths with spaces in one piece.
    std::string command = std::string("\"") + VARNOLT_CLI_PATH + "\" check --csv" + type + guard + " \"" + input
        + "\" > \"" + output + '"';
#ifdef _WIN32
    // cmd takes off the outermost quotes of a command that holds several.
    command = '"' + command + '"';
#endif
    // The exit status is not looked at; the test checks that the report is not empty instead.
    std::system(command.c_str());
    std::stringstream report;
    // The stream is closed again before the files are removed, which Windows would refuse for an
    // open file.
    report << std::ifstream(output, std::ios::binary).rdbuf();
    std::remove(input.c_str());
    std::remove(output.c_str());
    // The path goes back too, because the report names the file and the state must be given the
    // same name.
    return {report.str(), input};
}

// The report the state writes for the list given in pieces of pieceSize
// bytes, with room for capacity results a call.
std::string ReportInPieces(const ReportedList& c, std::size_t pieceSize, std::size_t capacity, const std::string& file)
{
    varnolt_lines* lines = varnolt_lines_new();
    // Type and report are set before the first byte, since a report asked for once the list has
    // begun is refused.
    EXPECT_EQ(varnolt_lines_set_type(lines, c.type), VARNOLT_OK);
    EXPECT_EQ(varnolt_lines_report(lines, c.flags, file.data(), file.size()), VARNOLT_OK);
    std::vector<varnolt_line> out(capacity);
    std::string report;
    // The state hands out the text of the latest call alone, so it is appended after each check
    // and after the finish.
    const auto take = [&] {
        std::size_t length = 0;
        const char* text = varnolt_lines_report_text(lines, &length);
        report.append(text, length);
    };
    // substr shortens the last piece to what is left. pieceSize must not be zero, or the loop
    // would stay where it is.
    for (std::size_t at = 0; at < c.list.size(); at += pieceSize) {
        std::string_view piece = std::string_view(c.list).substr(at, pieceSize);
        while (!piece.empty()) {
            std::size_t consumed = 0;
            std::size_t written = 0;
            EXPECT_EQ(varnolt_lines_check(lines, piece.data(), piece.size(), &consumed, out.data(), sizeof out[0],
                                          capacity, &written),
                      VARNOLT_OK);
            take();
            piece.remove_prefix(consumed);
        }
    }
    std::size_t written = 0;
    EXPECT_EQ(varnolt_lines_finish(lines, out.data(), sizeof out[0], capacity, &written), VARNOLT_OK);
    take();
    varnolt_lines_free(lines);
    return report;
}

// The cases give only the input, as the expected report comes from the companion. A row that sets
// flags must name the type as well, because the members are filled in order.
const ReportedList reportedLists[] = {
    {{"EveryLineEndAMarkBlankLinesAndNoLastLineEnd"},
     "\xEF\xBB\xBF" "A123456789\r\n\r\n  a123456788 \r\xEF\xBC\xA1" "123456789\n\n\rB"},
    {{"FormulasGuarded"}, "=A123456789\n+1\n@x\n-2\n\"q\",\n"},
    {{"FormulasLeftAsTheyAre"}, "=A123456789\n+1\n@x\n", VARNOLT_CHECK_TYPE_ID, VARNOLT_FORMAT_NO_FORMULA_GUARD},
    {{"ControlsBrokenUtf8AndACutLineShownAsTheCompanionShowsThem"},
     "A1\x01" "3\x7F\n\xFF\xFE\xC3\n" + std::string(100, 'A') + "\n"},
    {{"ByTypeWithItsFields"}, "A123456789\n04595257\n12345675\nA12345678\nHELLO\n", VARNOLT_CHECK_TYPE_AUTO},
    {{"BusinessNumbers"}, "04595257\n0459525\n", VARNOLT_CHECK_TYPE_BUSINESS},
    {{"NoLinesIsTheHeadingAlone"}, "\n \r\n"},
};

class ListReport : public testing::TestWithParam<ReportedList> {};

TEST_P(ListReport, IsTheCompanionsCsvHoweverTheListIsCut)
{
    const ReportedList& c = GetParam();
    // The companion runs once for the case, and its one report serves all the comparisons below.
    const auto [companion, file] = CompanionCsv(c);
    // An empty report means the companion did not run or wrote nothing, for even a list without
    // lines has a heading.
    ASSERT_FALSE(companion.empty());
    EXPECT_EQ(ReportInPieces(c, c.list.size() + 1, 64, file), companion);
    // An assertion inside the loops, so one fault does not repeat itself for each piece size that
    // follows.
    for (std::size_t pieceSize = 1; pieceSize <= c.list.size(); ++pieceSize) {
        for (const std::size_t capacity : {std::size_t{1}, std::size_t{3}})
            ASSERT_EQ(ReportInPieces(c, pieceSize, capacity, file), companion)
                << "pieces of " << pieceSize << ", room for " << capacity;
    }
}

INSTANTIATE_TEST_SUITE_P(ListCall, ListReport, testing::ValuesIn(reportedLists), testsupport::CaseName);

// The report belongs to one list: asked for too late it is refused, and
// the list after varnolt_lines_finish is not reported unless asked again.
TEST(ListCall, ReportMisusesGetTheirStatusAndTheReportEndsWithTheList)
{
    varnolt_lines* lines = varnolt_lines_new();
    varnolt_line out[4];
    std::size_t consumed = 0;
    std::size_t written = 0;
    std::size_t length = 99;
    EXPECT_EQ(varnolt_lines_report(nullptr, 0, "-", 1), VARNOLT_NULL_LINES);
    EXPECT_EQ(varnolt_lines_report(lines, 0, nullptr, 1), VARNOLT_NULL_TEXT);
    EXPECT_EQ(varnolt_lines_report(lines, VARNOLT_FORMAT_TYPE, "-", 1), VARNOLT_BAD_OPTION);
    EXPECT_STREQ(varnolt_lines_report_text(nullptr, &length), "");
    EXPECT_EQ(length, 0u);
    // Two bytes without a line end are enough to begin the list, which makes the request after
    // them too late.
    ASSERT_EQ(varnolt_lines_check(lines, "A1", 2, &consumed, out, sizeof out[0], 4, &written), VARNOLT_OK);
    EXPECT_EQ(varnolt_lines_report(lines, 0, "-", 1), VARNOLT_BAD_OPTION);
    ASSERT_EQ(varnolt_lines_finish(lines, out, sizeof out[0], 4, &written), VARNOLT_OK);

    // The finish closed the first list, so the same state takes a new request for the next one.
    ASSERT_EQ(varnolt_lines_report(lines, 0, "-", 1), VARNOLT_OK);
    ASSERT_EQ(varnolt_lines_check(lines, "A123456789\n", 11, &consumed, out, sizeof out[0], 4, &written), VARNOLT_OK);
    // The line break in front of the row shows that the heading was written before it.
    EXPECT_NE(std::string(varnolt_lines_report_text(lines, &length)).find("\n-,1,A123456789,"), std::string::npos);
    ASSERT_EQ(varnolt_lines_finish(lines, out, sizeof out[0], 4, &written), VARNOLT_OK);
    // The same line once more, now without a request: the list is checked but its report text is
    // empty.
    ASSERT_EQ(varnolt_lines_check(lines, "A123456789\n", 11, &consumed, out, sizeof out[0], 4, &written), VARNOLT_OK);
    EXPECT_STREQ(varnolt_lines_report_text(lines, &length), "");
    EXPECT_EQ(length, 0u);
    varnolt_lines_free(lines);
}

} // namespace
