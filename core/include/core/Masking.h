#pragma once

#include <string>
#include <string_view>

namespace idcard {

// Which characters of a number stay readable: the first KeepFirst and the
// last KeepLast; those between are hidden. By default the last four are
// hidden, as the official letter on public notices asks (A12345****).
struct MaskRule {
    int KeepFirst = 6;
    int KeepLast = 0;
    bool ValidOnly = false; // leave numbers whose check digit fails as they are
};

// A found number with its hidden characters replaced by a mark of the same
// width: '*' for an ASCII character, '＊' for a full-width one, so that a
// column of full-width numbers stays aligned.
std::string MaskNumber(std::string_view number, const MaskRule& rule);

// The same, appended to a text, so that masking many numbers builds no
// string for each.
void AppendMaskedNumber(std::string& text, std::string_view number, const MaskRule& rule);

// A UTF-8 text with every number in it masked and every other byte as it was.
std::string MaskNumbers(std::string_view text, const MaskRule& rule);

} // namespace idcard
