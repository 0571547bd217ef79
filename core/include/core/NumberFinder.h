#pragma once

#include "core/StrictReading.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace idcard {

// A number found in free text: ten characters in the forms the strict
// reading accepts (a region letter, an allowed second character and eight
// digits, in ASCII or full-width forms, small letters or capitals), standing
// as a word of its own. Its check digit may fail: a mistyped number is still
// someone's.
struct FoundNumber {
    std::size_t Offset = 0;          // bytes before it in the text
    std::size_t Length = 0;          // its bytes: 10 to 30, since a full-width form takes three
    std::size_t CharacterOffset = 0; // characters before it in the text
    StrictReading Reading;           // valid, or failing at its check digit alone

    std::string_view In(std::string_view text) const { return text.substr(Offset, Length); }
};

// Whether a character, as FoldedCharacter gives it, belongs to a run of
// letters and digits: an ASCII letter or digit, which covers the full-width ones.
constexpr bool IsWordCharacter(char folded)
{
    return (folded >= '0' && folded <= '9') || (folded >= 'A' && folded <= 'Z') || (folded >= 'a' && folded <= 'z');
}

// Every number-shaped token of a UTF-8 text, in order. A token is a whole
// run of letters and digits (ASCII or full-width): ten characters inside a
// longer run, such as an order code or a hexadecimal key, are no token.
// Every other character, a Chinese one included, ends a run, so a number
// written right after a label such as "身分證" is found. A byte that starts
// no well-formed character counts as one character that ends a run.
std::vector<FoundNumber> FindNumbers(std::string_view text);

// Whether a found number is to be changed when only valid ones are.
inline bool IsCovered(const FoundNumber& found, bool validOnly)
{
    return !validOnly || found.Reading.IsValid();
}

// The text with each covered number replaced by what replace(number,
// found) returns, and every byte between them as it was.
template <typename Replace>
std::string ReplaceNumbers(std::string_view text, bool validOnly, Replace replace)
{
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (const FoundNumber& found : FindNumbers(text)) {
        if (!IsCovered(found, validOnly))
            continue;
        result.append(text.substr(copied, found.Offset - copied));
        result += replace(found.In(text), found);
        copied = found.Offset + found.Length;
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace idcard
