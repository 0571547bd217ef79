#pragma once

#include "core/RegionTable.h"
#include "core/SeededGeneration.h"
#include "core/StrictReading.h"

#include <cstddef>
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
struct RegionsRequest {};

enum class ReportFormat { Text, Json, Csv };

// Which rule a command makes or judges numbers by: an identity card's, a
// business number's, or, for check, each line's own type.
enum class TypeChoice { Id, BusinessNumber, Auto };

struct GenerateOptions {
    std::uint64_t Count = 1;
    TypeChoice Type = TypeChoice::Id;
    GenerationChoices Choices;
    bool OldRuleToo = false; // business numbers the rule before 2023 takes too
    std::optional<std::uint64_t> Seed; // none: from the clock
    ReportFormat Format = ReportFormat::Text; // text: the numbers alone
};

// What a file that carries no byte-order mark is read as.
enum class InputEncoding { Utf8, Big5 };

// The field of each row to check, in a delimited file.
struct ColumnChoice {
    std::size_t Number = 0; // from 1; 0 when given by name
    std::string Name;       // a header's field
};

struct CheckOptions {
    ReportFormat Format = ReportFormat::Text;
    std::vector<std::string> Inputs; // file names, "-" for standard input; none: standard input
    std::optional<ColumnChoice> Column; // none: one number per line
    std::optional<char> Delimiter;      // none: a comma, or a tab for a .tsv file
    bool Header = false;                // the first row names the columns
    InputEncoding Encoding = InputEncoding::Utf8;
    bool InvalidOnly = false;
    bool Summary = false;
    bool ByteOrderMark = false;         // a UTF-8 mark before the report
    bool GuardFormulas = true;          // CSV: a ' before a field a spreadsheet would run
    bool Duplicates = false;            // report where each repeated number came first
    TypeChoice Type = TypeChoice::Id;   // the rule each line is judged by
};

struct IdentifyOptions {
    std::vector<std::string> Texts; // none: one text per line of standard input
};

// What a command line asks for.
using Command = std::variant<HelpRequest, VersionRequest, RegionsRequest, GenerateOptions, CheckOptions,
                             IdentifyOptions>;

} // namespace idcard::cli
