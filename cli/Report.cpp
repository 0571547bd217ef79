#include "cli/Report.h"

#include "cli/Printable.h"
#include "core/ReadingNames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace idcard::cli {
namespace {

std::string_view RegionText(const StrictReading& result)
{
    return result.Region ? result.Region->ItemText : std::string_view();
}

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

void AppendReasonText(std::string& text, const StrictReading& result)
{
    text += NamesOf(result.Reason).Text;
    if (result.Reason == InvalidReason::NotADigit)
        text += DecimalText(static_cast<std::uint64_t>(result.Position));
    else if (result.Reason == InvalidReason::WrongCheckDigit)
        text += DecimalText(static_cast<std::uint64_t>(result.ExpectedCheckDigit.value_or(0)));
}

// The kind with its category, then what is wrong: "national ID: wrong
// check digit, expected 9".
void AppendDescription(std::string& text, const StrictReading& result)
{
    if (result.Kind != NumberKind::Unknown) {
        text += NamesOf(result.Kind).Text;
        if (result.Category != ResidentCategory::None) {
            text += ", ";
            text += NamesOf(result.Category).Text;
        }
        if (!result.IsValid())
            text += ": ";
    }
    AppendReasonText(text, result);
}

void PadTo(std::string& text, std::size_t width, std::size_t columnWidth)
{
    if (width < columnWidth)
        text.append(columnWidth - width, ' ');
}

// Everything after the plain number: "  valid    台北市(A)  male    national ID".
// A region's text is three double-width characters and a letter in
// brackets: nine columns on a terminal, as wide as "-" and eight blanks.
void AppendTextColumns(std::string& text, const StrictReading& result)
{
    text += result.IsValid() ? "  valid    " : "  invalid  ";
    text += result.Region ? result.Region->ItemText : "-        ";
    text += "  ";
    const std::string_view gender = result.Gender == HolderGender::Unknown ? "-" : NamesOf(result.Gender).Text;
    text += gender;
    PadTo(text, gender.size(), 8);
    AppendDescription(text, result);
    text += '\n';
}

// The line as it may be shown, "..." marking one cut short.
void AppendInputText(std::string& text, const InputLine& line)
{
    AppendPrintable(text, line.Text);
    if (line.Truncated)
        text += "...";
}

// Printable text holds no control characters, so JSON needs only its
// quotes and backslashes escaped.
bool NeedsJsonEscape(char c)
{
    return c == '"' || c == '\\';
}

void AppendJsonString(std::string& json, std::string_view printable)
{
    json += '"';
    for (char c : printable) {
        if (NeedsJsonEscape(c))
            json += '\\';
        json += c;
    }
    json += '"';
}

void AppendJsonStringOrNull(std::string& json, std::string_view text)
{
    if (text.empty())
        json += "null";
    else
        AppendJsonString(json, text);
}

void AppendJsonNumberOrNull(std::string& json, std::optional<int> number)
{
    if (number)
        json += DecimalText(static_cast<std::uint64_t>(*number));
    else
        json += "null";
}

std::optional<int> FaultPosition(const StrictReading& result)
{
    return result.Position > 0 ? std::optional<int>(result.Position) : std::nullopt;
}

// Quoted only when it must be: a comma or a quote inside. Printable text
// never holds a line break.
void AppendCsvField(std::string& csv, std::string_view text)
{
    if (std::ranges::none_of(text, [](char c) { return c == ',' || c == '"'; })) {
        csv += text;
        return;
    }
    csv += '"';
    for (char c : text) {
        if (c == '"')
            csv += '"';
        csv += c;
    }
    csv += '"';
}

} // namespace

TextReport::TextReport(OutputBuffer& output, bool nameInputs)
    : output_(output), nameInputs_(nameInputs), validColumns_(ValidCombinations)
{
}

void TextReport::BeginInput(std::string_view name)
{
    if (nameInputs_)
        prefix_ = Printable(name) + ": ";
}

void TextReport::AddAnyLine(const InputLine& line, const StrictReading& result)
{
    output_.Append(prefix_);
    if (result.IsValid() && line.Text.size() == IdNumberLength)
        return AddValid(line.Text, result.PlainNumber(), ValidColumns(result));
    // Anything else may need escaping and padding.
    scratch_.clear();
    AppendInputText(scratch_, line);
    PadTo(scratch_, CharacterCount(scratch_), IdNumberLength);
    scratch_ += "  ";
    if (result.IsValid()) {
        scratch_ += result.PlainNumber();
        scratch_ += ValidColumns(result);
    } else {
        scratch_ += "-         ";
        AppendTextColumns(scratch_, result);
    }
    output_.Append(scratch_);
}

void TextReport::MakeValidColumns(std::string& columns, const StrictReading& result)
{
    AppendTextColumns(columns, result);
}

void JsonReport::BeginInput(std::string_view name)
{
    quotedName_.clear();
    AppendJsonString(quotedName_, Printable(name));
}

void JsonReport::Add(std::uint64_t lineNumber, const InputLine& line, const StrictReading& result)
{
    input_.clear();
    AppendInputText(input_, line);
    json_.clear();
    json_ += "{\"file\":";
    json_ += quotedName_;
    json_ += ",\"line\":";
    json_ += DecimalText(lineNumber);
    json_ += ",\"input\":";
    AppendJsonString(json_, input_);
    json_ += ",\"number\":";
    AppendJsonStringOrNull(json_, result.PlainNumber());
    json_ += ",\"valid\":";
    json_ += result.IsValid() ? "true" : "false";
    json_ += ",\"kind\":";
    AppendJsonStringOrNull(json_, NamesOf(result.Kind).Code);
    json_ += ",\"category\":";
    AppendJsonStringOrNull(json_, NamesOf(result.Category).Code);
    json_ += ",\"region\":";
    AppendJsonStringOrNull(json_, RegionText(result));
    json_ += ",\"gender\":";
    AppendJsonStringOrNull(json_, NamesOf(result.Gender).Code);
    json_ += ",\"reason\":";
    AppendJsonStringOrNull(json_, NamesOf(result.Reason).Code);
    json_ += ",\"position\":";
    AppendJsonNumberOrNull(json_, FaultPosition(result));
    json_ += ",\"expected_check_digit\":";
    AppendJsonNumberOrNull(json_, result.ExpectedCheckDigit);
    json_ += "}\n";
    output_.Append(json_);
}

CsvReport::CsvReport(OutputBuffer& output) : output_(output)
{
    output_.Append("file,line,input,number,valid,kind,category,region,gender,reason,position,expected_check_digit\n");
}

void CsvReport::BeginInput(std::string_view name)
{
    name_.clear();
    AppendCsvField(name_, Printable(name));
}

void CsvReport::Add(std::uint64_t lineNumber, const InputLine& line, const StrictReading& result)
{
    input_.clear();
    AppendInputText(input_, line);
    csv_ = name_;
    Field(DecimalText(lineNumber));
    csv_ += ',';
    AppendCsvField(csv_, input_);
    Field(result.PlainNumber());
    Field(result.IsValid() ? "true" : "false");
    Field(NamesOf(result.Kind).Code);
    Field(NamesOf(result.Category).Code);
    Field(RegionText(result));
    Field(NamesOf(result.Gender).Code);
    Field(NamesOf(result.Reason).Code);
    OptionalNumberField(FaultPosition(result));
    OptionalNumberField(result.ExpectedCheckDigit);
    csv_ += '\n';
    output_.Append(csv_);
}

void CsvReport::Field(std::string_view text)
{
    csv_ += ',';
    csv_ += text;
}

void CsvReport::OptionalNumberField(std::optional<int> number)
{
    csv_ += ',';
    if (number)
        csv_ += DecimalText(static_cast<std::uint64_t>(*number));
}

Report MakeReport(ReportFormat format, OutputBuffer& output, bool severalInputs)
{
    switch (format) {
    case ReportFormat::Json: return Report(std::in_place_type<JsonReport>, output);
    case ReportFormat::Csv: return Report(std::in_place_type<CsvReport>, output);
    case ReportFormat::Text: break;
    }
    return Report(std::in_place_type<TextReport>, output, severalInputs);
}

} // namespace idcard::cli
