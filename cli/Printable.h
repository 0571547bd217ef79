#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace idcard::cli {

// Input bytes made safe to show: printable ASCII stays as it is, a backslash
// is doubled and every other byte becomes \xHH. So no junk reaches a
// terminal as control sequences, the output is valid UTF-8 whatever came in,
// and two different inputs never look alike.
void AppendPrintable(std::string& printable, std::string_view text);

std::string Printable(std::string_view text);

// The printable form between single quotes, for messages: 'text'.
std::string Quoted(std::string_view text);

} // namespace idcard::cli
