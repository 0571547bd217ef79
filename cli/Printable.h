#pragma once

#include "core/Printable.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace idcard::cli {

// Input made safe to show on a terminal, as AppendPrintable makes it.
std::string Printable(std::string_view text);

// The printable form between single quotes, for messages: 'text'.
std::string Quoted(std::string_view text);

// The columns a printable text takes on a terminal: two for an East Asian
// wide or full-width character, none for a combining mark, one for any
// other.
std::size_t DisplayWidth(std::string_view text);

} // namespace idcard::cli
