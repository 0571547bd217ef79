#pragma once

#include "core/CsvColumn.h"
#include "core/CsvField.h"
#include "core/InputLine.h"
#include "core/StrictReading.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace idcard {

// The companion's JSON and CSV records of a list checked, written once
// here so that every front end gives the same bytes: the companion through
// its report, other languages through the library's interface.

// Whether a row of a table gave its chosen field to be read, and if not,
// why. A line of a plain list is always read.
enum class RowState {
    Read,
    TooShort, // it has no such column
    TooLong,  // longer than a row the CSV report can carry
    Empty,    // its field is empty or blank: no verdict
};

// What a check found on one line, or on the chosen field of one row.
struct LineVerdict {
    std::uint64_t LineNumber = 0; // the file's own, blank lines counted
    InputLine Input;
    StrictReading Reading;
    RowState Row = RowState::Read;
    std::uint64_t Record = 0;      // in column mode, the row's number as a spreadsheet counts it
    std::uint64_t DuplicateOf = 0; // the line where the same number came first in the input, or 0

    bool IsValid() const { return Row == RowState::Read && Reading.IsValid(); }
};

// A number's decimal digits without a string of their own.
class DecimalText {
public:
    explicit DecimalText(std::uint64_t value)
        : length_(static_cast<std::size_t>(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr - digits_))
    {
    }
    operator std::string_view() const { return {digits_, length_}; }

private:
    char digits_[20];
    std::size_t length_;
};

// One record, in the forms its fields are taken from.
struct Record {
    std::string_view File;  // printable
    std::uint64_t Line = 0;
    std::string_view Input; // printable, "..." marking one cut short
    const LineVerdict& Verdict;
};

// Which records a field belongs to, a bit each so that a report names the
// groups it writes: generate writes only the fields that describe the
// number, a row of a table already holds the input and has a record
// number, and a line where the number came first is asked for.
using FieldGroups = unsigned;
namespace FieldGroup {
enum : FieldGroups {
    Place = 1,
    RecordNumber = 2,
    Input = 4,
    Number = 8,
    Verdict = 16,
    Duplicate = 32,
};
} // namespace FieldGroup

// The fields of a report of lines checked one by one.
constexpr FieldGroups LineFields(bool duplicates)
{
    return FieldGroup::Place | FieldGroup::Input | FieldGroup::Number | FieldGroup::Verdict
        | (duplicates ? FieldGroup::Duplicate : 0u);
}

// The fields after a row's own, which hold the input.
constexpr FieldGroups RowFields(bool duplicates)
{
    return FieldGroup::Place | FieldGroup::RecordNumber | FieldGroup::Number | FieldGroup::Verdict
        | (duplicates ? FieldGroup::Duplicate : 0u);
}

// The line as it may be shown, "..." marking one cut short.
void AppendInputText(std::string& text, const InputLine& line);

// One JSON object and its line end.
void AppendJsonObject(std::string& json, const Record& record, FieldGroups included);

// The names of the fields as a CSV heading row, with its line end.
void AppendCsvHeading(std::string& csv, FieldGroups included);

// The fields of a record, without the line end.
void AppendCsvFields(std::string& csv, const Record& record, FieldGroups included, const CsvWriting& writing);

// The fields of a record and the line end.
void AppendCsvRecord(std::string& csv, const Record& record, FieldGroups included, const CsvWriting& writing);

} // namespace idcard
