#include "core/Masking.h"

#include "core/NumberFinder.h"
#include "core/StrictReading.h"
#include "core/Utf8.h"

namespace idcard {
namespace {

constexpr std::string_view AsciiMark = "*";
constexpr std::string_view FullWidthMark = "\xEF\xBC\x8A"; // U+FF0A

} // namespace

std::string MaskNumber(std::string_view number, const MaskRule& rule)
{
    const int hiddenEnd = static_cast<int>(IdNumberLength) - rule.KeepLast;
    // A number of ten bytes is ASCII throughout, as nearly every number
    // is: its hidden characters are a run of bytes.
    if (number.size() == IdNumberLength) {
        std::string masked(number);
        for (int position = rule.KeepFirst; position < hiddenEnd; ++position)
            masked[static_cast<std::size_t>(position)] = AsciiMark[0];
        return masked;
    }
    std::string masked;
    masked.reserve(number.size());
    for (int position = 0; !number.empty(); ++position) {
        const std::size_t length = DecodeFirstCharacter(number).Length;
        if (position >= rule.KeepFirst && position < hiddenEnd)
            masked += length == 1 ? AsciiMark : FullWidthMark;
        else
            masked += number.substr(0, length);
        number.remove_prefix(length);
    }
    return masked;
}

std::string MaskNumbers(std::string_view text, const MaskRule& rule)
{
    return ReplaceNumbers(text, rule.ValidOnly,
                          [&rule](std::string_view number, const FoundNumber&) { return MaskNumber(number, rule); });
}

} // namespace idcard
