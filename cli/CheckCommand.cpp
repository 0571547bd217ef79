#include "cli/CheckCommand.h"

#include "cli/CommandLine.h"
#include "cli/LineSplitter.h"
#include "cli/Platform.h"
#include "cli/Printable.h"
#include "cli/Report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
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

// The byte-order marks an editor may put at the start of a file. UTF-8's
// is skipped; a UTF-16 text would be read as nonsense line by line.
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16Marks[] = {"\xFF\xFE", "\xFE\xFF"};

// Whether the start of an input read so far could still grow into a mark,
// so that more must be read before the input can be told apart.
bool MayBeCutMark(std::string_view start)
{
    const auto grows = [start](std::string_view mark) { return start.size() < mark.size() && mark.starts_with(start); };
    return grows(Utf8Mark) || std::ranges::any_of(Utf16Marks, grows);
}

bool IsUtf16(std::string_view start)
{
    return std::ranges::any_of(Utf16Marks, [start](std::string_view mark) { return start.starts_with(mark); });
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

} // namespace

Checker::Checker(ReportFormat format, bool severalInputs, OutputBuffer& output, ErrorSink onError)
    : output_(output), onError_(std::move(onError)), report_(MakeReport(format, output, severalInputs)),
      chunk_(std::make_unique_for_overwrite<char[]>(ChunkSize))
{
}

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
    std::visit(
        [&](auto& report) {
            report.BeginInput(name);
            CheckStream(read, name, report);
        },
        report_);
}

ExitStatus Checker::Status() const
{
    if (trouble_)
        return ExitTrouble;
    return foundInvalid_ ? ExitSomeInvalid : ExitAllValid;
}

// Compiled once for each format, whose Add it calls for every line. Blank
// lines are counted but not reported.
template <typename SomeReport>
void Checker::CheckStream(const InputReader& read, std::string_view name, SomeReport& report)
{
    LineSplitter splitter;
    std::uint64_t lineNumber = 0;
    const auto onLine = [&](const InputLine& line) {
        ++lineNumber;
        if (line.Text.empty())
            return;
        const StrictReading result = ReadLine(line);
        foundInvalid_ |= !result.IsValid();
        report.Add(lineNumber, line, result);
    };
    std::size_t filled = 0; // bytes read but not yet fed, while the start is unsure
    bool atStart = true;
    for (;;) {
        const std::ptrdiff_t length = read(chunk_.get() + filled, ChunkSize - filled);
        if (length < 0)
            return Trouble("cannot read " + ShownName(name) + ": " + std::strerror(errno));
        filled += static_cast<std::size_t>(length);
        std::string_view data(chunk_.get(), filled);
        if (atStart) {
            if (length > 0 && MayBeCutMark(data))
                continue;
            if (IsUtf16(data))
                return Trouble("cannot read " + ShownName(name) + ": it is UTF-16 text; save it as UTF-8");
            if (data.starts_with(Utf8Mark))
                data.remove_prefix(Utf8Mark.size());
            atStart = false;
        }
        splitter.Feed(data, onLine);
        filled = 0;
        if (length == 0)
            break;
        // A short read means the input has nothing more ready, perhaps
        // because someone is typing: show what is known so far.
        if (static_cast<std::size_t>(length) < ChunkSize)
            output_.Flush();
    }
    splitter.Finish(onLine);
}

// Reports stay in step with the message, which names the input.
void Checker::Trouble(const std::string& message)
{
    output_.Flush();
    onError_(message);
    trouble_ = true;
}

ExitStatus Check(const CheckOptions& options, OutputBuffer& output)
{
    Checker checker(options.Format, options.Inputs.size() > 1, output, PrintError);
    if (options.Inputs.empty())
        checker.CheckInput("-");
    for (const std::string& name : options.Inputs)
        checker.CheckInput(name);
    output.Flush();
    return checker.Status();
}

} // namespace idcard::cli
