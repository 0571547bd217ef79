#pragma once

#include <string>
#include <string_view>

namespace idcard {

// How a report writes the fields of comma-separated values.
struct CsvWriting {
    char Delimiter = ',';
    // A field that a spreadsheet program would run as a formula gets a
    // leading ' so that it is shown as text instead. Off only for a reader
    // that needs every field back byte for byte.
    bool GuardFormulas = true;
};

// Whether a spreadsheet program would take a field for a formula: it
// begins with =, +, -, @, a tab or a carriage return. A sign alone, or
// before a plain decimal number such as -12.5, is a number and no formula.
bool LooksLikeFormula(std::string_view field);

// Appends one field as RFC 4180 writes it: as it is, or, when it holds the
// delimiter, a quote, a CR or a LF, between quotes with its own quotes
// doubled. Every other byte is written as it came, so a reader of the
// result gets the field back; the guard's ' is the one byte added.
void AppendCsvField(std::string& csv, std::string_view field, const CsvWriting& writing = {});

} // namespace idcard
