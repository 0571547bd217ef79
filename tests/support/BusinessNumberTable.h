#pragma once

// The business numbers every front end is tested on. The table itself is
// business-numbers.tsv beside this file, which the JavaScript tests read
// too, so that one table holds every front end to the same cases; this
// header reads it into rows for GoogleTest. Faults are given by their JSON
// codes, which every front end shares.

#include "tests/support/NamedCase.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct BusinessValidCase : NamedCase {
    std::string text;
    std::string plain;
    bool onlySince2023;
};

struct BusinessInvalidCase : NamedCase {
    std::string text;
    const char* reason;
    int position;
};

namespace businesstable {

struct Rows {
    std::vector<BusinessValidCase> valid;
    std::vector<BusinessInvalidCase> invalid;
};

// Rows hold names as C strings, so the table's texts live as long as the
// program.
inline const char* Kept(std::string text)
{
    static std::deque<std::string> kept;
    return kept.emplace_back(std::move(text)).c_str();
}

inline void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A text field with its escapes turned into the characters they name.
inline std::string Unescaped(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const char escape = field[++i];
        if (escape == 'u') {
            AppendUtf8(text, static_cast<std::uint32_t>(std::stoul(std::string(field.substr(i + 1, 4)), nullptr, 16)));
            i += 4;
        } else {
            text += escape == 't' ? '\t' : escape == 'r' ? '\r' : escape == 'n' ? '\n' : escape;
        }
    }
    return text;
}

inline std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

inline Rows Read()
{
    const std::string file = VARNOLT_TEST_SUPPORT "/business-numbers.tsv";
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read the business-number table ").append(file));
    Rows rows;
    std::string line;
    bool heading = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (heading) {
            heading = false;
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() != 6)
            throw std::runtime_error(std::string("a row of ").append(file).append(" has other than six fields: ").append(line));
        const char* name = Kept(fields[0]);
        if (fields[4].empty())
            rows.valid.push_back({{name}, Unescaped(fields[1]), fields[2], fields[3] == "2023"});
        else
            rows.invalid.push_back({{name}, Unescaped(fields[1]), Kept(fields[4]), std::stoi(fields[5])});
    }
    return rows;
}

inline const Rows& Table()
{
    static const Rows rows = Read();
    return rows;
}

} // namespace businesstable

inline const std::vector<BusinessValidCase> businessValidCases = businesstable::Table().valid;
inline const std::vector<BusinessInvalidCase> businessInvalidCases = businesstable::Table().invalid;

} // namespace testsupport
