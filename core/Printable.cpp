#include "core/Printable.h"

#include "core/Utf8.h"

#include <algorithm>

namespace idcard {
namespace {

// Characters that are well formed but would control a terminal or hide,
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

} // namespace

bool IsPrintableAsItIs(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsPlainAscii);
}

void AppendPrintable(std::string& printable, std::string_view text)
{
    if (IsPrintableAsItIs(text)) {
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

} // namespace idcard
