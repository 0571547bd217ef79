#include "cli/Report.h"

#include "cli/IdentifyCommand.h"
#include "cli/Printable.h"
#include "core/CsvField.h"
#include "core/RecordFormat.h"
#include "core/ReadingNames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace idcard::cli {
namespace {

// --- Text -------------------------------------------------------------------

void PadTo(std::string& text, std::size_t width, std::size_t columnWidth)
{
    if (width < columnWidth)
        text.append(columnWidth - width, ' ');
}

// Appended text padded to a column of the given width on a terminal.
void AppendPadded(std::string& text, std::string_view shown, std::size_t columnWidth)
{
    text += shown;
    PadTo(text, DisplayWidth(shown), columnWidth);
}

// A line of a check by type that no ID rule judged: the type, then what
// its rule found.
void AppendTypedDescription(std::string& text, const LineVerdict& verdict)
{
    const TypedVerdict& typed = *verdict.Typed;
    if (typed.Rule == JudgingRule::None) {
        if (typed.Identity.Type == NumberType::Unknown) {
            text += "not a number of any known type";
            return;
        }
        text += "neither an ID nor a business number: ";
        DescribeIdentity(typed.Identity, text);
        return;
    }
    const BusinessNumberReading& reading = typed.Business;
    text += NamesOf(NumberType::BusinessNumber).Text;
    if (reading.IsValid()) {
        if (reading.OnlySince2023)
            text += ", valid only under the rule since April 2023 (its sum is a multiple of 5, not of 10)";
        return;
    }
    text += ": ";
    text += NamesOf(reading.Reason).Text;
    if (reading.Reason == BusinessNumberFault::NotADigit)
        text += DecimalText(static_cast<std::uint64_t>(reading.Position));
    if (typed.Identity.LeadingZeroLost)
        text += "; valid once the leading 0 a spreadsheet dropped is put back";
}

// The kind with its category, then what is wrong: "national ID: wrong
// check digit, expected 9".
void AppendDescription(std::string& text, const LineVerdict& verdict, std::string_view columnLabel)
{
    switch (verdict.Row) {
    case RowState::TooShort:
        text += "row too short for column ";
        text += columnLabel;
        return;
    case RowState::TooLong:
        text += "row too long to carry";
        return;
    case RowState::Empty:
        text += "empty";
        return;
    case RowState::Read:
        break;
    }
    if (verdict.Rule() != JudgingRule::Id)
        return AppendTypedDescription(text, verdict);
    const StrictReading& reading = verdict.Reading;
    if (reading.Kind != NumberKind::Unknown) {
        text += NamesOf(reading.Kind).Text;
        if (reading.Category != ResidentCategory::None) {
            text += ", ";
            text += NamesOf(reading.Category).Text;
        }
        if (!reading.IsValid())
            text += ": ";
    }
    text += NamesOf(reading.Reason).Text;
    if (reading.Reason == InvalidReason::NotADigit) {
        text += ' ';
        text += DecimalText(static_cast<std::uint64_t>(reading.Position));
    } else if (reading.Reason == InvalidReason::WrongCheckDigit) {
        text += ' ';
        text += DecimalText(static_cast<std::uint64_t>(reading.ExpectedCheckDigit.value_or(0)));
    }
}

// Everything after the plain number or its "-": verdict, region, gender
// and description.
void AppendTextColumns(std::string& text, const LineVerdict& verdict, std::string_view columnLabel)
{
    const StrictReading& reading = verdict.Reading;
    text += verdict.IsValid() ? "  valid    " : "  invalid  ";
    AppendPadded(text, reading.Region ? reading.Region->ItemText : "-", 9); // three wide characters and (A)
    text += "  ";
    AppendPadded(text, reading.Gender == HolderGender::Unknown ? "-" : NamesOf(reading.Gender).Text, 8);
    AppendDescription(text, verdict, columnLabel);
    text += '\n';
}

// A line number as it is shown, its digits right-aligned after spaces.
// Lines come in order, nearly always one after the other, and one more is
// then counted up on the text in place, mostly in its last digit, where
// writing it afresh takes a division for every digit.
class LineNumberText {
public:
    // The digits of the number, at least width characters with the spaces
    // before them.
    std::string_view Of(std::uint64_t number, std::size_t width)
    {
        if (number == number_ + 1)
            CountUp();
        else
            Write(number);
        number_ = number;
        const std::size_t first = std::min(first_, text_.size() - width);
        return {text_.data() + first, text_.size() - first};
    }

private:
    void CountUp()
    {
        std::size_t digit = text_.size() - 1;
        while (text_[digit] == '9')
            text_[digit--] = '0';
        if (text_[digit] == ' ') {
            text_[digit] = '1';
            first_ = digit;
        } else {
            ++text_[digit];
        }
    }

    void Write(std::uint64_t number)
    {
        text_.fill(' ');
        first_ = text_.size();
        do {
            text_[--first_] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
    }

    // Room for every 64-bit number, with a space before the largest.
    std::array<char, 21> text_ = Blank();
    std::size_t first_ = text_.size() - 1; // where the digits start
    std::uint64_t number_ = 0;

    static constexpr std::array<char, 21> Blank()
    {
        std::array<char, 21> text{};
        text.fill(' ');
        text.back() = '0';
        return text;
    }
};

// Aligned columns: where the line is, the input as typed, the number in
// its plain form, verdict, region, gender, description:
// "    12  a123456789  A123456789  valid    台北市(A)  male    national ID".
class TextReport : public Report {
public:
    TextReport(OutputBuffer& output, const ReportSettings& settings)
        : output_(output), nameInputs_(settings.NameInputs), columnLabel_(settings.ColumnLabel),
          validColumns_(RegionTable.size() * KindCount * GenderCount * CategoryCount)
    {
    }

    void BeginInput(std::string_view name) override
    {
        place_.clear();
        if (nameInputs_)
            place_ = Printable(name) + ':';
        nameLength_ = place_.size();
    }

    void Add(const LineVerdict& verdict, const CsvFields*) override
    {
        const std::string_view place = PlaceOf(verdict.LineNumber);
        // A valid number typed in ten bytes is ten ASCII letters and
        // digits, with nothing to escape or pad: most lines of a long list
        // are such, and their line is put together right in the output.
        // Gain: 50% of a line of check (381 instructions against 765
        // without it, scripts/bench-instructions, 18 December 2026).
        if (verdict.IsValid() && verdict.Input.Text.size() == IdNumberLength && verdict.DuplicateOf == 0) {
            const std::string& columns = ValidColumns(verdict);
            char* out = output_.Extend(place.size() + 2 * (IdNumberLength + 2) + columns.size());
            std::memcpy(out, place.data(), place.size());
            out += place.size();
            std::memcpy(out, "  ", 2);
            std::memcpy(out + 2, verdict.Input.Text.data(), IdNumberLength);
            std::memcpy(out + IdNumberLength + 2, "  ", 2);
            std::memcpy(out + IdNumberLength + 4, verdict.Reading.Plain.data(), IdNumberLength);
            std::memcpy(out + 2 * (IdNumberLength + 2), columns.data(), columns.size());
            return;
        }
        AddLine(place, verdict);
    }

protected:
    void AddLine(const LineVerdict& verdict) { AddLine(PlaceOf(verdict.LineNumber), verdict); }

private:
    // Any other line, put together piece by piece.
    void AddLine(std::string_view place, const LineVerdict& verdict)
    {
        line_.assign(place);
        line_ += "  ";
        const std::size_t inputStart = line_.size();
        AppendInputText(line_, verdict.Input);
        PadTo(line_, DisplayWidth(std::string_view(line_).substr(inputStart)), IdNumberLength);
        line_ += "  ";
        if (verdict.Rule() != JudgingRule::Id) {
            AppendPadded(line_, verdict.IsValid() ? verdict.PlainNumber() : "-", IdNumberLength);
            AppendTextColumns(line_, verdict, columnLabel_);
        } else if (verdict.IsValid()) {
            line_ += verdict.Reading.PlainNumber();
            line_ += ValidColumns(verdict);
        } else {
            line_ += "-         ";
            AppendTextColumns(line_, verdict, columnLabel_);
        }
        if (verdict.DuplicateOf > 0) {
            line_.pop_back();
            line_ += ", duplicate of line ";
            line_ += DecimalText(verdict.DuplicateOf);
            line_ += '\n';
        }
        output_.Append(line_);
    }

    static constexpr std::size_t LineNumberWidth = 6;
    static constexpr std::size_t KindCount = ValueCount<NumberKind>;
    static constexpr std::size_t GenderCount = ValueCount<HolderGender>;
    static constexpr std::size_t CategoryCount = ValueCount<ResidentCategory>;

    // The columns after a valid number depend on its region, kind, gender
    // and category alone, and a list repeats few of those: each one's are
    // made once, when first needed. Gain: 63% of a line of check (381
    // instructions against 1,040 made afresh, scripts/bench-instructions,
    // 18 December 2026).
    const std::string& ValidColumns(const LineVerdict& verdict)
    {
        const StrictReading& reading = verdict.Reading;
        std::size_t index = static_cast<std::size_t>(reading.Region->ListPosition);
        index = index * KindCount + static_cast<std::size_t>(reading.Kind);
        index = index * GenderCount + static_cast<std::size_t>(reading.Gender);
        index = index * CategoryCount + static_cast<std::size_t>(reading.Category);
        std::string& columns = validColumns_[index];
        if (columns.empty())
            AppendTextColumns(columns, verdict, columnLabel_);
        return columns;
    }

    // One input: the line number, right-aligned as in a numbered listing;
    // several: file:line, as compilers and grep write them.
    std::string_view PlaceOf(std::uint64_t lineNumber)
    {
        if (!nameInputs_)
            return lineNumber_.Of(lineNumber, LineNumberWidth);
        place_.resize(nameLength_);
        place_ += lineNumber_.Of(lineNumber, 0);
        return place_;
    }

    OutputBuffer& output_;
    bool nameInputs_;
    std::string columnLabel_;
    std::vector<std::string> validColumns_;
    LineNumberText lineNumber_;
    std::string place_;             // with several inputs: the input's name, a colon, the line number
    std::size_t nameLength_ = 0;    // the name and colon's length
    std::string line_;           // kept to reuse its memory
};

// The text report of a check by type: a line judged as an ID as in a
// check of IDs, any other with no region or gender and its type first in
// the description, so that a check of IDs never asks a line its rule.
class TypedTextReport : public TextReport {
public:
    using TextReport::TextReport;

    void Add(const LineVerdict& verdict, const CsvFields* row) override
    {
        if (verdict.Rule() == JudgingRule::Id)
            return TextReport::Add(verdict, row);
        AddLine(verdict);
    }
};

// One JSON object per line.
class JsonReport : public Report {
public:
    JsonReport(OutputBuffer& output, const ReportSettings& settings)
        : output_(output), fields_(LineFields(settings.Duplicates) | (settings.Typed ? FieldGroup::Type : 0u))
    {
    }

    void BeginInput(std::string_view name) override { name_ = Printable(name); }

    void Add(const LineVerdict& verdict, const CsvFields*) override
    {
        input_.clear();
        AppendInputText(input_, verdict.Input);
        json_.clear();
        AppendJsonObject(json_, {name_, verdict.LineNumber, input_, verdict}, fields_);
        output_.Append(json_);
    }

private:
    OutputBuffer& output_;
    FieldGroups fields_;
    std::string name_;
    std::string input_; // kept to reuse its memory
    std::string json_;  // likewise
};

// Comma-separated values under a heading row. In column mode each row's
// own fields come back as they were read, byte for byte, padded to the
// table's width so that check's columns after them always line up; fields
// beyond the width follow check's columns. One heading serves every input.
// Rows end in LF; a line break inside a field is written as it came.
class CsvReport : public Report {
public:
    CsvReport(OutputBuffer& output, const ReportSettings& settings)
        : output_(output), echoRows_(settings.EchoRows), writing_{',', settings.GuardFormulas},
          fields_((echoRows_ ? RowFields(settings.Duplicates) : LineFields(settings.Duplicates))
                  | (settings.Typed ? FieldGroup::Type : 0u))
    {
        if (echoRows_)
            return;
        std::string heading;
        AppendCsvHeading(heading, fields_);
        output_.Append(heading);
    }

    void BeginInput(std::string_view name) override { name_ = Printable(name); }

    void BeginTable(const CsvFields* header, std::size_t width) override
    {
        if (!echoRows_)
            return;
        width_ = width;
        csv_.clear();
        for (std::size_t i = 0; i < width; ++i) {
            if (header != nullptr && i < header->Size())
                AppendCsvField(csv_, (*header)[i], writing_);
            csv_ += ',';
        }
        AppendCsvHeading(csv_, fields_);
        output_.Append(csv_);
    }

    void Add(const LineVerdict& verdict, const CsvFields* row) override
    {
        csv_.clear();
        if (!echoRows_) {
            input_.clear();
            AppendInputText(input_, verdict.Input);
            AppendCsvRecord(csv_, {name_, verdict.LineNumber, input_, verdict}, fields_, writing_);
            return output_.Append(csv_);
        }
        const std::size_t count = row != nullptr ? row->Size() : 0;
        for (std::size_t i = 0; i < width_; ++i) {
            if (i < count)
                AppendCsvField(csv_, (*row)[i], writing_);
            csv_ += ',';
        }
        AppendCsvFields(csv_, {name_, verdict.LineNumber, {}, verdict}, fields_, writing_);
        for (std::size_t i = width_; i < count; ++i) {
            csv_ += ',';
            AppendCsvField(csv_, (*row)[i], writing_);
        }
        csv_ += '\n';
        output_.Append(csv_);
    }

private:
    OutputBuffer& output_;
    bool echoRows_;
    CsvWriting writing_;
    FieldGroups fields_;
    std::size_t width_ = 0;
    std::string name_;
    std::string input_; // kept to reuse its memory
    std::string csv_;   // likewise
};

} // namespace

void Report::BeginTable(const CsvFields*, std::size_t)
{
}

std::unique_ptr<Report> MakeReport(const ReportSettings& settings, OutputBuffer& output)
{
    switch (settings.Format) {
    case ReportFormat::Json: return std::make_unique<JsonReport>(output, settings);
    case ReportFormat::Csv: return std::make_unique<CsvReport>(output, settings);
    case ReportFormat::Text: break;
    }
    if (settings.Typed)
        return std::make_unique<TypedTextReport>(output, settings);
    return std::make_unique<TextReport>(output, settings);
}

void AppendNumberCsvHeading(std::string& csv)
{
    AppendCsvHeading(csv, FieldGroup::Number);
}

void AppendNumberCsv(std::string& csv, const StrictReading& reading)
{
    const LineVerdict verdict{0, {}, reading};
    AppendCsvRecord(csv, {{}, 0, {}, verdict}, FieldGroup::Number, {});
}

void AppendNumberJson(std::string& json, const StrictReading& reading)
{
    const LineVerdict verdict{0, {}, reading};
    AppendJsonObject(json, {{}, 0, {}, verdict}, FieldGroup::Number);
}

} // namespace idcard::cli
