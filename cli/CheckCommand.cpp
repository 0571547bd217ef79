#include "cli/CheckCommand.h"

#include "cli/CommandLine.h"
#include "cli/CsvReader.h"
#include "core/LineSplitter.h"
#include "cli/Platform.h"
#include "cli/Printable.h"
#include "cli/TextDecoder.h"
#include "core/Ascii.h"
#include "core/ReadingNames.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace idcard::cli {
namespace {

// A line too long to have been kept whole is too long to be a number.
// The splitter has trimmed the line already.
StrictReading ReadLine(const InputLine& line)
{
    if (!line.Truncated)
        return ReadTrimmedIdNumberStrictly(line.Text);
    StrictReading result;
    result.Reason = InvalidReason::WrongLength;
    return result;
}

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

bool IsWellFormedUtf8(std::string_view text)
{
    while (!text.empty()) {
        if (static_cast<unsigned char>(text.front()) < 0x80) {
            text.remove_prefix(1);
            continue;
        }
        const Utf8Character character = DecodeFirstCharacter(text);
        if (character.CodePoint == Utf8Character::NotACharacter)
            return false;
        text.remove_prefix(character.Length);
    }
    return true;
}

// A spreadsheet program saves tab-separated values under this ending.
char DelimiterFor(const CheckOptions& options, std::string_view name)
{
    if (options.Delimiter)
        return *options.Delimiter;
    const bool tabs = name.size() >= 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".tsv");
    return tabs ? '\t' : ',';
}

std::string ColumnLabel(const CheckOptions& options)
{
    if (!options.Column)
        return {};
    return options.Column->Number > 0 ? std::to_string(options.Column->Number) : Quoted(options.Column->Name);
}

// The header's field that names the column: as typed, blanks around it
// aside, or else in other capitals, when only one field matches so.
std::optional<std::size_t> FindColumn(std::span<const std::string> header, std::string_view name)
{
    const auto matches = [&](auto&& same) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (same(TrimSurroundingBlanks(header[i]), name))
                found.push_back(i);
        }
        return found;
    };
    const std::vector<std::size_t> exact = matches(std::equal_to<std::string_view>());
    if (!exact.empty())
        return exact.front();
    const std::vector<std::size_t> folded = matches(EqualsIgnoringAsciiCase);
    if (folded.size() == 1)
        return folded.front();
    return std::nullopt;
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
    bool TableBegun = false;
    std::size_t Column = CsvReader::NoColumn;
    bool NotedUtf8 = false;
    bool Stopped = false;            // the rest of it is not read
};

Checker::Checker(const CheckOptions& options, bool severalInputs, OutputBuffer& output, MessageSink onError,
                 MessageSink onNote)
    : options_(options), output_(output), onError_(std::move(onError)), onNote_(std::move(onNote)),
      chunk_(std::make_unique_for_overwrite<char[]>(ChunkSize))
{
    ReportSettings settings;
    settings.Format = options.Format;
    settings.NameInputs = severalInputs;
    settings.ColumnLabel = ColumnLabel(options);
    settings.EchoRows = options.Column && options.Format == ReportFormat::Csv;
    report_ = MakeReport(settings, output);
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
    const auto onLine = [&](const InputLine& line) {
        ++lineNumber;
        if (line.Text.empty())
            ++tally_.Blank;
        else
            Judge(input, lineNumber, line, {});
    };

    std::optional<CsvReader> rows;
    const bool echoRows = options_.Column && options_.Format == ReportFormat::Csv;
    if (options_.Column) {
        rows.emplace(DelimiterFor(options_, input.Name));
        input.Rows = &*rows;
        input.AwaitingHeader = options_.Header || options_.Column->Number == 0;
        if (options_.Column->Number > 0)
            input.Column = options_.Column->Number - 1;
        rows->ChooseColumn(input.AwaitingHeader ? CsvReader::NoColumn : input.Column);
        rows->KeepFields(input.AwaitingHeader || echoRows);
    }
    const auto onRow = [&](const CsvRow& row) {
        if (input.Stopped)
            return;
        if (input.AwaitingHeader) {
            if (!row.Blank)
                TakeHeader(input, row.Fields);
            return;
        }
        if (row.Blank) {
            ++tally_.Blank;
            return;
        }
        if (!input.TableBegun) {
            report_->BeginTable({}, row.FieldCount);
            input.TableBegun = true;
        }
        if (row.FieldCount <= input.Column) {
            LineVerdict verdict;
            verdict.LineNumber = row.LineNumber;
            verdict.RowTooShort = true;
            return Add(verdict, row.Fields);
        }
        if (row.Chosen.Text.empty())
            ++tally_.Blank;
        else
            Judge(input, row.LineNumber, row.Chosen, row.Fields);
    };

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

// The header row names the columns: it is never checked, and a column
// asked for by name must be among them.
void Checker::TakeHeader(Input& input, std::span<const std::string> fields)
{
    input.AwaitingHeader = false;
    if (options_.Column->Number == 0) {
        const std::optional<std::size_t> found = FindColumn(fields, options_.Column->Name);
        if (!found) {
            std::string names;
            for (const std::string& field : fields)
                names += (names.empty() ? "" : ", ") + Quoted(field);
            input.Stopped = true;
            return Trouble("cannot check " + ShownName(input.Name) + ": it has no column " + Quoted(options_.Column->Name)
                           + "; its header has " + names);
        }
        input.Column = *found;
    }
    input.Rows->ChooseColumn(input.Column);
    input.Rows->KeepFields(options_.Format == ReportFormat::Csv);
    report_->BeginTable(fields, fields.size());
    input.TableBegun = true;
}

void Checker::Judge(Input& input, std::uint64_t lineNumber, const InputLine& line, std::span<const std::string> row)
{
    const LineVerdict verdict{lineNumber, line, ReadLine(line), false};
    // A valid number is well-formed UTF-8: only its characters are allowed.
    if (!verdict.IsValid())
        NoteIfNotUtf8(input, lineNumber, line.Text);
    for (const std::string& field : row)
        NoteIfNotUtf8(input, lineNumber, field);
    Add(verdict, row);
}

void Checker::Add(const LineVerdict& verdict, std::span<const std::string> row)
{
    if (verdict.IsValid()) {
        ++tally_.Valid;
        if (options_.InvalidOnly)
            return;
    } else {
        ++tally_.Invalid;
        if (verdict.RowTooShort)
            ++tally_.RowsTooShort;
        else
            ++tally_.ByReason[static_cast<std::size_t>(verdict.Reading.Reason)];
    }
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

std::string SummaryText(const CheckTally& tally, bool rows)
{
    const std::uint64_t read = tally.Valid + tally.Invalid + tally.Blank;
    const std::string_view unit = rows ? (read == 1 ? " row" : " rows") : (read == 1 ? " line" : " lines");
    std::string text = std::to_string(read) + std::string(unit) + " read: " + std::to_string(tally.Valid)
        + " valid, " + std::to_string(tally.Invalid) + " invalid, " + std::to_string(tally.Blank)
        + " blank skipped\n";
    const auto reasonLine = [&text](std::string_view code, std::uint64_t count) {
        if (count > 0)
            text += "  " + std::string(code) + ": " + std::to_string(count) + '\n';
    };
    for (std::size_t reason = 1; reason < tally.ByReason.size(); ++reason)
        reasonLine(NamesOf(static_cast<InvalidReason>(reason)).Code, tally.ByReason[reason]);
    reasonLine(RowTooShortCode, tally.RowsTooShort);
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
        const std::string summary = SummaryText(checker.Tally(), options.Column.has_value());
        std::fwrite(summary.data(), 1, summary.size(), stderr);
    }
    return checker.Status();
}

} // namespace idcard::cli
