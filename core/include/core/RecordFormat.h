#pragma once

#include "core/BusinessNumber.h"
#include "core/CsvColumn.h"
#include "core/CsvField.h"
#include "core/InputLine.h"
#include "core/NumberIdentification.h"
#include "core/StrictReading.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// The rule a check judges each line by: an ID's, a business number's, or
// the rule of the type the line's shape tells.
enum class CheckedType { Id, BusinessNumber, Auto };

// Which reading of a line holds its verdict.
enum class JudgingRule : std::uint8_t {
    Id,
    BusinessNumber,
    None, // a type with no rule of ours, or no known type at all: never valid
};

// What a check by type adds to a line's verdict: which type the line was
// judged as (unknown when its shape told none) and which rule judged it.
struct TypedVerdict {
    JudgingRule Rule = JudgingRule::Id;
    NumberIdentity Identity{};
    BusinessNumberReading Business{}; // under the business-number rule
};

// What a check found on one line, or on the chosen field of one row.
struct LineVerdict {
    std::uint64_t LineNumber = 0; // the file's own, blank lines counted
    InputLine Input;
    StrictReading Reading;        // under the ID rule
    RowState Row = RowState::Read;
    std::uint64_t Record = 0;      // in column mode, the row's number as a spreadsheet counts it
    std::uint64_t DuplicateOf = 0; // the line where the same number came first in the input, or 0
    // Only a check by type has one: a check of IDs, line after line of a
    // long list, neither makes nor asks it.
    std::optional<TypedVerdict> Typed{};

    JudgingRule Rule() const { return Typed ? Typed->Rule : JudgingRule::Id; }

    // The type the line was judged as; unknown in a check of IDs.
    NumberType Type() const { return Typed ? Typed->Identity.Type : NumberType::Unknown; }

    bool IsValid() const
    {
        if (Row != RowState::Read)
            return false;
        if (!Typed || Typed->Rule == JudgingRule::Id)
            return Reading.IsValid();
        return Typed->Rule == JudgingRule::BusinessNumber && Typed->Business.IsValid();
    }

    // The number in its plain form, once valid.
    std::string_view PlainNumber() const
    {
        return Rule() == JudgingRule::BusinessNumber ? Typed->Business.PlainNumber() : Reading.PlainNumber();
    }
};

// The codes of a line that no rule of ours judged.
inline constexpr std::string_view OtherTypeCode = "other_type";     // a type with no rule here
inline constexpr std::string_view UnknownTypeCode = "unknown_type"; // no known type's shape

// Reads the verdict's input by the rule asked for. Auto takes the first
// type the identification finds that has a rule here; a text of no known
// shape that still reads as a mistyped ID or business number (a letter
// among the digits) is judged as that, so its fault can be shown.
void ReadAsType(LineVerdict& verdict, CheckedType type);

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
    Type = 64, // in a check by type: the type, and a business number's rule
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
