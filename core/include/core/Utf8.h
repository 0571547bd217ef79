#pragma once

#include <cstddef>
#include <string_view>

namespace idcard {

// One character at the start of a UTF-8 text.
struct Utf8Character {
    char32_t CodePoint; // NotACharacter for a byte that starts no well-formed sequence
    std::size_t Length; // bytes, 1 to 4

    static constexpr char32_t NotACharacter = 0xFFFFFFFF;
};

// Decodes the character that begins a non-empty text. A byte that starts
// no complete, well-formed sequence counts as one character of its own, so
// a broken text is never cut inside a valid character and every byte
// belongs to exactly one character.
constexpr Utf8Character DecodeFirstCharacter(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1};
    const Utf8Character broken{Utf8Character::NotACharacter, 1};
    std::size_t length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return broken;
    }
    if (length > text.size())
        return broken;
    // After E0, ED, F0 and F4 the second byte has a narrower range: that is
    // what rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80)
            return broken;
        value = (value << 6) | (c & 0x3Fu);
    }
    return {value, length};
}

} // namespace idcard
