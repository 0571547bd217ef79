#include "cli/Printable.h"

#include "core/Utf8.h"

#include <algorithm>
#include <span>

namespace idcard::cli {
namespace {

// Characters that are well formed but would control the terminal or hide,
// reorder or split what is shown.
bool IsHiddenCharacter(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F)         // C1 controls
        || (c >= 0x200B && c <= 0x200F)     // zero-width and direction marks
        || (c >= 0x2028 && c <= 0x202E)     // line and paragraph separators, embeddings
        || (c >= 0x2060 && c <= 0x2069)     // word joiner, invisible operators, isolates
        || c == 0xFEFF;                     // zero-width no-break space
}

void AppendEscapedBytes(std::string& printable, std::string_view bytes)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        printable += '\\';
        printable += 'x';
        printable += hex[byte >> 4];
        printable += hex[byte & 0xF];
    }
}

bool IsPlainAscii(char c)
{
    return c >= 0x20 && c < 0x7F && c != '\\';
}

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

void AppendPrintable(std::string& printable, std::string_view text)
{
    if (std::ranges::all_of(text, IsPlainAscii)) {
        printable += text;
        return;
    }
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        if (byte == '\\') {
            printable += "\\\\";
            text.remove_prefix(1);
            continue;
        }
        if (byte >= 0x20 && byte < 0x7F) {
            printable += text.front();
            text.remove_prefix(1);
            continue;
        }
        const Utf8Character character = DecodeFirstCharacter(text);
        const std::string_view bytes = text.substr(0, character.Length);
        if (byte >= 0x80 && character.CodePoint != Utf8Character::NotACharacter
            && !IsHiddenCharacter(character.CodePoint))
            printable += bytes;
        else
            AppendEscapedBytes(printable, bytes);
        text.remove_prefix(character.Length);
    }
}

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
