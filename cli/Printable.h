#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace idcard::cli {

// Input made safe to show. Printable ASCII and well-formed UTF-8 characters
// stay as they are, so a number typed in Chinese or full-width forms is
// shown as typed; a backslash is doubled, and every byte of anything else
// (control characters, broken UTF-8, and the invisible characters that
// reorder or hide text) becomes \xHH. So no junk reaches a terminal as
// control sequences, the output is valid UTF-8 whatever came in, and two
// different inputs never look alike.
void AppendPrintable(std::string& printable, std::string_view text);

std::string Printable(std::string_view text);

// The printable form between single quotes, for messages: 'text'.
std::string Quoted(std::string_view text);

// The columns a printable text takes on a terminal: two for an East Asian
// wide or full-width character, none for a combining mark, one for any
// other.
std::size_t DisplayWidth(std::string_view text);

} // namespace idcard::cli
