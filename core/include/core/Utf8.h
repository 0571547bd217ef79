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

// What a lead byte asks of the bytes after it: how many there are in all,
// and the range of the second. After E0, ED, F0 and F4 that range is
// narrower: it is what rules out overlong forms, surrogates and values past
// U+10FFFF. Length 0 for a byte that leads no sequence.
struct Utf8Lead {
    std::size_t Length;
    unsigned char SecondLow = 0x80;
    unsigned char SecondHigh = 0xBF;
};

constexpr Utf8Lead LeadOf(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    if (lead == 0xE0)
        return {3, 0xA0};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3};
    if (lead == 0xF0)
        return {4, 0x90};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4};
    return {0};
}

constexpr bool IsContinuationByte(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes the character that begins a non-empty text. A byte that starts
// no complete, well-formed sequence counts as one character of its own, so
// a broken text is never cut inside a valid character and every byte
// belongs to exactly one character.
constexpr Utf8Character DecodeFirstCharacter(std::string_view text)
{
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80)
        return {first, 1};
    const Utf8Character broken{Utf8Character::NotACharacter, 1};
    const Utf8Lead lead = LeadOf(first);
    if (lead.Length == 0 || lead.Length > text.size())
        return broken;
    char32_t value = first & (0x7Fu >> lead.Length);
    for (std::size_t i = 1; i < lead.Length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i == 1 ? (c < lead.SecondLow || c > lead.SecondHigh) : !IsContinuationByte(c))
            return broken;
        value = (value << 6) | (c & 0x3Fu);
    }
    return {value, lead.Length};
}

// Whether a text ends with the first bytes of a well-formed sequence that
// lacks its last ones: bytes that what comes next could still complete.
constexpr bool EndsInsideCharacter(std::string_view text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if (IsContinuationByte(c))
            continue;
        const Utf8Lead lead = LeadOf(c);
        if (lead.Length <= back)
            return false;
        if (back == 1)
            return true;
        const auto second = static_cast<unsigned char>(text[text.size() - back + 1]);
        return second >= lead.SecondLow && second <= lead.SecondHigh;
    }
    return false;
}

// Whether every byte of a text belongs to a well-formed character.
constexpr bool IsWellFormedUtf8(std::string_view text)
{
    while (!text.empty()) {
        if (static_cast<unsigned char>(text.front()) < 0x80) {
            text.remove_prefix(1);
            continue;
        }
        const Utf8Character character = DecodeFirstCharacter(text);
        if (character.CodePoint == Utf8Character::NotACharacter)
            return false;
        text.remove_prefix(character.Length);
    }
    return true;
}

} // namespace idcard
