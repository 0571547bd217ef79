#include "cli/CheckCommand.h"

#include "cli/CommandLine.h"
#include "cli/LineSplitter.h"
#include "cli/Printable.h"
#include "cli/Report.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace idcard::cli {
namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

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

std::string ShownName(std::string_view name)
{
    return name == "-" ? std::string("standard input") : Quoted(name);
}

class Checker {
public:
    Checker(const CheckOptions& options, OutputBuffer& output)
        : output_(output), report_(MakeReport(options.Format, output, options.Inputs.size() > 1)),
          chunk_(std::make_unique_for_overwrite<char[]>(ChunkSize))
    {
    }

    void CheckInput(const std::string& name)
    {
        const bool isStandardInput = name == "-";
        const int file = isStandardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return Trouble("cannot open " + ShownName(name) + ": " + std::strerror(errno));
        std::visit(
            [&](auto& report) {
                report.BeginInput(name);
                CheckStream(file, name, report);
            },
            report_);
        if (!isStandardInput)
            ::close(file);
    }

    ExitStatus Status() const
    {
        if (trouble_)
            return ExitTrouble;
        return foundInvalid_ ? ExitSomeInvalid : ExitAllValid;
    }

private:
    // Compiled once for each format, whose Add it calls for every line.
    template <typename SomeReport>
    void CheckStream(int file, std::string_view name, SomeReport& report)
    {
        LineSplitter splitter;
        std::uint64_t lineNumber = 0;
        const auto onLine = [&](const InputLine& line) {
            const StrictReading result = ReadLine(line);
            foundInvalid_ |= !result.IsValid();
            report.Add(++lineNumber, line, result);
        };
        for (;;) {
            const ssize_t length = ::read(file, chunk_.get(), ChunkSize);
            if (length < 0 && errno == EINTR)
                continue;
            if (length < 0)
                return Trouble("cannot read " + ShownName(name) + ": " + std::strerror(errno));
            if (length == 0)
                break;
            splitter.Feed({chunk_.get(), static_cast<std::size_t>(length)}, onLine);
            // A short read means the input has nothing more ready, perhaps
            // because someone is typing: show what is known so far.
            if (static_cast<std::size_t>(length) < ChunkSize)
                output_.Flush();
        }
        splitter.Finish(onLine);
    }

    // Reports stay in step with the message, which names the input.
    void Trouble(const std::string& message)
    {
        output_.Flush();
        PrintError(message);
        trouble_ = true;
    }

    OutputBuffer& output_;
    Report report_;
    std::unique_ptr<char[]> chunk_;
    bool foundInvalid_ = false;
    bool trouble_ = false;
};

} // namespace

ExitStatus Check(const CheckOptions& options, OutputBuffer& output)
{
    Checker checker(options, output);
    if (options.Inputs.empty())
        checker.CheckInput("-");
    for (const std::string& name : options.Inputs)
        checker.CheckInput(name);
    output.Flush();
    return checker.Status();
}

} // namespace idcard::cli
