#include "cli/CheckCommand.h"

#include "cli/ColumnHeader.h"
#include "cli/CommandLine.h"
#include "core/CsvColumn.h"
#include "core/CsvReader.h"
#include "core/LineSplitter.h"
#include "cli/Platform.h"
#include "cli/Printable.h"
#include "cli/TextDecoder.h"
#include "core/Ascii.h"
#include "core/ReadingNames.h"
#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace idcard::cli {
namespace {

// Reads from an open file what is ready, up to size bytes.
InputReader FileReader(int file)
{
    return [file](char* buffer, std::size_t size) -> std::ptrdiff_t {
        for (;;) {
            const std::ptrdiff_t length = ReadSome(file, buffer, size);
            if (length >= 0 || errno != EINTR)
                return length;
        }
    };
}

std::string ShownName(std::string_view name)
{
    return name == "-" ? std::string("standard input") : Quoted(name);
}

char DelimiterFor(const CheckOptions& options, std::string_view name)
{
    return options.Delimiter ? *options.Delimiter : DelimiterForFileName(name);
}

std::string ColumnLabel(const CheckOptions& options)
{
    if (!options.Column)
        return {};
    return options.Column->Number > 0 ? std::to_string(options.Column->Number) : Quoted(options.Column->Name);
}

// A number in its plain form, up to ten characters of 0 to 9 and A to Z,
// as one value: 36 to the tenth fits in 64 bits. An ID starts with a
// letter, so no business number's eight digits give an ID's value.
std::uint64_t PlainNumberKey(std::string_view plain)
{
    std::uint64_t key = 0;
    for (const char c : plain)
        key = key * 36 + static_cast<std::uint64_t>(IsDecimalDigit(c) ? c - '0' : c - 'A' + 10);
    return key;
}

// The verdict of a row whose chosen field is not read, and why.
LineVerdict UnreadRow(const CsvRow& row, RowState state)
{
    LineVerdict verdict;
    verdict.LineNumber = row.LineNumber;
    verdict.Record = row.Record;
    verdict.Row = state;
    return verdict;
}

void PrintNote(std::string_view message)
{
    PrintError("note: " + std::string(message));
}

} // namespace

// What the checker knows of the input it is reading.
struct Checker::Input {
    std::string_view Name;
    const TextDecoder* Decoder = nullptr;
    CsvReader* Rows = nullptr;       // in column mode
    bool AwaitingHeader = false;
    std::size_t Column = CsvReader::NoColumn;
    bool NotedUtf8 = false;
    bool NotedTooLong = false;
    bool Stopped = false;            // the rest of it is not read
    std::unordered_map<std::uint64_t, std::uint64_t> FirstLines; // with --duplicates: by number
};

Checker::Checker(const CheckOptions& options, bool severalInputs, OutputBuffer& output, MessageSink onError,
                 MessageSink onNote)
    : options_(options), output_(output), onError_(std::move(onError)), onNote_(std::move(onNote)),
      chunk_(std::make_unique_for_overwrite<char[]>(ChunkSize))
{
    echoRows_ = options.Column && options.Format == ReportFormat::Csv;
    ReportSettings settings;
    settings.Format = options.Format;
    settings.NameInputs = severalInputs;
    settings.ColumnLabel = ColumnLabel(options);
    settings.EchoRows = echoRows_;
    settings.GuardFormulas = options.GuardFormulas;
    settings.Duplicates = options.Duplicates;
    settings.Typed = options.Type != TypeChoice::Id;
    report_ = MakeReport(settings, output);
    checkedType_ = options.Type == TypeChoice::Auto ? CheckedType::Auto
        : options.Type == TypeChoice::BusinessNumber ? CheckedType::BusinessNumber
                                                     : CheckedType::Id;
}

Checker::~Checker() = default;

void Checker::CheckInput(const std::string& name)
{
    const bool isStandardInput = name == "-";
    const int file = isStandardInput ? StandardInput : OpenForReading(name);
    if (file < 0)
        return Trouble("cannot open " + ShownName(name) + ": " + std::strerror(errno));
    CheckInput(name, FileReader(file));
    if (!isStandardInput)
        CloseFile(file);
}

void Checker::CheckInput(std::string_view name, const InputReader& read)
{
    report_->BeginInput(name);
    Input input;
    input.Name = name;
    CheckStream(read, input);
}

ExitStatus Checker::Status() const
{
    if (trouble_)
        return ExitTrouble;
    return tally_.Invalid > 0 ? ExitSomeInvalid : ExitAllValid;
}

void Checker::CheckStream(const InputReader& read, Input& input)
{
    TextDecoder decoder(options_.Encoding);
    input.Decoder = &decoder;

    LineSplitter lines;
    std::uint64_t lineNumber = 0;
    // One line handler for every type: the splitter made a second time,
    // for a check by type, is no longer inlined into a check of IDs.
    const auto onLine = [&](const InputLine& line) {
        ++lineNumber;
        if (line.Text.empty())
            ++tally_.Blank;
        else if (checkedType_ == CheckedType::Id)
            Judge(input, {lineNumber, line, ReadInputLine(line)}, nullptr);
        else
            JudgeByType(input, lineNumber, line);
    };

    std::optional<CsvReader> rows;
    if (options_.Column) {
        rows.emplace(DelimiterFor(options_, input.Name));
        input.Rows = &*rows;
        input.AwaitingHeader = options_.Header || options_.Column->Number == 0;
        if (options_.Column->Number > 0)
            input.Column = options_.Column->Number - 1;
        rows->ChooseColumn(input.AwaitingHeader ? CsvReader::NoColumn : input.Column);
        rows->KeepFields(input.AwaitingHeader || echoRows_);
    }
    const auto onRow = [&](const CsvRow& row) { TakeRow(input, row); };

    const auto feed = [&](std::string_view text) {
        if (rows)
            rows->Feed(text, onRow);
        else
            lines.Feed(text, onLine);
    };

    std::size_t filled = 0; // bytes read but not yet fed, while the start is unsure
    bool atStart = true;
    for (;;) {
        const std::ptrdiff_t length = read(chunk_.get() + filled, ChunkSize - filled);
        if (length < 0)
            return Trouble("cannot read " + ShownName(input.Name) + ": " + std::strerror(errno));
        filled += static_cast<std::size_t>(length);
        std::string_view data(chunk_.get(), filled);
        if (atStart) {
            if (length > 0 && TextDecoder::MayBeCutMark(data))
                continue;
            data = decoder.TakeMark(data);
            atStart = false;
        }
        feed(decoder.Decode(data));
        filled = 0;
        if (input.Stopped)
            return;
        if (length == 0)
            break;
        // A short read means the input has nothing more ready, perhaps
        // because someone is typing: show what is known so far.
        if (static_cast<std::size_t>(length) < ChunkSize)
            output_.Flush();
    }
    feed(decoder.Finish());
    if (rows) {
        rows->Finish(onRow);
        if (rows->OpenQuoteLine() > 0 && !input.Stopped)
            Note(ShownName(input.Name) + " line " + std::to_string(rows->OpenQuoteLine())
                 + ": a quote opens a field that never closes, so the rest of the input was read as that field");
    } else {
        lines.Finish(onLine);
    }
}

// Every row of the table gets a report row of its own in the CSV report,
// so that the report is the table plus check's columns; the other reports
// skip what holds no number.
void Checker::TakeRow(Input& input, const CsvRow& row)
{
    if (input.Stopped)
        return;
    if (input.AwaitingHeader) {
        if (!row.Blank)
            TakeHeader(input, row);
        return;
    }
    // A row too long to carry is no guide to the width: it could be any.
    BeginTable(nullptr, row.TooLong ? input.Column + 1 : row.FieldCount);
    if (row.Blank || (row.FieldCount > input.Column && !row.TooLong && row.Chosen.Text.empty())) {
        ++tally_.Blank;
        if (echoRows_ && !options_.InvalidOnly)
            report_->Add(UnreadRow(row, RowState::Empty), row.Fields);
        return;
    }
    if (row.TooLong) {
        if (!input.NotedTooLong)
            Note(ShownName(input.Name) + " line " + std::to_string(row.LineNumber) + ": a row longer than "
                 + std::to_string(CsvReader::KeptRowLength) + " bytes is more than the CSV report carries; "
                 + "its fields are left out and its reason is " + std::string(RowTooLongCode));
        input.NotedTooLong = true;
        return Add(UnreadRow(row, RowState::TooLong), nullptr);
    }
    if (row.FieldCount <= input.Column)
        return Add(UnreadRow(row, RowState::TooShort), row.Fields);
    // A check of IDs reads the field right into its verdict, as it does a
    // line; ReadAsType would read it aside and copy it in.
    if (checkedType_ == CheckedType::Id)
        return Judge(input, {row.LineNumber, row.Chosen, ReadInputLine(row.Chosen), RowState::Read, row.Record},
                     row.Fields);
    LineVerdict verdict{row.LineNumber, row.Chosen, {}, RowState::Read, row.Record};
    ReadAsType(verdict, checkedType_);
    Judge(input, verdict, row.Fields);
}

// The header row names the columns: it is never checked, and a column
// asked for by name must be among them, once. In the CSV report it is the
// heading of every input's rows, so another input's must be the same.
void Checker::TakeHeader(Input& input, const CsvRow& row)
{
    input.AwaitingHeader = false;
    const bool fieldsNeeded = options_.Column->Number == 0 || echoRows_;
    if (row.TooLong && fieldsNeeded) {
        input.Stopped = true;
        return Trouble("cannot check " + ShownName(input.Name) + ": " + HeaderTooLongFault());
    }
    if (options_.Column->Number == 0) {
        const std::optional<std::size_t> found = FindNamedColumn(input, *row.Fields);
        if (!found) {
            input.Stopped = true;
            return;
        }
        input.Column = *found;
    }
    if (echoRows_ && heading_ && *heading_ != *row.Fields) {
        input.Stopped = true;
        return Trouble("cannot check " + ShownName(input.Name) + ": its header differs from that of "
                       + ShownName(headingInput_) + ", and a CSV report has one heading row; check it on its own");
    }
    input.Rows->ChooseColumn(input.Column);
    input.Rows->KeepFields(echoRows_);
    if (!tableBegun_ && row.Fields != nullptr) {
        heading_ = *row.Fields;
        headingInput_ = input.Name;
    }
    BeginTable(row.Fields, row.Fields != nullptr ? row.Fields->Size() : 0);
}

// The column under the name asked for, or nothing when the header has no
// such column, or several, which is trouble.
std::optional<std::size_t> Checker::FindNamedColumn(Input& input, const CsvFields& header)
{
    const HeaderColumn found = FindHeaderColumn(header, options_.Column->Name, input.Decoder->ReadsUtf8());
    if (!found.Column)
        Trouble("cannot check " + ShownName(input.Name) + ": " + found.Fault);
    return found.Column;
}

// Without a header the first row sets the width, or the column's number
// when that row is too long to carry; either way the heading is written
// once, for every input.
void Checker::BeginTable(const CsvFields* header, std::size_t width)
{
    if (tableBegun_)
        return;
    tableBegun_ = true;
    report_->BeginTable(header, width);
}

void Checker::Judge(Input& input, const LineVerdict& verdict, const CsvFields* row)
{
    const bool valid = verdict.IsValid();
    // A valid number is well-formed UTF-8: only its characters are allowed.
    if (!valid)
        NoteIfNotUtf8(input, verdict.LineNumber, verdict.Input.Text);
    if (row != nullptr) {
        for (std::size_t i = 0; i < row->Size(); ++i)
            NoteIfNotUtf8(input, verdict.LineNumber, (*row)[i]);
    }
    if (!valid)
        return AddInvalid(verdict, row);
    if (options_.Duplicates)
        return AddValidOnce(input, verdict, row);
    AddValid(verdict, row);
}

void Checker::JudgeByType(Input& input, std::uint64_t lineNumber, const InputLine& line)
{
    LineVerdict verdict{lineNumber, line, {}};
    ReadAsType(verdict, checkedType_);
    Judge(input, verdict, nullptr);
}

// With --duplicates, a valid number seen before in the input says where.
void Checker::AddValidOnce(Input& input, const LineVerdict& verdict, const CsvFields* row)
{
    const auto [first, isNew] =
        input.FirstLines.try_emplace(PlainNumberKey(verdict.PlainNumber()), verdict.LineNumber);
    if (isNew)
        return AddValid(verdict, row);
    ++tally_.Duplicates;
    LineVerdict repeated = verdict;
    repeated.DuplicateOf = first->second;
    AddValid(repeated, row);
}

void Checker::Add(const LineVerdict& verdict, const CsvFields* row)
{
    if (verdict.IsValid())
        AddValid(verdict, row);
    else
        AddInvalid(verdict, row);
}

void Checker::AddValid(const LineVerdict& verdict, const CsvFields* row)
{
    ++tally_.Valid;
    if (!options_.InvalidOnly)
        report_->Add(verdict, row);
}

void Checker::AddInvalid(const LineVerdict& verdict, const CsvFields* row)
{
    ++tally_.Invalid;
    if (verdict.Row == RowState::TooShort)
        ++tally_.RowsTooShort;
    else if (verdict.Row == RowState::TooLong)
        ++tally_.RowsTooLong;
    else if (verdict.Rule() == JudgingRule::Id)
        ++tally_.ByReason[static_cast<std::size_t>(verdict.Reading.Reason)];
    else if (verdict.Rule() == JudgingRule::BusinessNumber)
        ++tally_.ByBusinessFault[static_cast<std::size_t>(verdict.Typed->Business.Reason)];
    else
        ++(verdict.Type() == NumberType::Unknown ? tally_.UnknownTypes : tally_.OtherTypes);
    report_->Add(verdict, row);
}

// Text from an older Traditional-Chinese Windows is the likeliest reason,
// and one note per input is enough to say so.
void Checker::NoteIfNotUtf8(Input& input, std::uint64_t lineNumber, std::string_view text)
{
    if (input.NotedUtf8 || !input.Decoder->ReadsUtf8() || IsWellFormedUtf8(text))
        return;
    input.NotedUtf8 = true;
    Note(ShownName(input.Name) + " line " + std::to_string(lineNumber)
         + " is not UTF-8; if the file comes from an older Traditional-Chinese Windows, try --encoding big5");
}

// Reports stay in step with the message, which names the input.
void Checker::Trouble(const std::string& message)
{
    output_.Flush();
    onError_(message);
    trouble_ = true;
}

void Checker::Note(const std::string& message)
{
    output_.Flush();
    onNote_(message);
}

std::string SummaryText(const CheckTally& tally, const CheckOptions& options)
{
    const bool rows = options.Column.has_value();
    const bool emptyReported = rows && options.Format == ReportFormat::Csv && !options.InvalidOnly;
    const std::uint64_t read = tally.Valid + tally.Invalid + tally.Blank;
    const std::string_view unit = rows ? (read == 1 ? " row" : " rows") : (read == 1 ? " line" : " lines");
    std::string text = std::to_string(read) + std::string(unit) + " read: " + std::to_string(tally.Valid)
        + " valid, " + std::to_string(tally.Invalid) + " invalid, " + std::to_string(tally.Blank)
        + (emptyReported ? " empty\n" : " blank skipped\n");
    const auto reasonLine = [&text](std::string_view code, std::uint64_t count) {
        if (count > 0)
            text += "  " + std::string(code) + ": " + std::to_string(count) + '\n';
    };
    // A business number's faults that an ID has too are counted under
    // the same code.
    std::array<std::uint64_t, BusinessFaultCount> businessLeft = tally.ByBusinessFault;
    for (std::size_t reason = 1; reason < tally.ByReason.size(); ++reason) {
        const std::string_view code = NamesOf(static_cast<InvalidReason>(reason)).Code;
        std::uint64_t count = tally.ByReason[reason];
        for (std::size_t fault = 1; fault < businessLeft.size(); ++fault) {
            if (NamesOf(static_cast<BusinessNumberFault>(fault)).Code == code)
                count += std::exchange(businessLeft[fault], 0);
        }
        reasonLine(code, count);
    }
    for (std::size_t fault = 1; fault < businessLeft.size(); ++fault)
        reasonLine(NamesOf(static_cast<BusinessNumberFault>(fault)).Code, businessLeft[fault]);
    reasonLine(OtherTypeCode, tally.OtherTypes);
    reasonLine(UnknownTypeCode, tally.UnknownTypes);
    reasonLine(RowTooShortCode, tally.RowsTooShort);
    reasonLine(RowTooLongCode, tally.RowsTooLong);
    if (options.Duplicates)
        text += std::to_string(tally.Duplicates) + (tally.Duplicates == 1 ? " number" : " numbers")
            + " seen before in the same input\n";
    return text;
}

ExitStatus Check(const CheckOptions& options, OutputBuffer& output)
{
    // Spreadsheet programs on Windows read a CSV file without the mark in
    // the system's code page, which garbles Chinese.
    if (options.ByteOrderMark)
        output.Append("\xEF\xBB\xBF");
    Checker checker(options, options.Inputs.size() > 1, output, PrintError, PrintNote);
    if (options.Inputs.empty())
        checker.CheckInput("-");
    for (const std::string& name : options.Inputs)
        checker.CheckInput(name);
    output.Flush();
    if (options.Summary) {
        // Standard error is where the summary goes, so nothing can be said
        // when it fails: the status says it.
        const std::string summary = SummaryText(checker.Tally(), options);
        if (std::fwrite(summary.data(), 1, summary.size(), stderr) != summary.size() || std::fflush(stderr) != 0)
            return ExitTrouble;
    }
    return checker.Status();
}

} // namespace idcard::cli
