#pragma once

#include "cli/CommandTypes.h"
#include "core/Exceptions.h"

#include <span>
#include <string_view>

namespace idcard::cli {

// A command line that cannot be carried out; the message says why.
class UsageError : public Exception {
public:
    using Exception::Exception;
};

// Reads the arguments after the program name. Raises UsageError.
Command ParseCommandLine(std::span<const std::string_view> arguments);

std::string_view HelpText();

// The value of --encoding: utf-8 or big5. Raises UsageError.
InputEncoding ParseEncoding(std::string_view option, std::string_view text);

// The value of --column: a number from 1 or a header's name. Raises UsageError.
ColumnChoice ParseColumn(std::string_view option, std::string_view text);

// The value of --delimiter: tab or one ASCII character. Raises UsageError.
char ParseDelimiter(std::string_view option, std::string_view text);

// Writes "varnolt-cli: message" to standard error.
void PrintError(std::string_view message);

} // namespace idcard::cli
