/*
 * Appends one field to a line of CSV text, quoted when it holds the delimiter, a quote or a line
 * break. On request, a field that a spreadsheet could take for a formula gets a leading
 * apostrophe. Both questions are settled on the field as given, before anything is written;
 * delimiters between fields are left to the caller.
 */
#include "core/CsvField.h"

#include "core/Ascii.h"

#include <algorithm>

namespace idcard {
namespace {

// Digits with at most one point among them, and at least one digit.
bool IsPlainDecimal(std::string_view text)
{
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (IsDecimalDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

} // namespace

bool LooksLikeFormula(std::string_view field)
{
    if (field.empty())
        return false;
    switch (field.front()) {
    case '+':
    case '-':
        // A lone sign or a signed plain decimal such as -12.5 is no formula; -1+2 and +1e5 count
        // as one.
        return field.size() > 1 && !IsPlainDecimal(field.substr(1));
    case '=':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

void AppendCsvField(std::string& csv, std::string_view field, const CsvWriting& writing)
{
    const bool guard = writing.GuardFormulas && LooksLikeFormula(field);
    const bool quote = std::any_of(field.begin(), field.end(), [&writing](char c) {
        return c == writing.Delimiter || c == '"' || c == '\n' || c == '\r';
    });
    if (!quote) {
        if (guard)
            csv += '\'';
        csv += field;
        return;
    }
    csv += '"';
    // Inside the quotes, so that the apostrophe is still the field's first character once a reader
    // strips them.
    if (guard)
        csv += '\'';
    for (const char c : field) {
        if (c == '"')
            csv += '"';
        csv += c;
    }
    csv += '"';
}

} // namespace idcard
