#include "core/NumberFinder.h"

#include "core/Utf8.h"

#include <array>

namespace idcard {
namespace {

// Indexed by an ASCII byte: nearly every byte of a text is one, and a
// look-up costs less than the three range tests.
constexpr std::array<bool, 128> AsciiWordCharacters = [] {
    std::array<bool, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<std::size_t>(c)] = IsWordCharacter(static_cast<char>(c));
    return table;
}();

// Ten word characters read as a number in its forms: a region letter, an
// allowed second character and eight digits, whatever its check digit.
void TakeIfNumber(std::string_view text, std::size_t offset, std::size_t end, std::size_t characterOffset,
                  std::vector<FoundNumber>& found)
{
    FoundNumber number;
    number.Offset = offset;
    number.Length = end - offset;
    number.CharacterOffset = characterOffset;
    number.Reading = ReadTrimmedIdNumberStrictly(text.substr(offset, end - offset));
    if (number.Reading.IsValid() || number.Reading.Reason == InvalidReason::WrongCheckDigit)
        found.push_back(number);
}

} // namespace

std::vector<FoundNumber> FindNumbers(std::string_view text)
{
    std::vector<FoundNumber> found;
    std::size_t characters = 0;
    std::size_t runStart = 0;
    std::size_t runStartCharacter = 0;
    std::size_t runLength = 0; // in characters
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        bool wordCharacter;
        if (byte < 0x80) {
            wordCharacter = AsciiWordCharacters[byte];
        } else {
            const Utf8Character character = DecodeFirstCharacter(text.substr(i));
            length = character.Length;
            wordCharacter = IsWordCharacter(FoldedCharacter(character.CodePoint));
        }
        if (wordCharacter) {
            if (runLength++ == 0) {
                runStart = i;
                runStartCharacter = characters;
            }
        } else {
            if (runLength == IdNumberLength)
                TakeIfNumber(text, runStart, i, runStartCharacter, found);
            runLength = 0;
        }
        i += length;
        ++characters;
    }
    if (runLength == IdNumberLength)
        TakeIfNumber(text, runStart, i, runStartCharacter, found);
    return found;
}

} // namespace idcard
