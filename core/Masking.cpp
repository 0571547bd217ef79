/*
 * Hides the middle of a number behind asterisks, keeping as many characters at each end as the
 * rule says. Positions count characters, not bytes, so full-width numbers are masked in the same
 * places as ASCII ones. The same masking serves a single number and the numbers found within a
 * longer text.
 */
#include "core/Masking.h"

#include "core/NumberFinder.h"
#include "core/StrictReading.h"
#include "core/Utf8.h"

namespace idcard {
namespace {

constexpr std::string_view AsciiMark = "*";
constexpr std::string_view FullWidthMark = "\xEF\xBC\x8A"; // U+FF0A

} // namespace

void AppendMaskedNumber(std::string& text, std::string_view number, const MaskRule& rule)
{
    // Keeping 3 and 3 of ten gives 7, so positions 3 to 6 are hidden; if the kept ends meet or
    // overlap, nothing is.
    const int hiddenEnd = static_cast<int>(IdNumberLength) - rule.KeepLast;
    // A number of ten bytes is ASCII throughout, as nearly every number
    // is: its hidden characters are a run of bytes.
    if (number.size() == IdNumberLength) {
        // The text may already hold earlier output, so positions count from its old end.
        const std::size_t first = text.size();
        text.append(number);
        for (int position = rule.KeepFirst; position < hiddenEnd; ++position)
            text[first + static_cast<std::size_t>(position)] = AsciiMark[0];
        return;
    }
    for (int position = 0; !number.empty(); ++position) {
        const std::size_t length = DecodeFirstCharacter(number).Length;
        // A multi-byte character gets the full-width mark, so that the masked number keeps its
        // width.
        if (position >= rule.KeepFirst && position < hiddenEnd)
            text += length == 1 ? AsciiMark : FullWidthMark;
        else
            text += number.substr(0, length);
        number.remove_prefix(length);
    }
}

std::string MaskNumber(std::string_view number, const MaskRule& rule)
{
    std::string masked;
    masked.reserve(number.size());
    AppendMaskedNumber(masked, number, rule);
    return masked;
}

std::string MaskNumbers(std::string_view text, const MaskRule& rule)
{
    return ReplaceNumbers(text, rule.ValidOnly,
                          [&rule](std::string& masked, std::string_view number, const FoundNumber&) {
                              AppendMaskedNumber(masked, number, rule);
                          });
}

} // namespace idcard
