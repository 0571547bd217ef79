/*
 * Decides under which rule an input line is judged, and writes the resulting record as a JSON
 * object or as CSV columns. ReadAsType fills the LineVerdict first; the writers then take a
 * finished Record and only read it. Both formats walk the one RecordFields table, whose entries
 * each turn a record into a FieldValue, so names, order and meaning agree between them. The
 * FieldGroups mask picks the fields, and a CSV heading fits its rows only when both are written
 * with the same mask.
 */
#include "core/RecordFormat.h"

#include "core/Printable.h"
#include "core/ReadingNames.h"
#include "core/RegionTable.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace idcard {
namespace {

// A field's value: absent (JSON's null, an empty CSV field), a text (quoted
// where the format quotes texts), a truth value or a whole number.
struct FieldValue {
    enum class Form { Absent, Text, Truth, Number };
    Form Form = Form::Absent;
    // A view, not a copy: what it points to must live until the value has been written. A truth
    // value keeps its word here too, "true" or "false".
    std::string_view Text;
    std::uint64_t Number = 0;
};

FieldValue TextOrAbsent(std::string_view text)
{
    return text.empty() ? FieldValue{} : FieldValue{FieldValue::Form::Text, text};
}

// Tests whether there is a number, not what it is, so a check digit of 0 is written as 0 and not
// as absent. The cast is to an unsigned type: a -1 would come out as 18446744073709551615, so
// callers must keep negative numbers out.
FieldValue NumberOrAbsent(std::optional<int> number)
{
    return number ? FieldValue{FieldValue::Form::Number, {}, static_cast<std::uint64_t>(*number)} : FieldValue{};
}

// The state of the row goes before any reading, so a row that is too short, too long or empty gets
// its own code whatever the verdict's other members hold. After that the judging rule tells which
// reading has the reason; with no rule there is none to consult, and the type alone decides the
// code.
std::string_view ReasonCode(const LineVerdict& verdict)
{
    switch (verdict.Row) {
    case RowState::TooShort: return RowTooShortCode;
    case RowState::TooLong: return RowTooLongCode;
    case RowState::Empty: return EmptyCode;
    case RowState::Read: break;
    }
    switch (verdict.Rule()) {
    case JudgingRule::Id: break;
    case JudgingRule::BusinessNumber: return NamesOf(verdict.Typed->Business.Reason).Code;
    case JudgingRule::None: return verdict.Type() == NumberType::Unknown ? UnknownTypeCode : OtherTypeCode;
    }
    return NamesOf(verdict.Reading.Reason).Code;
}

int FaultPosition(const LineVerdict& verdict)
{
    return verdict.Rule() == JudgingRule::BusinessNumber ? verdict.Typed->Business.Position : verdict.Reading.Position;
}

// Whether a valid business number is valid only under the rule since
// 2023; nothing to say of anything else.
FieldValue OnlySince2023Value(const LineVerdict& verdict)
{
    if (verdict.Rule() != JudgingRule::BusinessNumber || !verdict.IsValid())
        return {};
    return FieldValue{FieldValue::Form::Truth, verdict.Typed->Business.OnlySince2023 ? "true" : "false"};
}

// Only an empty row has no verdict at all; a row that is too short or too long still gets true or
// false.
FieldValue VerdictValue(const LineVerdict& verdict)
{
    if (verdict.Row == RowState::Empty)
        return {};
    return FieldValue{FieldValue::Form::Truth, verdict.IsValid() ? "true" : "false"};
}

struct RecordField {
    std::string_view Name;
    FieldGroups Group;
    // A plain function pointer, so the table's lambdas can capture nothing and must take all they
    // need from the record.
    FieldValue (*Value)(const Record&);
};

// The fields of check's JSON objects and CSV columns, in their order.
// Their names are part of what other programs read: they never change once
// published.
constexpr RecordField RecordFields[] = {
    {"file", FieldGroup::Place, [](const Record& r) { return FieldValue{FieldValue::Form::Text, r.File}; }},
    {"line", FieldGroup::Place, [](const Record& r) { return FieldValue{FieldValue::Form::Number, {}, r.Line}; }},
    {"record", FieldGroup::RecordNumber,
     [](const Record& r) { return FieldValue{FieldValue::Form::Number, {}, r.Verdict.Record}; }},
    {"input", FieldGroup::Input, [](const Record& r) { return FieldValue{FieldValue::Form::Text, r.Input}; }},
    {"type", FieldGroup::Type,
     [](const Record& r) { return TextOrAbsent(NamesOf(r.Verdict.Type()).Code); }},
    {"number", FieldGroup::Number,
     [](const Record& r) { return TextOrAbsent(r.Verdict.IsValid() ? r.Verdict.PlainNumber() : ""); }},
    {"valid", FieldGroup::Verdict, [](const Record& r) { return VerdictValue(r.Verdict); }},
    {"kind", FieldGroup::Number, [](const Record& r) { return TextOrAbsent(NamesOf(r.Verdict.Reading.Kind).Code); }},
    {"category", FieldGroup::Number,
     [](const Record& r) { return TextOrAbsent(NamesOf(r.Verdict.Reading.Category).Code); }},
    {"region", FieldGroup::Number,
     [](const Record& r) {
         const RegionEntry* region = r.Verdict.Reading.Region;
         return TextOrAbsent(region ? region->ItemText : "");
     }},
    {"gender", FieldGroup::Number,
     [](const Record& r) { return TextOrAbsent(NamesOf(r.Verdict.Reading.Gender).Code); }},
    {"reason", FieldGroup::Verdict, [](const Record& r) { return TextOrAbsent(ReasonCode(r.Verdict)); }},
    {"position", FieldGroup::Verdict,
     [](const Record& r) {
         const int position = FaultPosition(r.Verdict);
         // A position of 0 or less points at no character and is written as absent.
         return NumberOrAbsent(position > 0 ? std::optional<int>(position) : std::nullopt);
     }},
    {"expected_check_digit", FieldGroup::Verdict,
     [](const Record& r) { return NumberOrAbsent(r.Verdict.Reading.ExpectedCheckDigit); }},
    {"only_since_2023", FieldGroup::Type, [](const Record& r) { return OnlySince2023Value(r.Verdict); }},
    {"duplicate_of_line", FieldGroup::Duplicate,
     [](const Record& r) {
         const std::uint64_t line = r.Verdict.DuplicateOf;
         return line > 0 ? FieldValue{FieldValue::Form::Number, {}, line} : FieldValue{};
     }},
};

// Printable text holds no control characters, so JSON needs only its
// quotes and backslashes escaped.
void AppendJsonString(std::string& json, std::string_view printable)
{
    json += '"';
    for (char c : printable) {
        // The backslashes of printable text are doubled once more: a tab that AppendPrintable
        // wrote as \x09 becomes \\x09 here, and a JSON reader gets \x09 back.
        if (c == '"' || c == '\\')
            json += '\\';
        json += c;
    }
    json += '"';
}

void AppendBare(std::string& text, const FieldValue& value)
{
    if (value.Form == FieldValue::Form::Number)
        text += DecimalText(value.Number);
    else
        text += value.Text;
}

bool HasIdRule(NumberType type)
{
    return type == NumberType::NationalId || type == NumberType::ResidentCertificate
        || type == NumberType::LegacyResidentCertificate;
}

void ReadAsBusinessNumber(LineVerdict& verdict, TypedVerdict& typed)
{
    typed.Rule = JudgingRule::BusinessNumber;
    typed.Identity.Type = NumberType::BusinessNumber;
    // A truncated line holds only part of what was typed, so its text is not read; the length is
    // the fault.
    if (verdict.Input.Truncated)
        typed.Business.Reason = BusinessNumberFault::WrongLength;
    else
        typed.Business = ReadBusinessNumber(verdict.Input.Text);
}

// A text of no known shape: a mistyped ID or business number keeps the
// fault its own reading finds, and anything else is of no known type.
void ReadUnknownShape(LineVerdict& verdict, TypedVerdict& typed)
{
    const StrictReading id = ReadInputLine(verdict.Input);
    // Any outcome but a wrong length means the text is close enough to an ID to be reported as
    // one. This is tried before the business number, so a text that could pass for either counts
    // as an ID.
    if (id.Reason != InvalidReason::WrongLength) {
        verdict.Reading = id;
        typed.Identity.Type = TypeOf(id.Kind);
        return;
    }
    const BusinessNumberReading business = ReadBusinessNumber(verdict.Input.Text);
    if (!verdict.Input.Truncated && business.Reason == BusinessNumberFault::NotADigit) {
        typed.Rule = JudgingRule::BusinessNumber;
        typed.Identity.Type = NumberType::BusinessNumber;
        typed.Business = business;
        return;
    }
    typed.Rule = JudgingRule::None;
    typed.Identity = {};
}

} // namespace

// Leaves Typed empty when the caller asks for an ID, and filled for every other type. The later
// helpers write through a reference into Typed, so it must not be reset or emplaced again while
// they run.
void ReadAsType(LineVerdict& verdict, CheckedType type)
{
    if (type == CheckedType::Id) {
        verdict.Typed.reset();
        verdict.Reading = ReadInputLine(verdict.Input);
        return;
    }
    TypedVerdict& typed = verdict.Typed.emplace();
    if (type == CheckedType::BusinessNumber)
        return ReadAsBusinessNumber(verdict, typed);
    if (verdict.Input.Truncated) {
        verdict.Reading = ReadInputLine(verdict.Input);
        typed.Rule = JudgingRule::None; // longer than any known type
        return;
    }
    // Most lines of a list are IDs, right or with a wrong check digit: read
    // as one, such a line's type is known without reading it as any other.
    if (const StrictReading reading = ReadInputLine(verdict.Input); const auto id = IdIdentityOf(reading)) {
        verdict.Reading = reading;
        typed.Identity = *id;
        return;
    }
    const std::vector<NumberIdentity> found = IdentifyNumber(verdict.Input.Text);
    // The first identity that has a rule to judge by wins, even when ones without a rule stand
    // before it in the list.
    const auto ruled = std::find_if(found.begin(), found.end(), [](const NumberIdentity& identity) {
        return HasIdRule(identity.Type) || identity.Type == NumberType::BusinessNumber;
    });
    if (ruled == found.end()) {
        if (found.empty())
            return ReadUnknownShape(verdict, typed);
        typed.Rule = JudgingRule::None;
        typed.Identity = found.front();
        return;
    }
    if (ruled->Type == NumberType::BusinessNumber)
        ReadAsBusinessNumber(verdict, typed);
    else
        verdict.Reading = ReadInputLine(verdict.Input);
    // Must come after ReadAsBusinessNumber, which sets the identity's type alone; this puts the
    // whole identity found in its place.
    typed.Identity = *ruled;
}

void AppendInputText(std::string& text, const InputLine& line)
{
    AppendPrintable(text, line.Text);
    if (line.Truncated)
        text += "...";
}

void AppendJsonObject(std::string& json, const Record& record, FieldGroups included)
{
    // The opening brace serves as the first separator and a comma as each later one, which gives
    // {"file":"a.txt","line":3 and so on without a test for the first field.
    char separator = '{';
    for (const RecordField& field : RecordFields) {
        if ((field.Group & included) == 0)
            continue;
        json += separator;
        separator = ',';
        AppendJsonString(json, field.Name);
        json += ':';
        const FieldValue value = field.Value(record);
        // An absent value keeps its key, so objects written with the same mask all have the same
        // keys.
        if (value.Form == FieldValue::Form::Absent)
            json += "null";
        else if (value.Form == FieldValue::Form::Text)
            AppendJsonString(json, value.Text);
        else
            AppendBare(json, value);
    }
    json += "}\n";
}

void AppendCsvHeading(std::string& csv, FieldGroups included)
{
    bool first = true;
    for (const RecordField& field : RecordFields) {
        if ((field.Group & included) == 0)
            continue;
        if (!first)
            csv += ',';
        first = false;
        csv += field.Name;
    }
    csv += '\n';
}

void AppendCsvFields(std::string& csv, const Record& record, FieldGroups included, const CsvWriting& writing)
{
    bool first = true;
    for (const RecordField& field : RecordFields) {
        if ((field.Group & included) == 0)
            continue;
        if (!first)
            csv += ',';
        // Cleared even when the value turns out absent: the comma must still come, so that 3,
        // absent, 5 gives 3,,5 and later columns stay in place.
        first = false;
        const FieldValue value = field.Value(record);
        if (value.Form == FieldValue::Form::Text)
            AppendCsvField(csv, value.Text, writing);
        else if (value.Form != FieldValue::Form::Absent)
            AppendBare(csv, value);
    }
}

void AppendCsvRecord(std::string& csv, const Record& record, FieldGroups included, const CsvWriting& writing)
{
    AppendCsvFields(csv, record, included, writing);
    csv += '\n';
}

} // namespace idcard
