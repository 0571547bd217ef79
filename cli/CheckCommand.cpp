#include "cli/CheckCommand.h"

#include "cli/LineSplitter.h"
#include "cli/Platform.h"
#include "cli/Printable.h"
#include "cli/Report.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace idcard::cli {
namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// A line too long to have been kept whole is too long to be a number.
// The splitter has trimmed the line already.
ValidationResult Judge(const InputLine& line)
{
    if (!line.Truncated)
        return ValidateTrimmedIdNumber(line.Text);
    ValidationResult result;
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
          textReport_(dynamic_cast<TextReport*>(report_.get())),
          chunk_(std::make_unique_for_overwrite<char[]>(ChunkSize))
    {
    }

    void CheckInput(const std::string& name)
    {
        report_->BeginInput(name);
        const bool isStandardInput = name == "-";
        const int file = isStandardInput ? StandardInput : OpenForReading(name);
        if (file < 0)
            return Trouble("cannot open " + ShownName(name) + ": " + std::strerror(errno));
        if (textReport_ != nullptr)
            CheckStream(file, name, *textReport_);
        else
            CheckStream(file, name, *report_);
        if (!isStandardInput)
            CloseFile(file);
    }

    ExitStatus Status() const
    {
        if (trouble_)
            return ExitTrouble;
        return foundInvalid_ ? ExitSomeInvalid : ExitAllValid;
    }

private:
    // Text, the usual format, comes here as its own type rather than as a
    // Report, so that the compiler can inline its Add into the line loop.
    template <typename SomeReport>
    void CheckStream(int file, std::string_view name, SomeReport& report)
    {
        LineSplitter splitter;
        std::uint64_t lineNumber = 0;
        const auto onLine = [&](const InputLine& line) {
            const ValidationResult result = Judge(line);
            foundInvalid_ |= !result.IsValid();
            report.Add(++lineNumber, line, result);
        };
        for (;;) {
            const std::ptrdiff_t length = ReadSome(file, chunk_.get(), ChunkSize);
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
    std::unique_ptr<Report> report_;
    TextReport* textReport_; // the same report when it writes text, else nullptr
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
