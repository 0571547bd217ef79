#pragma once

#include "core/RegionTable.h"
#include "core/SeededGeneration.h"
#include "core/StrictReading.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace idcard::cli {

// The exit statuses every command shares.
enum ExitStatus : int {
    ExitAllValid = 0,
    ExitSomeInvalid = 1,
    ExitTrouble = 2, // usage error, unreadable input, failed output
};

struct HelpRequest {};
struct VersionRequest {};

struct GenerateOptions {
    std::uint64_t Count = 1;
    GenerationChoices Choices;
    std::optional<std::uint64_t> Seed; // none: from the clock
};

enum class ReportFormat { Text, Json, Csv };

struct CheckOptions {
    ReportFormat Format = ReportFormat::Text;
    std::vector<std::string> Inputs; // file names, "-" for standard input; none: standard input
};

// What a command line asks for.
using Command = std::variant<HelpRequest, VersionRequest, GenerateOptions, CheckOptions>;

} // namespace idcard::cli
