#include "cli/Printable.h"

#include "core/Utf8.h"

#include <algorithm>
#include <span>

namespace idcard::cli {
namespace {

struct CodePointRange {
    char32_t First;
    char32_t Last;
};

// The characters a terminal gives two columns: East Asian wide and
// full-width ones.
constexpr CodePointRange WideCharacters[] = {
    {0x1100, 0x115F},   // Hangul leading consonants
    {0x2E80, 0x303E},   // CJK radicals, punctuation, the ideographic space
    {0x3041, 0x33FF},   // kana, bopomofo, CJK symbols
    {0x3400, 0x4DBF},   // CJK ideographs, extension A
    {0x4E00, 0x9FFF},   // CJK ideographs
    {0xA000, 0xA4CF},   // Yi
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE30, 0xFE4F},   // CJK compatibility forms
    {0xFF00, 0xFF60},   // full-width forms
    {0xFFE0, 0xFFE6},   // full-width signs
    {0x1F300, 0x1F64F}, // pictographs and emoji
    {0x1F900, 0x1F9FF}, // more pictographs
    {0x20000, 0x3FFFD}, // CJK ideographs, supplementary planes
};

// Characters drawn over the one before them, taking no column of their own.
constexpr CodePointRange CombiningCharacters[] = {
    {0x0300, 0x036F},
    {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF},
    {0x20D0, 0x20FF},
    {0xFE20, 0xFE2F},
};

bool IsIn(std::span<const CodePointRange> ranges, char32_t c)
{
    return std::ranges::any_of(ranges, [c](const CodePointRange& range) { return c >= range.First && c <= range.Last; });
}

} // namespace

std::string Printable(std::string_view text)
{
    std::string printable;
    AppendPrintable(printable, text);
    return printable;
}

std::string Quoted(std::string_view text)
{
    std::string quoted = "'";
    AppendPrintable(quoted, text);
    quoted += '\'';
    return quoted;
}

std::size_t DisplayWidth(std::string_view text)
{
    std::size_t width = 0;
    while (!text.empty()) {
        if (static_cast<unsigned char>(text.front()) < 0x80) {
            ++width;
            text.remove_prefix(1);
            continue;
        }
        const Utf8Character character = DecodeFirstCharacter(text);
        text.remove_prefix(character.Length);
        if (IsIn(CombiningCharacters, character.CodePoint))
            continue;
        width += IsIn(WideCharacters, character.CodePoint) ? 2 : 1;
    }
    return width;
}

} // namespace idcard::cli
