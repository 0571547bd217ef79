#pragma once

#include "core/RegionTable.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace idcard {

// The documents whose numbers share the ten-character layout. They differ
// in the second character: a gender digit 1 or 2 on the national ID, 8 or 9
// on the resident certificate issued since 2021, a letter A to D on the
// older resident certificate.
enum class NumberKind {
    Unknown, // not read far enough to tell
    NationalId,
    ResidentCertificate,
    LegacyResidentCertificate,
};

// Who holds a resident certificate issued since 2021, by its third digit.
enum class ResidentCategory {
    None, // not such a certificate, or not read far enough
    ForeignOrStateless,                  // 0 to 6
    NationalWithoutHouseholdRegistration, // 7
    HongKongOrMacao,                     // 8
    MainlandChina,                       // 9
};

enum class HolderGender { Unknown, Male, Female };

// The first fault of a text, reading from left to right.
enum class InvalidReason {
    None,
    WrongLength,               // not exactly ten characters after trimming
    NotARegionLetter,          // first character
    SecondCharacterNotAllowed, // not 1, 2, 8, 9 or A to D
    NotADigit,                 // characters three to ten
    WrongCheckDigit,
};

// Characters in a number, from the region letter to the check digit.
inline constexpr std::size_t IdNumberLength = 10;

// What a strict reading of a text found. The region, kind and gender are
// filled in as far as the text was read before its first fault; the
// category and the expected check digit once every digit has been read.
struct StrictReading {
    InvalidReason Reason = InvalidReason::None;
    int Position = 0; // 1-based place of the faulty character; 0 for none or a wrong length
    NumberKind Kind = NumberKind::Unknown;
    ResidentCategory Category = ResidentCategory::None;
    const RegionEntry* Region = nullptr;
    HolderGender Gender = HolderGender::Unknown;
    std::optional<int> ExpectedCheckDigit;
    std::array<char, IdNumberLength> Plain{}; // the number in capitals and ASCII digits, once valid

    bool IsValid() const { return Reason == InvalidReason::None; }

    // The number in its plain form, whatever forms it was typed in; empty
    // for an invalid text.
    std::string_view PlainNumber() const
    {
        return IsValid() ? std::string_view(Plain.data(), Plain.size()) : std::string_view();
    }
};

// The ASCII blanks that may surround a number: the space and the run from
// tab to carriage return, written as that run.
constexpr bool IsSurroundingBlank(char c)
{
    static_assert('\t' + 1 == '\n' && '\n' + 1 == '\v' && '\v' + 1 == '\f' && '\f' + 1 == '\r');
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The blanks beyond ASCII that may surround a number, in UTF-8: the
// ideographic space U+3000 that a Chinese input method types, and the
// no-break space U+00A0. Neither starts with a continuation byte nor may
// one of them end inside another character, so they can be matched as
// bytes at either end of a text.
inline constexpr std::array<std::string_view, 2> WideBlanks{"\xE3\x80\x80", "\xC2\xA0"};

// What a character counts as in a number: itself when it is ASCII, the
// ASCII form of a full-width letter or digit, and for anything else '\x80',
// a byte that is no letter, digit or blank.
char FoldedCharacter(char32_t c);

namespace detail {
// The trimming of a text that starts or ends with a blank, or beyond ASCII,
// where a wide blank may stand.
std::string_view TrimBlanks(std::string_view text);
} // namespace detail

// The text without the blanks around it: ASCII white space and the wide
// blanks. A text that starts and ends with a byte from '!' on within
// ASCII, as nearly every line of a list does, has none to take away.
// Gain: BM_ReadIdNumberStrictly/Valid, 136 instructions a call, 154 through the loops alone (callgrind): 12%.
inline std::string_view TrimSurroundingBlanks(std::string_view text)
{
    const auto isPrintableAscii = [](char c) { return static_cast<signed char>(c) > ' '; };
    if (!text.empty() && isPrintableAscii(text.front()) && isPrintableAscii(text.back()))
        return text;
    return detail::TrimBlanks(text);
}

// The strict reading of one number of any kind, as a bulk check needs it:
// the verdict, what the number says, and its first fault. The text is
// UTF-8, and its length and every position count characters. Surrounding
// blanks are ignored; small letters count as capitals, and the full-width
// letters and digits of an input method as their ASCII forms. Everything
// else must follow the layout exactly: other digits, such as Arabic-Indic
// ones, are no digits. JudgeIdNumber, the window's lenient judge, answers
// only whether the check digit fits and reads the rest as an integer; this
// reading looks at length, letters and the second character too, and
// never raises.
StrictReading ReadIdNumberStrictly(std::string_view text);

// The same for a text that has no surrounding blanks, such as a line whose
// reader has trimmed it already: a blank at either end is then a fault.
StrictReading ReadTrimmedIdNumberStrictly(std::string_view trimmed);

// What one character of any number counts as, with the leniency of the
// strict reading: itself when it is ASCII, the ASCII form of a full-width
// letter or digit, and for anything else a byte that is no ASCII letter,
// digit or blank, so that it fails where it stands.
char FoldNumberCharacter(char32_t c);

} // namespace idcard
