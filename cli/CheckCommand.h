#pragma once

#include "cli/CommandTypes.h"
#include "cli/OutputBuffer.h"
#include "cli/Report.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace idcard::cli {

// Checks every line of the inputs in turn and reports it. An input that
// cannot be read gets a message naming it, and the others are still
// checked. Returns the exit status.
ExitStatus Check(const CheckOptions& options, OutputBuffer& output);

// Hands over what an input has ready, up to size bytes at buffer: the
// count, 0 at its end, or -1 with errno set when it cannot be read.
using InputReader = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

// Takes the message about an input that cannot be read.
using ErrorSink = std::function<void(std::string_view message)>;

// Check's work on inputs one after another, into one report: Check itself
// gives it files, and a test can give it readers of its own.
class Checker {
public:
    static constexpr std::size_t ChunkSize = 64 * 1024;

    Checker(ReportFormat format, bool severalInputs, OutputBuffer& output, ErrorSink onError);

    // A file by its name, or standard input for "-".
    void CheckInput(const std::string& name);
    void CheckInput(std::string_view name, const InputReader& read);

    ExitStatus Status() const;

private:
    template <typename SomeReport>
    void CheckStream(const InputReader& read, std::string_view name, SomeReport& report);
    void Trouble(const std::string& message);

    OutputBuffer& output_;
    ErrorSink onError_;
    Report report_;
    std::unique_ptr<char[]> chunk_;
    bool foundInvalid_ = false;
    bool trouble_ = false;
};

} // namespace idcard::cli
