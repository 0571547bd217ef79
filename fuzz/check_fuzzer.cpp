// Runs the whole of check on arbitrary bytes, read in pieces whose sizes
// the input chooses, and compares every report line with a plain reference:
// read everything, decode it whole (UTF-8, UTF-16 by its mark, or Big5),
// split it into lines or into the rows of a CSV file, and read each one
// with the fuzzers' plain reading (PlainReference.h). The reference shares
// no code with core/ or cli/, so a mistake would have to be made twice, in
// two different ways, to go unnoticed. Every output line must
// also be valid UTF-8 and, for JSON and CSV, parse as such.
//
// The first byte picks the format and whether inputs are named, the second
// seeds the sizes of the reads, the third the reading: by line or by a
// column (its number, by name, a header, the delimiter), UTF-8 or Big5, and
// whether only invalid lines are reported. The rest is the file.

#include "Finding.h"
#include "PlainReference.h"
#include "cli/CheckCommand.h"
#include "cli/OutputBuffer.h"

#include <array>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using finding::Fail;
using finding::Require;

// --- The reference -----------------------------------------------------------

using plain::Decode;
using plain::Invalid;
using plain::IsBlank;
using plain::IsDigit;

// What the UTF-16 and Big5 decoders give for bytes they can't read. It is kept apart from Invalid,
// which comes from Decode alone, so HasInvalid finds nothing in such texts and no UTF-8 note is
// expected for them. It is neither blank nor foldable, so it still fails a number as any stray
// character does.
constexpr std::uint32_t Replacement = 0xFFFD;

// Any Chinese character of a Big5 text other than those a number may hold:
// which one does not matter to a verdict.
constexpr std::uint32_t OtherBig5Character = 0x4E00;

// Takes the bytes after the mark, first joins them into 16-bit units and then joins surrogate
// pairs. The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::vector<std::uint32_t> DecodeUtf16(std::string_view bytes, bool littleEndian)
{
    std::vector<std::uint32_t> units;
    // An odd last byte forms no unit and is left to the check after the loops.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(littleEndian ? (second << 8 | first) : (first << 8 | second));
    }
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            points.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            // A surrogate without its partner costs one replacement and only its own unit; the
            // unit after it is read on its own, so a line end there still counts.
            points.push_back(u >= 0xD800 && u <= 0xDFFF ? Replacement : u);
        }
    }
    // Text that ends inside a character ends in one replacement, whether it
    // ends after the first half of a pair, inside a unit, or both.
    const bool endsAfterFirstHalf = !units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF;
    // A first half at the very end has already become a replacement in the loop, so an odd byte
    // after it must not add a second. After any other unit the odd byte gets its own: 41 00 3D,
    // low byte first, reads as A and one replacement.
    if (bytes.size() % 2 == 1 && !endsAfterFirstHalf)
        points.push_back(Replacement);
    return points;
}

// The Big5 characters a number may hold, by their two bytes.
std::uint32_t Big5NumberCharacter(unsigned lead, unsigned trail)
{
    // The two bytes are compared as one number. The small letters need two ranges because a trail
    // byte stops at FE: A2E9 to A2FE are the 22 letters a to v, and w to z go on at A340.
    const unsigned pair = lead << 8 | trail;
    if (pair == 0xA140)
        return 0x3000;
    if (pair >= 0xA2AF && pair <= 0xA2B8)
        return 0xFF10 + (pair - 0xA2AF);
    if (pair >= 0xA2CF && pair <= 0xA2E8)
        return 0xFF21 + (pair - 0xA2CF);
    if (pair >= 0xA2E9 && pair <= 0xA2FE)
        return 0xFF41 + (pair - 0xA2E9);
    if (pair >= 0xA340 && pair <= 0xA343)
        return 0xFF57 + (pair - 0xA340);
    // Neither blank nor foldable to ASCII, so it counts as one character for the length and is
    // wrong at every position.
    return OtherBig5Character;
}

std::vector<std::uint32_t> DecodeBig5(std::string_view bytes)
{
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            points.push_back(lead);
            continue;
        }
        // 0x80 and 0xFF lead no pair, and a lead as the last byte has no partner. Testing the end
        // here is also what makes reading the trail byte below stay within the text.
        if (lead == 0x80 || lead == 0xFF || i + 1 == bytes.size()) {
            points.push_back(Replacement);
            continue;
        }
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        // A trail byte outside these ranges is not consumed. In A2 0A the first byte becomes a
        // replacement and the LF still ends its line, so a broken pair can't join two lines and
        // shift the line numbers.
        if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)) {
            points.push_back(Big5NumberCharacter(lead, trail));
            ++i;
        } else {
            points.push_back(Replacement); // the next byte is read afresh
        }
    }
    return points;
}

// Narrower than IsBlank: U+3000 and U+00A0 don't count. It decides only whether a whole CSV record
// is blank; a chosen field or a plain line is tested with IsBlank. A record holding just U+3000
// can therefore serve as the heading.
bool IsAsciiBlank(std::uint32_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

struct Expected {
    std::uint64_t line;
    std::string reason; // the JSON code; empty when valid
    int position;       // 0 for none
    std::string number; // the plain form of a valid number
    std::size_t fieldCount = 0; // in column mode, the row's
};

// The verdict on one line or field, or nothing for a blank one.
std::optional<Expected> ReferenceRead(std::uint64_t lineNumber, const std::vector<std::uint32_t>& points)
{
    // An empty line is blank too, since all_of holds for an empty range. This has to come before
    // ReadPoints, which would call a text trimmed to nothing wrong_length, and blank lines are
    // counted apart from invalid ones.
    if (std::all_of(points.begin(), points.end(), IsBlank))
        return std::nullopt;
    plain::Reading r = plain::ReadPoints(points);
    return Expected{lineNumber, std::move(r.reason), r.position, std::move(r.number)};
}

// How the reference reads the file, as the third byte chose.
struct Reading {
    bool columns = false;
    std::size_t column = 1; // from 1; 0: by the name "id"
    bool header = false;
    char delimiter = ',';
    bool big5 = false;
    bool invalidOnly = false;
    bool echo = false; // CSV in column mode: each row's own fields are kept, and looked at
};

// What the reference expects of one input.
struct Outcome {
    // Valid lines stay in here even when only invalid ones are reported: the tally and the exit
    // status are checked against all of them, and CheckWhole filters afterwards for the output.
    std::vector<Expected> lines; // every line judged, in order
    std::uint64_t blank = 0;
    bool missingColumn = false;  // the header has no field "id"
    bool utf8NoteRequired = false;
    bool utf8NoteAllowed = false; // bytes beyond the part of a long line that is kept need none
    bool quoteNote = false;
    bool tableBegun = false;     // column mode: a heading row is written
    std::size_t width = 0;       // its input fields
    std::vector<std::vector<std::uint32_t>> header;
};

// Lines end at LF, CR LF or a lone CR.
std::vector<std::vector<std::uint32_t>> SplitLines(const std::vector<std::uint32_t>& text)
{
    // Starts with one open line. A line end opens the next, so the last one is dropped below if
    // nothing came into it: an empty text has no lines, "a" LF has one, and "a" LF LF has two, the
    // second empty.
    std::vector<std::vector<std::uint32_t>> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // the LF ends the line
        if (text[i] == '\n' || text[i] == '\r')
            lines.emplace_back();
        else
            lines.back().push_back(text[i]);
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

// The line is the one on which the record begins; a quoted field may carry the record over
// several.
struct CsvRecord {
    std::uint64_t line;
    std::vector<std::vector<std::uint32_t>> fields;
};

// RFC 4180 as spreadsheets read it: a quote opens a quoted field only as its
// first character; inside, two quotes are one and a lone one closes it;
// anything after that, and a quote anywhere else, is a character. CR
// before LF outside quotes belongs to the line end.
std::vector<CsvRecord> SplitCsv(const std::vector<std::uint32_t>& text, std::uint32_t delimiter, bool& leftOpen)
{
    std::vector<CsvRecord> records;
    // A record starts with one empty field, because the loop writes to fields.back() without a
    // test.
    CsvRecord record{1, {{}}};
    // Whether anything has been read since the last record ended. It tells a last record without a
    // line end, which is kept, from the nothing that follows a final LF.
    bool any = false;
    bool inQuotes = false;
    bool fieldHasContent = false; // a quote is then a character
    std::uint64_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = text[i];
        any = true;
        if (inQuotes) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                record.fields.back().push_back('"');
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                // An LF inside quotes is part of the field but still counts as a line of the file,
                // so the records after it keep their true line numbers.
                line += c == '\n';
                record.fields.back().push_back(c);
            }
            continue;
        }
        if (c == delimiter) {
            record.fields.emplace_back();
            fieldHasContent = false;
        } else if (c == '\n') {
            ++line;
            records.push_back(record);
            record = {line, {{}}};
            any = false;
            fieldHasContent = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        } else if (c == '"' && !fieldHasContent) {
            // Opening a quote also marks the field as having content, so that after the closing
            // quote a further one is plain text: "a"b" reads as ab" and does not open quotes
            // again.
            inQuotes = true;
            fieldHasContent = true;
        } else {
            record.fields.back().push_back(c);
            fieldHasContent = true;
        }
    }
    if (any)
        records.push_back(record);
    // Still inside quotes at the end of the text. The unfinished record has been kept above and is
    // judged like the others; only a note is expected on top.
    leftOpen = inQuotes;
    return records;
}

std::vector<std::uint32_t> Trimmed(std::vector<std::uint32_t> points)
{
    while (!points.empty() && IsBlank(points.front()))
        points.erase(points.begin());
    while (!points.empty() && IsBlank(points.back()))
        points.pop_back();
    return points;
}

bool HasInvalid(const std::vector<std::uint32_t>& points)
{
    return std::find(points.begin(), points.end(), Invalid) != points.end();
}

std::uint32_t FoldedAscii(std::uint32_t c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The field named "id", as typed or else in other capitals when only one
// field is so named.
std::optional<std::size_t> FindId(const std::vector<std::vector<std::uint32_t>>& header)
{
    // A field named exactly id wins at once, wherever it stands, and the first one if there are
    // several. Other capitals count only when unique: "ID,id" gives index 1, "ID,Id" gives none.
    // Full-width letters are not folded here.
    const std::vector<std::uint32_t> id{'i', 'd'};
    std::vector<std::size_t> folded;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::vector<std::uint32_t> name = Trimmed(header[i]);
        if (name == id)
            return i;
        if (name.size() == 2 && FoldedAscii(name[0]) == 'I' && FoldedAscii(name[1]) == 'D')
            folded.push_back(i);
    }
    if (folded.size() == 1)
        return folded[0];
    return std::nullopt;
}

// Gives the whole expected outcome of a file: decode, split, then judge each line or the chosen
// field of each record. It works on the complete text, so the sizes of the reads can't affect it.
Outcome ReferenceReadAll(std::string_view file, const Reading& reading, bool& readsUtf8)
{
    std::vector<std::uint32_t> text;
    readsUtf8 = false;
    // A mark at the start outranks the chosen encoding, so a file read as Big5 by choice is still
    // taken as UTF-8 or UTF-16 if it has one. The mark itself is cut off and never belongs to the
    // first line or field.
    if (file.starts_with("\xEF\xBB\xBF")) {
        text = Decode(file.substr(3));
        readsUtf8 = true;
    } else if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF")) {
        text = DecodeUtf16(file.substr(2), file[0] == '\xFF');
    } else if (reading.big5) {
        text = DecodeBig5(file);
    } else {
        text = Decode(file);
        readsUtf8 = true;
    }

    Outcome outcome;
    // Files one line or field under blank or judged. Only UTF-8 input with a wrong number bears on
    // the note about encoding; a bad byte further back than the first 12 characters makes the note
    // allowed but not required.
    const auto judge = [&](std::uint64_t line, const std::vector<std::uint32_t>& points) {
        const std::optional<Expected> e = ReferenceRead(line, points);
        if (!e) {
            ++outcome.blank;
            return;
        }
        if (readsUtf8 && !e->reason.empty()) {
            const std::vector<std::uint32_t> trimmed = Trimmed(points);
            outcome.utf8NoteAllowed |= HasInvalid(trimmed);
            // The first 12 characters lie whole within the part that is kept.
            outcome.utf8NoteRequired |= HasInvalid({trimmed.begin(), trimmed.begin() + std::min<std::size_t>(trimmed.size(), 12)});
        }
        outcome.lines.push_back(*e);
    };
    if (!reading.columns) {
        // Blank lines take a number as well, so a reported line number is the one in the file.
        std::uint64_t line = 0;
        for (const auto& points : SplitLines(text))
            judge(++line, points);
        return outcome;
    }

    std::vector<CsvRecord> records = SplitCsv(text, static_cast<unsigned char>(reading.delimiter), outcome.quoteNote);
    // Finding the column by name needs a heading, so the first record that is not blank is taken
    // as one even when the header choice is off.
    bool awaitingHeader = reading.header || reading.column == 0;
    // From here on the column counts from 0. For a choice by name this wraps round to a huge
    // value, which is replaced by FindId's result before any row is judged.
    std::size_t column = reading.column - 1;
    for (const CsvRecord& record : records) {
        // A record is blank only with a single field: a row of just a delimiter has two and is
        // judged.
        const bool blank = record.fields.size() == 1
            && std::all_of(record.fields[0].begin(), record.fields[0].end(), IsAsciiBlank);
        if (awaitingHeader) {
            // Blank records ahead of the heading are passed over without being counted as blank,
            // unlike those after it.
            if (blank)
                continue;
            awaitingHeader = false;
            outcome.header = record.fields;
            if (reading.column == 0) {
                const std::optional<std::size_t> found = FindId(record.fields);
                if (!found) {
                    outcome.missingColumn = true;
                    // SplitCsv has already gone through the whole file, but without the column no
                    // row is judged, so no note about an open quote is expected either.
                    outcome.quoteNote = false;
                    return outcome;
                }
                column = *found;
            }
            outcome.tableBegun = true;
            outcome.width = record.fields.size();
            continue;
        }
        if (blank) {
            ++outcome.blank;
            continue;
        }
        // Without a heading in the file, the first row that is not blank fixes the width of the
        // table.
        if (!outcome.tableBegun) {
            outcome.tableBegun = true;
            outcome.width = record.fields.size();
        }
        // The column counts from 0 here: with the third column chosen it is 2, and a row of two
        // fields is too short. Such a row counts as invalid and is reported, without a position.
        if (record.fields.size() <= column) {
            outcome.lines.push_back({record.line, "row_too_short", 0, "", record.fields.size()});
            continue;
        }
        // A blank field adds no line, so the size is compared before lines.back() is touched;
        // otherwise the field count would land on an earlier row, or on none at all.
        const std::size_t linesBefore = outcome.lines.size();
        judge(record.line, record.fields[column]);
        if (outcome.lines.size() > linesBefore) {
            outcome.lines.back().fieldCount = record.fields.size();
            // Here every field of a judged row matters, not just the chosen one, and valid rows
            // too, which the test inside judge leaves out.
            for (const auto& field : record.fields)
                outcome.utf8NoteRequired |= reading.echo && readsUtf8 && HasInvalid(field);
        }
    }
    return outcome;
}

// --- Reading the output --------------------------------------------------------

// Well-formed UTF-8 with no control character.
bool IsShowableUtf8(std::string_view line)
{
    for (std::uint32_t p : Decode(line)) {
        // Tab is refused along with the other control characters, even when the input is delimited
        // by tabs.
        if (p == Invalid || p < 0x20 || p == 0x7F || (p >= 0x80 && p <= 0x9F))
            return false;
    }
    return true;
}

std::vector<std::string> Lines(const std::string& output)
{
    // This also guarantees that the search below finds an LF for each line, so end is never npos.
    Require(output.empty() || output.back() == '\n', "the output does not end with a line end");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A flat JSON object whose values are strings, numbers, true, false or null;
// the value of each key as written, strings unescaped. Fails on anything
// else.
class JsonObject {
public:
    explicit JsonObject(std::string_view text) : text_(text)
    {
        Expect('{');
        for (;;) {
            // Keys lose the leading quote that String puts in front, so they can be looked up by
            // their plain names. No spaces are accepted between tokens, and an object without any
            // key fails here.
            const std::string key = String().substr(1); // without the mark of a string
            Expect(':');
            values_[key] = Value();
            if (Peek() == '}')
                break;
            Expect(',');
        }
        Expect('}');
        Require(at_ == text_.size(), "a JSON line goes on after its object");
    }

    const std::string& operator[](const std::string& key) const
    {
        // Looked up with find, so that a missing key is a finding and not an empty value.
        const auto found = values_.find(key);
        Require(found != values_.end(), "a JSON line has no " + key);
        return found->second;
    }

private:
    char Peek() const
    {
        // All reading of single characters goes through this test, so a line cut short ends in a
        // finding rather than a read past its end.
        Require(at_ < text_.size(), "a JSON line ends early");
        return text_[at_];
    }
    void Expect(char c)
    {
        Require(Peek() == c, std::string("a JSON line lacks '") + c + "'");
        ++at_;
    }
    std::string String()
    {
        Expect('"');
        std::string value;
        for (;;) {
            char c = Peek();
            ++at_;
            if (c == '"')
                return "\"" + value; // marked as a string
            Require(static_cast<unsigned char>(c) >= 0x20, "a JSON string holds a control character");
            if (c == '\\') {
                c = Peek();
                ++at_;
                // Only a quote and a backslash may be escaped; any other escape is a finding, even
                // one that JSON itself allows.
                Require(c == '"' || c == '\\', "a JSON string holds an unexpected escape");
            }
            value += c;
        }
    }
    std::string Value()
    {
        if (Peek() == '"')
            return String();
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}')
            ++at_;
        const std::string word(text_.substr(start, at_ - start));
        // Only whole numbers without a sign or leading zeros pass: 0 and 17 do, 07 and -1 don't.
        const bool number = !word.empty() && std::all_of(word.begin(), word.end(), IsDigit)
            && (word == "0" || word[0] != '0');
        Require(number || word == "true" || word == "false" || word == "null", "a JSON value is malformed: " + word);
        return word;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::map<std::string, std::string> values_;
};

// The fields of one CSV record on one line.
std::vector<std::string> CsvFields(std::string_view line)
{
    // There is one field from the start, so an empty line is one empty field and a trailing comma
    // adds an empty one.
    std::vector<std::string> fields(1);
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '"' && fields.back().empty()) {
            ++i;
            for (;;) {
                Require(i < line.size(), "a quoted CSV field is not closed");
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        fields.back() += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                fields.back() += line[i++];
            }
            // After the closing quote only a comma or the end may follow. This also keeps an empty
            // quoted field from being opened a second time, as its text is still empty.
            Require(i == line.size() || line[i] == ',', "a quoted CSV field goes on after its quote");
        } else if (line[i] == ',') {
            fields.emplace_back();
            ++i;
        } else {
            Require(line[i] != '"', "a CSV field holds a quote but is not quoted");
            fields.back() += line[i++];
        }
    }
    return fields;
}

// The last two texts are only beginnings: CompareText appends the position to one and allows one
// more character after the other. row_too_short is not in here and has its own text there, since
// at() would throw for it.
const std::map<std::string, std::string> reasonTexts{
    {"wrong_length", "wrong length, not 10 characters"},
    {"not_a_region_letter", "first character is not a region letter"},
    {"second_character_not_allowed", "second character is not 1, 2, 8, 9 or A to D"},
    {"not_a_digit", "not a digit at position "},
    {"wrong_check_digit", "wrong check digit, expected "},
};

void CompareJson(const std::vector<std::string>& lines, const std::vector<Expected>& expected)
{
    Require(lines.size() == expected.size(), "JSON has the wrong number of lines");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const JsonObject object(lines[i]);
        const Expected& e = expected[i];
        // The expected strings carry the leading quote that JsonObject leaves on string values;
        // numbers, true, false and null are compared bare.
        Require(object["file"] == "\"-", "JSON names the wrong file");
        Require(object["line"] == std::to_string(e.line), "JSON gives the wrong line number");
        Require(object["valid"] == (e.reason.empty() ? "true" : "false"), "JSON gives the wrong verdict");
        Require(object["reason"] == (e.reason.empty() ? "null" : "\"" + e.reason), "JSON gives the wrong reason");
        Require(object["position"] == (e.position == 0 ? "null" : std::to_string(e.position)),
                "JSON gives the wrong position");
        Require(object["number"] == (e.number.empty() ? "null" : "\"" + e.number), "JSON gives the wrong number");
        // A size of 1 is the leading quote alone, an empty string. Blank lines are never judged,
        // so only a row that lacks the column may have nothing to show.
        Require(object["input"].size() > 1 || e.reason == "row_too_short", "JSON gives an empty input");
    }
}

// Each row's own fields, padded to the table's width, then check's fields
// but the input.
void CompareTableCsv(const std::vector<std::string>& lines, const std::vector<Expected>& expected,
                     const Outcome& outcome)
{
    // The twelve columns of the plain CSV report without the input, so every index after the line
    // is one lower than in CompareCsv: the number is 2 here and 3 there.
    const std::size_t ours = 11;
    if (!outcome.tableBegun) {
        Require(lines.empty() && expected.empty(), "CSV reports a table that has not begun");
        return;
    }
    // The heading row is written even when no row follows it, for instance when all rows are valid
    // and only invalid ones are reported.
    Require(lines.size() == expected.size() + 1, "CSV has the wrong number of lines");
    const std::vector<std::string> heading = CsvFields(lines[0]);
    Require(heading.size() == outcome.width + ours, "the CSV heading has the wrong width");
    Require(heading[outcome.width] == "file" && heading.back() == "expected_check_digit", "the CSV heading is wrong");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::vector<std::string> fields = CsvFields(lines[i + 1]);
        const Expected& e = expected[i];
        // Short rows are padded, long ones keep their extra fields. With a width of 3, a row of 2
        // gives 3 + 11 = 14 fields and a row of 5 gives 16.
        Require(fields.size() == std::max(outcome.width, e.fieldCount) + ours, "a CSV row has the wrong width");
        // Counted from the end, because the number of fields in front differs from row to row. The
        // width test above ensures that there are at least eleven.
        const std::string* our = &fields[fields.size() - ours];
        Require(our[0] == "-" && our[1] == std::to_string(e.line), "CSV gives the wrong place");
        Require(our[2] == e.number, "CSV gives the wrong number");
        Require(our[3] == (e.reason.empty() ? "true" : "false"), "CSV gives the wrong verdict");
        Require(our[8] == e.reason, "CSV gives the wrong reason");
        Require(our[9] == (e.position == 0 ? "" : std::to_string(e.position)), "CSV gives the wrong position");
    }
}

void CompareCsv(const std::vector<std::string>& lines, const std::vector<Expected>& expected)
{
    // Unlike the table of column mode, this heading is required even for an empty file.
    Require(!lines.empty() && lines[0] == "file,line,input,number,valid,kind,category,region,gender,reason,position,"
                                          "expected_check_digit",
            "CSV lacks its heading");
    Require(lines.size() == expected.size() + 1, "CSV has the wrong number of lines");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::vector<std::string> fields = CsvFields(lines[i + 1]);
        const Expected& e = expected[i];
        Require(fields.size() == 12, "a CSV record has the wrong number of fields");
        Require(fields[0] == "-" && fields[1] == std::to_string(e.line), "CSV gives the wrong place");
        Require(!fields[2].empty(), "CSV gives an empty input");
        Require(fields[3] == e.number, "CSV gives the wrong number");
        Require(fields[4] == (e.reason.empty() ? "true" : "false"), "CSV gives the wrong verdict");
        Require(fields[9] == e.reason, "CSV gives the wrong reason");
        Require(fields[10] == (e.position == 0 ? "" : std::to_string(e.position)), "CSV gives the wrong position");
    }
}

void CompareText(const std::vector<std::string>& lines, const std::vector<Expected>& expected, bool named,
                 const std::string& columnLabel)
{
    Require(lines.size() == expected.size(), "text has the wrong number of lines");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        const Expected& e = expected[i];
        std::string place = std::to_string(e.line);
        // A named input gives "-:42"; otherwise the number is set right in six places, "    42",
        // and a longer one is left whole.
        if (named)
            place = "-:" + place;
        else if (place.size() < 6)
            place.insert(0, 6 - place.size(), ' ');
        Require(line.starts_with(place + "  "), "text lacks the line's place");
        line.remove_prefix(place.size() + 2);
        if (e.reason.empty()) {
            // Searched for rather than expected at a fixed place, because the input as typed comes
            // before it and varies in width.
            Require(line.find("  " + e.number + "  valid    ") != std::string_view::npos,
                    "text lacks the number and its verdict");
            continue;
        }
        Require(line.find("  -           invalid  ") != std::string_view::npos, "text lacks the invalid verdict");
        std::string reason = e.reason == "row_too_short" ? "row too short for column " + columnLabel
                                                         : reasonTexts.at(e.reason);
        if (e.reason == "not_a_digit")
            reason += std::to_string(e.position);
        // The last occurrence is taken, as the input shown earlier in the line may hold the same
        // words. The reason must then end the line, except that a wrong check digit is followed by
        // exactly one character, the expected digit, whose value is not compared here.
        const std::size_t at = line.rfind(reason);
        Require(at != std::string_view::npos && (e.reason == "wrong_check_digit" ? line.size() == at + reason.size() + 1
                                                                                   : line.size() == at + reason.size()),
                "text gives the wrong reason");
    }
}

// Every byte is a usable choice. For example 0x4D sets column mode, column 2, a header, a comma
// and Big5, and reports valid lines too. Two bits pick among three delimiters, so the comma comes
// up twice.
Reading ReadingOf(std::uint8_t choice, int format)
{
    Reading reading;
    reading.columns = (choice & 1) != 0;
    reading.column = (choice >> 1) & 3; // 0: by name
    reading.header = (choice & 8) != 0;
    reading.delimiter = std::array<char, 4>{',', ';', '\t', ','}[(choice >> 4) & 3];
    reading.big5 = (choice & 64) != 0;
    reading.invalidOnly = (choice & 128) != 0;
    reading.echo = reading.columns && format == 2;
    return reading;
}

void CheckWhole(const std::uint8_t* data, std::size_t size)
{
    // Three bytes are enough: they leave an empty file, which is checked like any other.
    if (size < 3)
        return;
    // The two choices are independent: byte 4 gives 4 % 3 = 1, JSON, and 4 / 3 = 1, named. Six
    // values in a row cover all combinations.
    const int format = data[0] % 3;
    const bool named = (data[0] / 3) % 2 == 1;
    // The arithmetic is unsigned and wraps. The sizes follow from the input alone, so a crash file
    // repeats the same reads.
    std::uint32_t sizes = data[1] * 2654435761u + 1;
    const Reading reading = ReadingOf(data[2], format);
    const std::string_view file(reinterpret_cast<const char*>(data + 3), size - 3);

    idcard::cli::CheckOptions options;
    options.Format = format == 0 ? idcard::cli::ReportFormat::Text
        : format == 1            ? idcard::cli::ReportFormat::Json
                                 : idcard::cli::ReportFormat::Csv;
    if (reading.columns) {
        options.Column = reading.column == 0 ? idcard::cli::ColumnChoice{0, "id"}
                                             : idcard::cli::ColumnChoice{reading.column, {}};
        options.Header = reading.header;
        options.Delimiter = reading.delimiter;
    }
    options.Encoding = reading.big5 ? idcard::cli::InputEncoding::Big5 : idcard::cli::InputEncoding::Utf8;
    options.InvalidOnly = reading.invalidOnly;

    std::string output;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    idcard::cli::CheckTally tally;
    idcard::cli::ExitStatus status;
    {
        // The callbacks write into the strings and vectors declared outside this block, which
        // therefore outlive the buffer and the checker. Status and tally are copied out before the
        // two are gone.
        idcard::cli::OutputBuffer buffer([&output](std::string_view block) { output += block; });
        idcard::cli::Checker checker(options, named, buffer,
                                     [&errors](std::string_view message) { errors.emplace_back(message); },
                                     [&notes](std::string_view message) { notes.emplace_back(message); });
        std::size_t at = 0;
        checker.CheckInput("-", [&](char* buffer, std::size_t room) -> std::ptrdiff_t {
            sizes = sizes * 1103515245u + 12345u;
            // A piece is 1 to 97 bytes, but never more than the room given or the bytes left; at
            // the end of the file it is 0. The shift skips the low bits, which repeat quickly in
            // such a generator. Small pieces split characters, line ends and quotes across reads.
            const std::size_t piece = std::min({room, file.size() - at, std::size_t{1} + (sizes >> 16) % 97});
            std::copy_n(file.data() + at, piece, buffer);
            at += piece;
            return static_cast<std::ptrdiff_t>(piece);
        });
        buffer.Flush();
        status = checker.Status();
        tally = checker.Tally();
    }

    bool readsUtf8 = false;
    const Outcome outcome = ReferenceReadAll(file, reading, readsUtf8);
    std::vector<Expected> expected;
    std::uint64_t invalid = 0;
    for (const Expected& e : outcome.lines) {
        // Counted before the filter, since the tally must include lines that are not reported.
        invalid += !e.reason.empty();
        if (!reading.invalidOnly || !e.reason.empty())
            expected.push_back(e);
    }
    Require(tally.Valid == outcome.lines.size() - invalid && tally.Invalid == invalid && tally.Blank == outcome.blank,
            "the tally is wrong");
    Require(errors.size() == (outcome.missingColumn ? 1u : 0u), "the wrong number of error messages");
    // A missing column outranks the verdicts. A file with nothing to judge, empty or all blank, is
    // expected to end as all valid.
    Require(status == (outcome.missingColumn ? idcard::cli::ExitTrouble
                       : invalid > 0         ? idcard::cli::ExitSomeInvalid
                                             : idcard::cli::ExitAllValid),
            "the wrong exit status");
    std::size_t utf8Notes = 0;
    std::size_t quoteNotes = 0;
    for (const std::string& note : notes) {
        // Notes are told apart by their wording, the UTF-8 one first, so each is counted once at
        // most. A note with neither phrase makes the sum below fall short.
        const bool utf8 = note.find("is not UTF-8") != std::string::npos;
        utf8Notes += utf8;
        quoteNotes += !utf8 && note.find("a quote opens a field that never closes") != std::string::npos;
    }
    Require(utf8Notes + quoteNotes == notes.size(), "an unexpected note");
    // The comparison of two truth values reads as "if required, then there is one". When a note is
    // merely allowed, none and one both pass; when it is neither, only none does.
    Require(utf8Notes <= 1 && (utf8Notes == 1) >= outcome.utf8NoteRequired
                && (utf8Notes == 0 || outcome.utf8NoteAllowed || outcome.utf8NoteRequired),
            "the wrong UTF-8 notes");
    Require(quoteNotes == (outcome.quoteNote ? 1u : 0u), "the wrong note of an open quote");

    const std::vector<std::string> lines = Lines(output);
    for (const std::string& line : lines)
        Require(IsShowableUtf8(line), "an output line is not showable UTF-8");
    const std::string columnLabel = reading.column == 0 ? "'id'" : std::to_string(reading.column);
    if (format == 0)
        CompareText(lines, expected, named, columnLabel);
    else if (format == 1)
        CompareJson(lines, expected);
    else if (reading.columns)
        CompareTableCsv(lines, expected, outcome);
    else
        CompareCsv(lines, expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    finding::targetName = "check_fuzzer";
    // Set before anything runs, because Fail prints it and takes no input of its own.
    finding::currentInput = std::string_view(reinterpret_cast<const char*>(data), size);
    try {
        CheckWhole(data, size);
    } catch (const std::exception& e) {
        Fail(std::string("unexpected exception: ") + e.what());
    } catch (...) {
        Fail("unexpected exception of no standard type");
    }
    return 0;
}
