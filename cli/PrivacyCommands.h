#pragma once

#include "cli/CommandTypes.h"
#include "cli/OutputBuffer.h"
#include "core/Masking.h"
#include "core/Pseudonym.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace idcard::cli {

// The commands that find numbers in free text and protect them: find
// reports them, mask hides part of each, keygen makes a key and
// pseudonymize replaces each number with its keyed pseudonym.

// What every one of them reads.
struct TextInputs {
    std::vector<std::string> Names; // "-" for standard input; none: standard input
    InputEncoding Encoding = InputEncoding::Utf8;
};

// The one column of a delimited file to change, chosen as check chooses
// the column it reads; without it, the whole text.
struct ColumnOptions {
    std::optional<ColumnChoice> Column;
    std::optional<char> Delimiter; // none: a comma, or a tab for a .tsv file
    bool Header = false;           // the first row names the columns and is left as it is
};

struct FindOptions {
    TextInputs Inputs;
    ReportFormat Format = ReportFormat::Text;
    bool ValidOnly = false;
};

struct MaskOptions {
    TextInputs Inputs;
    ColumnOptions Columns;
    MaskRule Rule;
    std::optional<std::string> Output; // none: standard output
};

struct KeygenOptions {
    std::string File;
};

struct PseudonymizeOptions {
    TextInputs Inputs;
    ColumnOptions Columns;
    std::string KeyFile;
    PseudonymRule Rule;
    bool Reverse = false;
    std::optional<std::string> Output;
};

using PrivacyCommand = std::variant<HelpRequest, FindOptions, MaskOptions, KeygenOptions, PseudonymizeOptions>;

// Whether the first argument names one of these commands.
bool IsPrivacyCommand(std::string_view name);

// Reads the arguments after the program name. Raises UsageError.
PrivacyCommand ParsePrivacyCommand(std::span<const std::string_view> arguments);

// Carries the command out, writing to output unless it names a file of its own.
ExitStatus RunPrivacyCommand(const PrivacyCommand& command, OutputBuffer& output);

// The bytes of a key file, which must be 16, 24 or 32 bytes long and
// readable by its owner alone. Raises Exception naming the file.
std::vector<std::uint8_t> ReadKeyFile(const std::string& name);

// The size of a key that keygen makes: an AES-256 key.
inline constexpr std::size_t GeneratedKeySize = 32;

} // namespace idcard::cli
