// Drives the C interface with arbitrary bytes as a foreign caller would:
// varnolt_read and varnolt_is_valid must agree with each other and with
// the plain reference on the verdict, the first fault and its position and
// the plain form; a valid number's first nine characters must complete to
// it again; numbers generated from options the input spells must each
// be valid by the reference; and the input checked as a list must give the
// same results whole and cut into pieces, each line read as varnolt_read
// reads its kept text. Business numbers and the identification of a
// text's type are held to the reference in the same way.

#include "Finding.h"
#include "PlainReference.h"

#include "varnolt/varnolt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using finding::Require;

// The library's reason is compared through its code string. The reference has an empty reason for
// a valid text, so an empty string on one side has to meet an empty string on the other.
void CheckReading(std::string_view text)
{
    // The struct is zeroed and its size filled in before the call, because struct_size is an input
    // while the other fields are read back as results.
    varnolt_reading reading{};
    reading.struct_size = sizeof reading;
    Require(varnolt_read(text.data(), text.size(), &reading) == VARNOLT_OK, "varnolt_read refused a text");
    const plain::Reading expected = plain::Read(text);
    Require(reading.valid == (expected.reason.empty() ? 1 : 0), "verdict differs from the reference");
    Require(varnolt_is_valid(text.data(), text.size()) == reading.valid, "varnolt_is_valid differs from varnolt_read");
    Require(varnolt_reason_code(reading.reason) == expected.reason,
            std::string("reason ") + varnolt_reason_code(reading.reason) + ", reference " + expected.reason);
    Require(reading.position == expected.position, "position " + std::to_string(reading.position) + ", reference "
                                                       + std::to_string(expected.position));
    // Both ends are looked for within the arrays before number is used as a C string. Without a
    // NUL the comparison below and varnolt_complete's messages would read past the field. Of
    // region_name only the ending is checked, not the content.
    Require(std::memchr(reading.region_name, '\0', sizeof reading.region_name) != nullptr, "region name not ended");
    Require(std::memchr(reading.number, '\0', sizeof reading.number) != nullptr, "number not ended");
    Require(reading.number == expected.number, std::string("plain form ") + reading.number + ", reference "
                                                   + expected.number);
    // Only a valid number has a check digit that must come out again: nine characters go in, and
    // the completed string has to equal the whole plain form, tenth character included.
    if (reading.valid == 1) {
        char completed[VARNOLT_NUMBER_SIZE];
        Require(varnolt_complete(reading.number, 9, completed) == VARNOLT_OK, "a valid number's prefix is refused");
        Require(expected.number == completed, "a valid number's prefix completes to another number");
    }
}

// Options from the head of the input: a seed, a gender and kind, and up to
// eight characters of region list.
void CheckGeneration(const std::uint8_t* data, std::size_t size)
{
    // The seed, the gender byte at 8 and the kind byte at 9 take ten bytes. An input of exactly
    // ten is accepted and gives an empty region list.
    if (size < 10)
        return;
    varnolt_generation options{};
    options.struct_size = sizeof options;
    // Copied rather than read through a cast pointer, since the input has no promised alignment
    // for an integer.
    std::memcpy(&options.seed, data, sizeof options.seed);
    options.gender = data[8] % 4;                                   // 3 is out of range
    options.kind = data[9] % 4;                                     // unknown and legacy are refused
    // The copy supplies the terminating NUL that the input lacks, and it must outlive
    // varnolt_generate because options.regions points into it. With 12 bytes of input the list has
    // two characters, with 30 it has eight.
    const std::string regions(reinterpret_cast<const char*>(data + 10), std::min<std::size_t>(size - 10, 8));
    options.regions = regions.c_str();                              // up to its first NUL
    char buffer[4 * VARNOLT_NUMBER_SIZE];
    const int status = varnolt_generate(&options, 4, buffer, sizeof buffer);
    // The options are arbitrary, so a refusal is as good an outcome as success. Any other status
    // is a finding, and after a refusal the buffer is not looked at.
    Require(status == VARNOLT_OK || status == VARNOLT_BAD_OPTION, std::string("generate: ") + varnolt_status_name(status));
    if (status != VARNOLT_OK)
        return;
    for (std::size_t i = 0; i < 4; ++i) {
        // Number i starts at i * VARNOLT_NUMBER_SIZE, each slot having a fixed width. The view
        // leaves out the slot's last byte, which is for the ending NUL.
        const std::string_view number(buffer + i * VARNOLT_NUMBER_SIZE, VARNOLT_NUMBER_SIZE - 1);
        Require(buffer[i * VARNOLT_NUMBER_SIZE + 10] == '\0', "a generated number is not ended");
        Require(plain::Read(number).reason.empty(), "a generated number is invalid: " + std::string(number));
    }
}

// One result with its own copy of the kept text. The text lies in the caller's piece or in memory
// the state lends out, so the copy is what lets results be compared after varnolt_lines_free.
struct ListResult {
    varnolt_line line;
    std::string input;
};

// The list's report is written with the formula guard unless the first
// byte says otherwise.
unsigned ReportFlags(std::string_view list)
{
    // Both the state's report and the row-by-row report in CheckList get their flags here, so the
    // two stay comparable. A first byte of 0x41 gives 0, one of 0xE8 turns the guard off, and an
    // empty list gives 0.
    return !list.empty() && (static_cast<unsigned char>(list[0]) & 0x80) != 0 ? VARNOLT_FORMAT_NO_FORMULA_GUARD : 0;
}

// The input as a list, in pieces that end at the cuts, with room for
// capacity results a call; the state's report of it in report.
std::vector<ListResult> CheckInPieces(std::string_view list, std::size_t cut, std::size_t capacity,
                                      std::string& report)
{
    // The report is switched on before any text is handed over, so that it covers the list from
    // its first line. Each call's results are then collected by take before the next call.
    std::vector<ListResult> results;
    varnolt_lines* lines = varnolt_lines_new();
    Require(lines != nullptr, "varnolt_lines_new failed");
    Require(varnolt_lines_report(lines, ReportFlags(list), "l.txt", 5) == VARNOLT_OK, "varnolt_lines_report failed");
    std::vector<varnolt_line> out(capacity);
    // Bytes consumed by all earlier calls. A result's input_start counts from the start of the
    // list, so this is what turns it into an offset within the current piece.
    std::uint64_t given = 0;
    const auto take = [&](std::string_view piece, std::size_t written) {
        std::size_t reportLength = 0;
        const char* reportText = varnolt_lines_report_text(lines, &reportLength);
        // Appended after every call, so the text fetched is taken to be just what the latest call
        // added, not the report so far.
        report.append(reportText, reportLength);
        std::size_t carriedLength = 0;
        const char* carried = varnolt_lines_carried(lines, &carriedLength);
        for (std::size_t i = 0; i < written; ++i) {
            const varnolt_line& line = out[i];
            Require(line.input_length <= VARNOLT_LINE_KEPT_LENGTH, "a kept text longer than the kept length");
            // Only the first result of a call can have begun in an earlier piece. Its text is then
            // no longer whole in the current piece and comes from the state's carried text
            // instead; a null pointer means nothing was carried.
            if (i == 0 && carried != nullptr) {
                Require(carriedLength == line.input_length, "carried text of another length");
                results.push_back({line, std::string(carried, carriedLength)});
            } else {
                // The start is compared with given first, as the unsigned subtraction would wrap
                // otherwise. With given 3, input_start 5 and length 10, the text begins at offset
                // 2 and the piece must have at least 12 bytes.
                Require(line.input_start >= given && line.input_start - given + line.input_length <= piece.size(),
                        "a result's text outside its piece");
                results.push_back({line, std::string(piece.substr(line.input_start - given, line.input_length))});
            }
        }
    };
    // A cut at either end leaves one piece empty, and the inner loop skips it. That is how the
    // uncut run goes through the same code.
    for (std::string_view piece : {list.substr(0, cut), list.substr(cut)}) {
        while (!piece.empty()) {
            std::size_t consumed = 0;
            std::size_t written = 0;
            // A call may stop before the end of the piece when its results fill capacity, so the
            // loop goes on from consumed until the piece is used up.
            const int status = varnolt_lines_check(lines, piece.data(), piece.size(), &consumed, out.data(),
                                                   sizeof out[0], capacity, &written);
            // A list refused as UTF-16 leaves no results and no report, including rows collected
            // before the refusal. Wherever the cut fell, two refused runs therefore compare equal.
            if (status == VARNOLT_UTF16_TEXT) {
                varnolt_lines_free(lines);
                report.clear();
                return {};
            }
            Require(status == VARNOLT_OK, std::string("varnolt_lines_check: ") + varnolt_status_name(status));
            // A call may consume nothing as long as it writes a result, or the reverse. If it did
            // neither, this loop would never end.
            Require(consumed > 0 || written > 0, "varnolt_lines_check made no progress");
            // This has to come before given and piece move on, since take works out offsets
            // against the piece as it was passed to the call.
            take(piece, written);
            given += consumed;
            piece.remove_prefix(consumed);
        }
    }
    std::size_t written = 0;
    // Called once and not in a loop, so what is left at the end of the list must fit in capacity
    // results, even when that is 1.
    Require(varnolt_lines_finish(lines, out.data(), sizeof out[0], capacity, &written) == VARNOLT_OK,
            "varnolt_lines_finish refused");
    // With an empty piece, a result that was not carried can only have an empty text starting
    // exactly at the end of the list.
    take({}, written);
    // Freed only after the last take, which still reads the report and the carried text from the
    // state.
    varnolt_lines_free(lines);
    return results;
}

// The list is run once uncut with room for 64 results a call, and once cut in two with room for a
// single one. The second run thus stresses both a line split between calls and a call that stops
// for lack of room.
void CheckList(std::string_view text)
{
    std::string wholeReport;
    std::string piecesReport;
    const std::vector<ListResult> whole = CheckInPieces(text, text.size(), 64, wholeReport);
    // The remainder is taken by size plus one, so the cut may fall anywhere from 0 to the very
    // end. A list of 20 bytes starting with 'A' (65) is cut at 65 % 21 = 2.
    const std::size_t cut = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % (text.size() + 1);
    const std::vector<ListResult> pieces = CheckInPieces(text, cut, 1, piecesReport);
    // Equal counts are settled first, because the loop below indexes pieces by positions in whole.
    Require(whole.size() == pieces.size(), "a list cut into pieces gives another count of lines");
    Require(wholeReport == piecesReport, "a list cut into pieces gives another report");
    // The state's report is the rows the line-by-line call writes.
    if (!whole.empty() || !wholeReport.empty()) {
        // Heading first, then one row for each result in order. With neither results nor a report,
        // as after a UTF-16 refusal, not even a heading is expected, so the comparison is left
        // out.
        std::string expected(4096, '\0');
        std::size_t needed = 0;
        Require(varnolt_format_heading(VARNOLT_FORMAT_CSV, expected.data(), expected.size(), &needed) == VARNOLT_OK,
                "varnolt_format_heading failed");
        expected.resize(needed);
        for (const ListResult& result : whole) {
            std::string row(4096, '\0');
            // The flags and the file name must be the ones given to varnolt_lines_report in
            // CheckInPieces, or the rows would differ for that reason alone. The buffer is larger
            // than the row, so only the first needed bytes are appended.
            Require(varnolt_format_line(VARNOLT_FORMAT_CSV, ReportFlags(text), &result.line, "l.txt", 5,
                                        result.input.data(), result.input.size(), row.data(), row.size(), &needed)
                        == VARNOLT_OK,
                    "varnolt_format_line refused a result of the list");
            expected.append(row.data(), needed);
        }
        Require(wholeReport == expected, "the list's report differs from its lines' rows");
    }
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const varnolt_line& a = whole[i].line;
        const varnolt_line& b = pieces[i].line;
        // One number is wrapped in a string_view so that the characters are compared; two bare
        // arrays would compare as addresses.
        Require(whole[i].input == pieces[i].input && a.line == b.line && a.input_start == b.input_start
                    && a.valid == b.valid && a.reason == b.reason && a.position == b.position && a.cut == b.cut
                    && std::string_view(a.number) == b.number,
                "a list cut into pieces gives another result for line " + std::to_string(a.line));
        // The kept text of a cut line is only part of it, so reading that text again says nothing
        // about the line. Its reason must be the wrong length, and the reading below is skipped.
        if (a.cut == 1) {
            Require(a.reason == VARNOLT_REASON_WRONG_LENGTH, "a cut line is not a wrong length");
            continue;
        }
        varnolt_reading reading = VARNOLT_READING_INIT;
        Require(varnolt_read(whole[i].input.data(), whole[i].input.size(), &reading) == VARNOLT_OK, "read refused");
        Require(reading.valid == a.valid && reading.reason == a.reason && reading.position == a.position,
                "a line's result differs from the reading of its kept text");
    }
}

// The business-number reading and the identification of a text, against
// the plain reference's.
void CheckBusinessReading(std::string_view text)
{
    // As in CheckReading, the size goes in before the call and an empty reference reason stands
    // for a valid number.
    varnolt_business_reading reading{};
    reading.struct_size = sizeof reading;
    Require(varnolt_read_business(text.data(), text.size(), &reading) == VARNOLT_OK,
            "varnolt_read_business refused a text");
    const plain::BusinessReading expected = plain::ReadBusiness(text);
    Require(reading.valid == (expected.reason.empty() ? 1 : 0), "business verdict differs from the reference");
    Require(varnolt_is_valid_business(text.data(), text.size()) == reading.valid,
            "varnolt_is_valid_business differs from varnolt_read_business");
    Require(varnolt_business_reason_code(reading.reason) == expected.reason,
            std::string("business reason ") + varnolt_business_reason_code(reading.reason) + ", reference "
                + expected.reason);
    Require(reading.position == expected.position, "business position differs from the reference");
    // The library gives an int and the reference a bool, so the bool is mapped to exactly 1 or 0;
    // another nonzero value would not match.
    Require(reading.only_since_2023 == (expected.onlySince2023 ? 1 : 0), "rule since 2023 differs from the reference");
    Require(reading.number == expected.number, std::string("business plain form ") + reading.number);
}

void CheckIdentification(std::string_view text)
{
    varnolt_identification found{};
    found.struct_size = sizeof found;
    Require(varnolt_identify(text.data(), text.size(), &found) == VARNOLT_OK, "varnolt_identify refused a text");
    // Each identity is spelled as one string in the reference's form: code, check result, then the
    // expected check character and the lost zero if present. A failing check with expected
    // character '5' gives the code followed by ":fails:5". The order of these parts matters, as
    // the strings are compared whole.
    std::vector<std::string> types;
    for (std::size_t i = 0; i < found.count; ++i) {
        const varnolt_identity& t = found.types[i];
        std::string type = varnolt_type_code(t.type);
        type += t.check == VARNOLT_CHECK_PASSES ? ":passes" : t.check == VARNOLT_CHECK_FAILS ? ":fails" : ":none";
        if (t.expected_check != '\0')
            type += std::string(":") + t.expected_check;
        if (t.leading_zero_lost == 1)
            type += ":zero_lost";
        types.push_back(type);
    }
    const std::vector<std::string> expected = plain::Identify(text);
    std::string said;
    for (const std::string& type : types)
        said += type + " ";
    // The vectors are compared element by element, so the types must also come in the reference's
    // order.
    Require(types == expected, "identified as " + said + "unlike the reference");
}

// Options from the input's first byte and seed from the next eight.
void CheckBusinessGeneration(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return;
    varnolt_business_generation options{};
    options.struct_size = sizeof options;
    // Bit 0 sets unique and bit 1 sets old_rule_too, so a first byte of 0x02 gives 0 and 1. Each
    // combination must be accepted; unlike in CheckGeneration, a refused option is a finding.
    options.unique = data[0] & 1;
    options.old_rule_too = (data[0] >> 1) & 1;
    std::memcpy(&options.seed, data + 1, sizeof options.seed);
    char buffer[4 * VARNOLT_BUSINESS_NUMBER_SIZE];
    Require(varnolt_generate_business(&options, 4, buffer, sizeof buffer) == VARNOLT_OK, "generate_business failed");
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string_view number(buffer + i * VARNOLT_BUSINESS_NUMBER_SIZE, VARNOLT_BUSINESS_NUMBER_SIZE - 1);
        const plain::BusinessReading reading = plain::ReadBusiness(number);
        Require(reading.reason.empty(), "a generated business number is invalid: " + std::string(number));
        // A number that is valid only under the rule since 2023 is acceptable unless the old rule
        // was asked for as well.
        Require(options.old_rule_too == 0 || !reading.onlySince2023,
                "a business number made for the old rule needs the new one: " + std::string(number));
    }
}

// A record with its own copy of the field's text, which the state lends out only as part of a
// block for each call.
struct ColumnResult {
    varnolt_record record;
    std::string input;
};

// The input as a table, its options taken from its first byte, in pieces
// that end at the cut, with room for capacity results a call; the status
// that stopped it, if any, in stopped.
std::vector<ColumnResult> CheckColumnInPieces(std::string_view table, std::size_t cut, std::size_t capacity,
                                              int& stopped, std::string& report)
{
    // The low two bits pick the column, 0x10 the header, 0x20 a tab, 0x40 a semicolon and 0x80 no
    // formula guard; the tab wins if both delimiter bits are set. 'B' (0x42) gives column 2, no
    // header and a semicolon. The byte also remains part of the table.
    const unsigned char first = table.empty() ? 0 : static_cast<unsigned char>(table[0]);
    varnolt_column_options options = VARNOLT_COLUMN_OPTIONS_INIT;
    options.column = first % 4;
    options.name = "身分證字號";
    options.header = first & 0x10 ? 1 : 0;
    options.delimiter = first & 0x20 ? '\t' : first & 0x40 ? ';' : '\0';
    varnolt_columns* columns = nullptr;
    Require(varnolt_columns_new(&options, &columns) == VARNOLT_OK, "varnolt_columns_new failed");
    Require(varnolt_columns_report(columns, first & 0x80 ? VARNOLT_FORMAT_NO_FORMULA_GUARD : 0, "t.csv", 5) == VARNOLT_OK,
            "varnolt_columns_report failed");
    std::vector<ColumnResult> results;
    std::vector<varnolt_record> out(capacity);
    const auto take = [&](std::size_t written) {
        std::size_t length = 0;
        const char* text = varnolt_columns_report_text(columns, &length);
        report.append(text, length);
        // This overwrites length, which held the report's size until here. The bounds check below
        // needs the size of the texts block, so the two fetches cannot swap places.
        const char* texts = varnolt_columns_texts(columns, &length);
        for (std::size_t i = 0; i < written; ++i) {
            const varnolt_record& r = out[i];
            // Here input_start is an offset into the block for this call and not into the table,
            // so no count of consumed bytes is kept as it is for lists.
            Require(r.input_length <= VARNOLT_LINE_KEPT_LENGTH && r.input_start + r.input_length <= length,
                    "a field's text outside the call's block");
            results.push_back({r, std::string(texts + r.input_start, r.input_length)});
        }
    };
    stopped = VARNOLT_OK;
    for (std::string_view piece : {table.substr(0, cut), table.substr(cut)}) {
        // Once a status other than VARNOLT_OK comes back, neither the rest of this piece nor the
        // next one is handed over.
        while (!piece.empty() && stopped == VARNOLT_OK) {
            std::size_t consumed = 0;
            std::size_t written = 0;
            stopped = varnolt_columns_check(columns, piece.data(), piece.size(), &consumed, out.data(),
                                            sizeof out[0], capacity, &written);
            // These three would come from the call itself or its arguments and are findings. Other
            // statuses count as an answer to the table, which CheckColumn requires to be the same
            // however the table is cut.
            Require(stopped != VARNOLT_INTERNAL_ERROR && stopped != VARNOLT_NULL_OUTPUT
                        && stopped != VARNOLT_BAD_STRUCT_SIZE,
                    std::string("varnolt_columns_check: ") + varnolt_status_name(stopped));
            Require(stopped != VARNOLT_OK || consumed > 0 || written > 0, "varnolt_columns_check made no progress");
            // Taken even when the call stopped with an error, so records written before the stop
            // are compared too.
            take(written);
            piece.remove_prefix(consumed);
        }
    }
    // A stopped table is not finished. Otherwise the status of finishing becomes the outcome, and
    // what it wrote is taken whatever that status is.
    if (stopped == VARNOLT_OK) {
        std::size_t written = 0;
        stopped = varnolt_columns_finish(columns, out.data(), sizeof out[0], capacity, &written);
        take(written);
    }
    varnolt_columns_free(columns);
    return results;
}

void CheckColumn(std::string_view text)
{
    int wholeStatus = VARNOLT_OK;
    int piecesStatus = VARNOLT_OK;
    std::string wholeReport;
    std::string piecesReport;
    const std::vector<ColumnResult> whole = CheckColumnInPieces(text, text.size(), 64, wholeStatus, wholeReport);
    // The second byte picks the cut because the first already picks the options. A table of 10
    // bytes with 'D' (68) second is cut at 68 % 11 = 2.
    const std::size_t cut = text.size() < 2 ? 0 : static_cast<unsigned char>(text[1]) % (text.size() + 1);
    const std::vector<ColumnResult> pieces = CheckColumnInPieces(text, cut, 1, piecesStatus, piecesReport);
    Require(wholeStatus == piecesStatus, "a table cut into pieces stops otherwise");
    Require(wholeReport == piecesReport, "a table cut into pieces gives another report");
    Require(whole.size() == pieces.size(), "a table cut into pieces gives another count of rows");
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const varnolt_record& a = whole[i].record;
        const varnolt_record& b = pieces[i].record;
        Require(whole[i].input == pieces[i].input && a.line == b.line && a.record == b.record
                    && a.field_count == b.field_count && a.valid == b.valid && a.reason == b.reason
                    && a.position == b.position && a.cut == b.cut && std::string_view(a.number) == b.number,
                "a table cut into pieces gives another result for record " + std::to_string(a.record));
        // Record numbers must rise strictly, but gaps between them are allowed.
        Require(i == 0 || a.record > whole[i - 1].record.record, "records out of order");
        // This relies on the order of the reason constants: those up to
        // VARNOLT_REASON_WRONG_CHECK_DIGIT come from reading a field, and greater ones mark a row
        // whose field was not read. Such a row must be not valid and have no text.
        Require(a.reason <= VARNOLT_REASON_WRONG_CHECK_DIGIT || (a.valid == 0 && a.input_length == 0),
                "a row not read has a verdict or a text");
        // A row that was not read has no text to read again, and a cut field has only part of its
        // own.
        if (a.reason > VARNOLT_REASON_WRONG_CHECK_DIGIT || a.cut == 1)
            continue;
        varnolt_reading reading = VARNOLT_READING_INIT;
        Require(varnolt_read(whole[i].input.data(), whole[i].input.size(), &reading) == VARNOLT_OK, "read refused");
        Require(reading.valid == a.valid && reading.reason == a.reason && reading.position == a.position,
                "a field's result differs from the reading of its kept text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Set before the first check so that both are in place whenever a Require fails.
    finding::targetName = "library_fuzzer";
    finding::currentInput = text;
    CheckReading(text);
    CheckGeneration(data, size);
    CheckList(text);
    CheckBusinessReading(text);
    CheckIdentification(text);
    CheckBusinessGeneration(data, size);
    CheckColumn(text);
    return 0;
}
