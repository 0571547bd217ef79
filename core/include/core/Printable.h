#pragma once

#include <string>
#include <string_view>

namespace idcard {

// Appends input made safe to show. Printable ASCII and well-formed UTF-8
// characters stay as they are, so a number typed in Chinese or full-width
// forms is shown as typed; a backslash is doubled, and every byte of
// anything else (control characters, broken UTF-8, and the invisible
// characters that reorder or hide text) becomes \xHH. So no junk reaches a
// terminal or a page as control sequences, the result is valid UTF-8
// whatever came in, and two different inputs never look alike.
void AppendPrintable(std::string& printable, std::string_view text);

// Whether AppendPrintable shows the text as it is, byte for byte: true for
// printable ASCII without a backslash, which is nearly every line.
bool IsPrintableAsItIs(std::string_view text);

} // namespace idcard
