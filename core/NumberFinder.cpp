#include "core/NumberFinder.h"

#include "core/Utf8.h"

#include <array>

namespace idcard {
namespace {

// What a byte tells of the character it starts, indexed by the byte:
// nearly every byte of a text is ASCII, and a look-up costs less than the
// three range tests and the test for ASCII.
// bench-instructions, a row of mask: 911 with it, 1,054 with a table of ASCII bytes alone.
enum class ByteClass : unsigned char { Other, Word, NotAscii };

constexpr std::array<ByteClass, 256> ByteClasses = [] {
    std::array<ByteClass, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 0x80)
            table[static_cast<std::size_t>(c)] = ByteClass::NotAscii;
        else if (IsWordCharacter(static_cast<char>(c)))
            table[static_cast<std::size_t>(c)] = ByteClass::Word;
    }
    return table;
}();

// A token starts with its region letter, which only an ASCII letter or the
// lead byte of a full-width character can begin.
bool MayStartNumber(unsigned char byte)
{
    return byte >= 0x80 || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

} // namespace

bool NumberScanner::Next(FoundNumber& found)
{
    // Held in locals, not members, so that the compiler need not store
    // them at every byte.
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t at = at_;
    std::size_t trailingBytes = trailingBytes_;
    const auto byteAt = [data](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    const auto classAt = [data](std::size_t i) { return ByteClasses[static_cast<unsigned char>(data[i])]; };
    while (at < size) {
        if (classAt(at) == ByteClass::Other) {
            ++at;
            continue;
        }
        // A run of word characters starts here, unless a character that
        // is none does.
        const unsigned char first = byteAt(at);
        const std::size_t start = at;
        const std::size_t characterStart = at - trailingBytes;
        std::size_t characters = 0;
        while (at < size) {
            const std::size_t asciiStart = at;
            while (at < size && classAt(at) == ByteClass::Word)
                ++at;
            characters += at - asciiStart;
            if (at == size || classAt(at) == ByteClass::Other)
                break;
            const Utf8Character character = DecodeFirstCharacter(text_.substr(at));
            if (!IsWordCharacter(FoldedCharacter(character.CodePoint))) {
                if (at == start) {
                    at += character.Length;
                    trailingBytes += character.Length - 1;
                }
                break;
            }
            at += character.Length;
            trailingBytes += character.Length - 1;
            ++characters;
        }
        if (characters != IdNumberLength || !MayStartNumber(first))
            continue;
        const StrictReading reading = ReadTrimmedIdNumberStrictly(text_.substr(start, at - start));
        if (!reading.IsValid() && reading.Reason != InvalidReason::WrongCheckDigit)
            continue;
        found.Offset = start;
        found.Length = at - start;
        found.CharacterOffset = characterStart;
        found.Reading = reading;
        at_ = at;
        trailingBytes_ = trailingBytes;
        return true;
    }
    at_ = at;
    trailingBytes_ = trailingBytes;
    return false;
}

std::vector<FoundNumber> FindNumbers(std::string_view text)
{
    std::vector<FoundNumber> found;
    NumberScanner scanner(text);
    FoundNumber number;
    while (scanner.Next(number))
        found.push_back(number);
    return found;
}

} // namespace idcard
