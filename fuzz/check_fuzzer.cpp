// Runs the whole of check on arbitrary bytes, read in pieces whose sizes
// the input chooses, and compares every report line with a plain reference
// written here: read everything, split on '\n', decode, trim, fold, and
// read strictly with its own table and weights. The reference shares no code
// with core/ or cli/, so a mistake would have to be made twice, in two
// different ways, to go unnoticed. Every output line must also be valid
// UTF-8 and, for JSON and CSV, parse as such.
//
// The first byte picks the format and whether inputs are named, the second
// seeds the sizes of the reads; the rest is the file.

#include "Finding.h"
#include "cli/CheckCommand.h"
#include "cli/OutputBuffer.h"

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

constexpr std::uint32_t Invalid = 0xFFFFFFFF;

// The code points of a text; a byte that starts no well-formed sequence is
// one Invalid character. Decodes by value and then rules out overlong
// forms, surrogates and values past U+10FFFF.
std::vector<std::uint32_t> Decode(std::string_view text)
{
    std::vector<std::uint32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            points.push_back(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1Fu;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0Fu;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07u;
            smallest = 0x10000;
        }
        bool good = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; good && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            good = (c & 0xC0) == 0x80;
            point = point << 6 | (c & 0x3Fu);
        }
        good = good && point >= smallest && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
        points.push_back(good ? point : Invalid);
        i += good ? length : 1;
    }
    return points;
}

bool IsBlank(std::uint32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x3000 || c == 0xA0;
}

// The ASCII character a typed one stands for, or 0.
char Fold(std::uint32_t c)
{
    if (c >= 0xFF10 && c <= 0xFF19)
        return static_cast<char>('0' + (c - 0xFF10));
    if (c >= 0xFF21 && c <= 0xFF3A)
        return static_cast<char>('A' + (c - 0xFF21));
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char>('A' + (c - 0xFF41));
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    if (c >= 1 && c < 0x80)
        return static_cast<char>(c);
    return 0;
}

int RegionCode(char letter)
{
    static const std::map<char, int> codes{
        {'A', 10}, {'B', 11}, {'C', 12}, {'D', 13}, {'E', 14}, {'F', 15}, {'G', 16}, {'H', 17}, {'I', 34},
        {'J', 18}, {'K', 19}, {'L', 20}, {'M', 21}, {'N', 22}, {'O', 35}, {'P', 23}, {'Q', 24}, {'R', 25},
        {'S', 26}, {'T', 27}, {'U', 28}, {'V', 29}, {'W', 32}, {'X', 30}, {'Y', 31}, {'Z', 33},
    };
    const auto found = codes.find(letter);
    return found == codes.end() ? -1 : found->second;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct Expected {
    std::uint64_t line;
    std::string reason; // the JSON code; empty when valid
    int position;       // 0 for none
    std::string number; // the plain form of a valid number
};

// The verdict on one line, or nothing for a blank one.
std::optional<Expected> ReferenceRead(std::uint64_t lineNumber, std::string_view line)
{
    std::vector<std::uint32_t> points = Decode(line);
    while (!points.empty() && IsBlank(points.front()))
        points.erase(points.begin());
    while (!points.empty() && IsBlank(points.back()))
        points.pop_back();
    if (points.empty())
        return std::nullopt;
    Expected e{lineNumber, "", 0, ""};
    if (points.size() != 10) {
        e.reason = "wrong_length";
        return e;
    }
    std::string c;
    for (std::uint32_t p : points)
        c += Fold(p);
    const int code = RegionCode(c[0]);
    if (code < 0) {
        e.reason = "not_a_region_letter";
        e.position = 1;
        return e;
    }
    int second;
    if (c[1] == '1' || c[1] == '2' || c[1] == '8' || c[1] == '9') {
        second = c[1] - '0';
    } else if (c[1] >= 'A' && c[1] <= 'D') {
        second = RegionCode(c[1]) % 10;
    } else {
        e.reason = "second_character_not_allowed";
        e.position = 2;
        return e;
    }
    for (int k = 2; k < 10; ++k) {
        if (!IsDigit(c[static_cast<std::size_t>(k)])) {
            e.reason = "not_a_digit";
            e.position = k + 1;
            return e;
        }
    }
    // With the check digit weighed 1, a right number's sum ends in 0.
    int sum = code / 10 + (code % 10) * 9 + second * 8;
    for (int k = 2; k < 10; ++k)
        sum += (c[static_cast<std::size_t>(k)] - '0') * (k < 9 ? 9 - k : 1);
    if (sum % 10 != 0) {
        e.reason = "wrong_check_digit";
        e.position = 10;
        return e;
    }
    e.number = c;
    return e;
}

std::vector<Expected> ReferenceReadAll(std::string_view file)
{
    std::vector<Expected> all;
    std::uint64_t lineNumber = 0;
    std::size_t start = 0;
    while (start < file.size()) {
        std::size_t end = file.find('\n', start);
        if (end == std::string_view::npos)
            end = file.size();
        if (auto e = ReferenceRead(++lineNumber, file.substr(start, end - start)))
            all.push_back(*e);
        start = end + 1;
    }
    return all;
}

// --- Reading the output --------------------------------------------------------

// Well-formed UTF-8 with no control character.
bool IsShowableUtf8(std::string_view line)
{
    for (std::uint32_t p : Decode(line)) {
        if (p == Invalid || p < 0x20 || p == 0x7F || (p >= 0x80 && p <= 0x9F))
            return false;
    }
    return true;
}

std::vector<std::string> Lines(const std::string& output)
{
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
        const auto found = values_.find(key);
        Require(found != values_.end(), "a JSON line has no " + key);
        return found->second;
    }

private:
    char Peek() const
    {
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
        Require(object["file"] == "\"-", "JSON names the wrong file");
        Require(object["line"] == std::to_string(e.line), "JSON gives the wrong line number");
        Require(object["valid"] == (e.reason.empty() ? "true" : "false"), "JSON gives the wrong verdict");
        Require(object["reason"] == (e.reason.empty() ? "null" : "\"" + e.reason), "JSON gives the wrong reason");
        Require(object["position"] == (e.position == 0 ? "null" : std::to_string(e.position)),
                "JSON gives the wrong position");
        Require(object["number"] == (e.number.empty() ? "null" : "\"" + e.number), "JSON gives the wrong number");
        Require(object["input"].size() > 1, "JSON gives an empty input");
    }
}

void CompareCsv(const std::vector<std::string>& lines, const std::vector<Expected>& expected)
{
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

void CompareText(const std::vector<std::string>& lines, const std::vector<Expected>& expected, bool named)
{
    Require(lines.size() == expected.size(), "text has the wrong number of lines");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        const Expected& e = expected[i];
        if (named) {
            Require(line.starts_with("-: "), "text lacks the input's name");
            line.remove_prefix(3);
        }
        if (e.reason.empty()) {
            Require(line.find("  " + e.number + "  valid    ") != std::string_view::npos,
                    "text lacks the number and its verdict");
            continue;
        }
        Require(line.find("  -           invalid  ") != std::string_view::npos, "text lacks the invalid verdict");
        std::string reason = reasonTexts.at(e.reason);
        if (e.reason == "not_a_digit")
            reason += std::to_string(e.position);
        const std::size_t at = line.rfind(reason);
        Require(at != std::string_view::npos && (e.reason == "wrong_check_digit" ? line.size() == at + reason.size() + 1
                                                                                   : line.size() == at + reason.size()),
                "text gives the wrong reason");
    }
}

void CheckWhole(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    const int format = data[0] % 3;
    const bool named = (data[0] / 3) % 2 == 1;
    std::uint32_t sizes = data[1] * 2654435761u + 1;
    const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string output;
    std::vector<std::string> errors;
    {
        idcard::cli::OutputBuffer buffer([&output](std::string_view block) { output += block; });
        const auto reportFormat = format == 0 ? idcard::cli::ReportFormat::Text
            : format == 1                     ? idcard::cli::ReportFormat::Json
                                              : idcard::cli::ReportFormat::Csv;
        idcard::cli::Checker checker(reportFormat, named, buffer,
                                     [&errors](std::string_view message) { errors.emplace_back(message); });
        std::size_t at = 0;
        checker.CheckInput("-", [&](char* buffer, std::size_t room) -> std::ptrdiff_t {
            sizes = sizes * 1103515245u + 12345u;
            const std::size_t piece = std::min({room, file.size() - at, std::size_t{1} + (sizes >> 16) % 97});
            std::copy_n(file.data() + at, piece, buffer);
            at += piece;
            return static_cast<std::ptrdiff_t>(piece);
        });
        buffer.Flush();
        const bool utf16 = file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF");
        Require(utf16 == (checker.Status() == idcard::cli::ExitTrouble), "a UTF-16 mark is not told apart");
        Require(errors.size() == (utf16 ? 1u : 0u), "the wrong number of error messages");
        if (utf16) {
            Require(errors[0] == "cannot read standard input: it is UTF-16 text; save it as UTF-8",
                    "the UTF-16 message is wrong");
            Require(output == (format == 2 ? "file,line,input,number,valid,kind,category,region,gender,reason,"
                                             "position,expected_check_digit\n"
                                           : ""),
                    "a UTF-16 input is reported on");
            return;
        }
    }

    std::string_view content = file;
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    const std::vector<Expected> expected = ReferenceReadAll(content);
    const std::vector<std::string> lines = Lines(output);
    for (const std::string& line : lines)
        Require(IsShowableUtf8(line), "an output line is not showable UTF-8");
    if (format == 0)
        CompareText(lines, expected, named);
    else if (format == 1)
        CompareJson(lines, expected);
    else
        CompareCsv(lines, expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    finding::targetName = "check_fuzzer";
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
