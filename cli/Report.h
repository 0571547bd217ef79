#pragma once

#include "cli/CommandLine.h"
#include "cli/LineSplitter.h"
#include "cli/OutputBuffer.h"
#include "core/Validation.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace idcard::cli {

// Writes what check found, one output line per input line, in one of the
// formats.
class Report {
public:
    virtual ~Report() = default;

    // Called before the first line of each input; "-" is standard input.
    virtual void BeginInput(std::string_view name) = 0;
    virtual void Add(std::uint64_t lineNumber, const InputLine& line, const ValidationResult& result) = 0;
};

// Text names its inputs only when there are several; JSON and CSV always.
std::unique_ptr<Report> MakeReport(ReportFormat format, OutputBuffer& output, bool severalInputs);

} // namespace idcard::cli
