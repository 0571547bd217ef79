#include "cli/Report.h"

#include "cli/Printable.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace idcard::cli {
namespace {

// Codes name things for programs (JSON, CSV); texts for people. An empty
// code is written as null or an empty field.

std::string_view KindCode(NumberKind kind)
{
    switch (kind) {
    case NumberKind::NationalId: return "national_id";
    case NumberKind::ResidentCertificate: return "resident_certificate";
    case NumberKind::LegacyResidentCertificate: return "legacy_resident_certificate";
    case NumberKind::Unknown: break;
    }
    return {};
}

std::string_view KindText(NumberKind kind)
{
    switch (kind) {
    case NumberKind::NationalId: return "national ID";
    case NumberKind::ResidentCertificate: return "resident certificate";
    case NumberKind::LegacyResidentCertificate: return "legacy resident certificate";
    case NumberKind::Unknown: break;
    }
    return {};
}

std::string_view CategoryCode(ResidentCategory category)
{
    switch (category) {
    case ResidentCategory::ForeignOrStateless: return "foreign_or_stateless";
    case ResidentCategory::NationalWithoutHouseholdRegistration: return "national_without_household_registration";
    case ResidentCategory::HongKongOrMacao: return "hong_kong_or_macao";
    case ResidentCategory::MainlandChina: return "mainland_china";
    case ResidentCategory::None: break;
    }
    return {};
}

std::string_view CategoryText(ResidentCategory category)
{
    switch (category) {
    case ResidentCategory::ForeignOrStateless: return "foreign or stateless";
    case ResidentCategory::NationalWithoutHouseholdRegistration: return "national without household registration";
    case ResidentCategory::HongKongOrMacao: return "Hong Kong or Macao";
    case ResidentCategory::MainlandChina: return "mainland China";
    case ResidentCategory::None: break;
    }
    return {};
}

std::string_view GenderCode(HolderGender gender)
{
    switch (gender) {
    case HolderGender::Male: return "male";
    case HolderGender::Female: return "female";
    case HolderGender::Unknown: break;
    }
    return {};
}

std::string_view ReasonCode(InvalidReason reason)
{
    switch (reason) {
    case InvalidReason::WrongLength: return "wrong_length";
    case InvalidReason::NotARegionLetter: return "not_a_region_letter";
    case InvalidReason::SecondCharacterNotAllowed: return "second_character_not_allowed";
    case InvalidReason::NotADigit: return "not_a_digit";
    case InvalidReason::WrongCheckDigit: return "wrong_check_digit";
    case InvalidReason::None: break;
    }
    return {};
}

std::string_view RegionText(const ValidationResult& result)
{
    return result.Region ? result.Region->ItemText : std::string_view();
}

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

void AppendReasonText(std::string& text, const ValidationResult& result)
{
    switch (result.Reason) {
    case InvalidReason::WrongLength:
        text += "wrong length, not 10 characters";
        break;
    case InvalidReason::NotARegionLetter:
        text += "first character is not a region letter";
        break;
    case InvalidReason::SecondCharacterNotAllowed:
        text += "second character is not 1, 2, 8, 9 or A to D";
        break;
    case InvalidReason::NotADigit:
        text += "not a digit at position ";
        text += std::to_string(result.Position);
        break;
    case InvalidReason::WrongCheckDigit:
        text += "wrong check digit, expected ";
        text += std::to_string(result.ExpectedCheckDigit.value_or(0));
        break;
    case InvalidReason::None:
        break;
    }
}

// The kind with its category, then what is wrong: "national ID: wrong
// check digit, expected 9".
void AppendDescription(std::string& text, const ValidationResult& result)
{
    if (result.Kind != NumberKind::Unknown) {
        text += KindText(result.Kind);
        if (result.Category != ResidentCategory::None) {
            text += ", ";
            text += CategoryText(result.Category);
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

// Everything after the number: "  valid    台北市(A)  male    national ID".
// A region's text is three double-width characters and a letter in
// brackets: nine columns on a terminal, as wide as "-" and eight blanks.
void AppendTextColumns(std::string& text, const ValidationResult& result)
{
    text += result.IsValid() ? "  valid    " : "  invalid  ";
    text += result.Region ? result.Region->ItemText : "-        ";
    text += "  ";
    const std::string_view gender = result.Gender == HolderGender::Unknown ? "-" : GenderCode(result.Gender);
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

// Printable text is plain ASCII, so JSON needs only its quotes and
// backslashes escaped.
bool NeedsJsonEscape(char c)
{
    return c == '"' || c == '\\';
}

void AppendJsonString(std::string& json, std::string_view printable)
{
    json += '"';
    if (std::ranges::none_of(printable, NeedsJsonEscape)) {
        json += printable;
    } else {
        for (char c : printable) {
            if (NeedsJsonEscape(c))
                json += '\\';
            json += c;
        }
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

std::optional<int> FaultPosition(const ValidationResult& result)
{
    return result.Position > 0 ? std::optional<int>(result.Position) : std::nullopt;
}

class JsonReport : public Report {
public:
    explicit JsonReport(OutputBuffer& output) : output_(output) {}

    void BeginInput(std::string_view name) override
    {
        quotedName_.clear();
        AppendJsonString(quotedName_, Printable(name));
    }

    void Add(std::uint64_t lineNumber, const InputLine& line, const ValidationResult& result) override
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
        json_ += ",\"valid\":";
        json_ += result.IsValid() ? "true" : "false";
        json_ += ",\"kind\":";
        AppendJsonStringOrNull(json_, KindCode(result.Kind));
        json_ += ",\"category\":";
        AppendJsonStringOrNull(json_, CategoryCode(result.Category));
        json_ += ",\"region\":";
        AppendJsonStringOrNull(json_, RegionText(result));
        json_ += ",\"gender\":";
        AppendJsonStringOrNull(json_, GenderCode(result.Gender));
        json_ += ",\"reason\":";
        AppendJsonStringOrNull(json_, ReasonCode(result.Reason));
        json_ += ",\"position\":";
        AppendJsonNumberOrNull(json_, FaultPosition(result));
        json_ += ",\"expected_check_digit\":";
        AppendJsonNumberOrNull(json_, result.ExpectedCheckDigit);
        json_ += "}\n";
        output_.Append(json_);
    }

private:
    OutputBuffer& output_;
    std::string quotedName_;
    std::string input_; // scratch, kept to reuse its memory
    std::string json_;  // likewise
};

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

class CsvReport : public Report {
public:
    explicit CsvReport(OutputBuffer& output) : output_(output)
    {
        output_.Append("file,line,input,valid,kind,category,region,gender,reason,position,expected_check_digit\n");
    }

    void BeginInput(std::string_view name) override
    {
        name_.clear();
        AppendCsvField(name_, Printable(name));
    }

    void Add(std::uint64_t lineNumber, const InputLine& line, const ValidationResult& result) override
    {
        input_.clear();
        AppendInputText(input_, line);
        csv_ = name_;
        Field(DecimalText(lineNumber));
        csv_ += ',';
        AppendCsvField(csv_, input_);
        Field(result.IsValid() ? "true" : "false");
        Field(KindCode(result.Kind));
        Field(CategoryCode(result.Category));
        Field(RegionText(result));
        Field(GenderCode(result.Gender));
        Field(ReasonCode(result.Reason));
        OptionalNumberField(FaultPosition(result));
        OptionalNumberField(result.ExpectedCheckDigit);
        csv_ += '\n';
        output_.Append(csv_);
    }

private:
    void Field(std::string_view text)
    {
        csv_ += ',';
        csv_ += text;
    }

    void OptionalNumberField(std::optional<int> number)
    {
        csv_ += ',';
        if (number)
            csv_ += DecimalText(static_cast<std::uint64_t>(*number));
    }

    OutputBuffer& output_;
    std::string name_;
    std::string input_; // scratch, kept to reuse its memory
    std::string csv_;   // likewise
};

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

void TextReport::AddAnyLine(const InputLine& line, const ValidationResult& result)
{
    if (!prefix_.empty())
        output_.Append(prefix_);
    if (result.IsValid())
        AddValid(line.Text, ValidColumns(result));
    else
        AddInvalid(line, result);
}

// Anything but a valid number may need escaping and padding; it is rare
// enough to be built up in a string first.
void TextReport::AddInvalid(const InputLine& line, const ValidationResult& result)
{
    scratch_.clear();
    AppendInputText(scratch_, line);
    PadTo(scratch_, scratch_.size(), IdNumberLength);
    AppendTextColumns(scratch_, result);
    output_.Append(scratch_);
}

const std::string& TextReport::ValidColumns(const ValidationResult& result)
{
    std::string& columns = validColumns_[ValidColumnsIndex(result)];
    if (columns.empty())
        AppendTextColumns(columns, result);
    return columns;
}

std::unique_ptr<Report> MakeReport(ReportFormat format, OutputBuffer& output, bool severalInputs)
{
    switch (format) {
    case ReportFormat::Json: return std::make_unique<JsonReport>(output);
    case ReportFormat::Csv: return std::make_unique<CsvReport>(output);
    case ReportFormat::Text: break;
    }
    return std::make_unique<TextReport>(output, severalInputs);
}

} // namespace idcard::cli
