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

// The number-shaped tokens of a UTF-8 text, one at a time and in order. A
// token is a whole run of letters and digits (ASCII or full-width): ten
// characters inside a longer run, such as an order code or a hexadecimal
// key, are no token. Every other character, a Chinese one included, ends a
// run, so a number written right after a label such as "身分證" is found. A
// byte that starts no well-formed character counts as one character that
// ends a run.
//
// Nothing is collected: a caller that changes each number as it comes
// needs no list of them.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : text_(text) {}

    // Finds the next number; false once the text holds no more.
    bool Next(FoundNumber& found);

private:
    std::string_view text_;
    std::size_t at_ = 0;
    // Bytes after the first of each character read so far, so that a
    // character's place is its byte's place less these.
    std::size_t trailingBytes_ = 0;
};

// Every number-shaped token of a UTF-8 text, in order, as NumberScanner
// finds them.
std::vector<FoundNumber> FindNumbers(std::string_view text);

// Whether a found number is to be changed when only valid ones are.
inline bool IsCovered(const FoundNumber& found, bool validOnly)
{
    return !validOnly || found.Reading.IsValid();
}

// The text with each covered number replaced by what replace(result,
// number, found) appends to the result, and every byte between them as it
// was.
template <typename Replace>
std::string ReplaceNumbers(std::string_view text, bool validOnly, Replace replace)
{
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    NumberScanner scanner(text);
    FoundNumber found;
    while (scanner.Next(found)) {
        if (!IsCovered(found, validOnly))
            continue;
        result.append(text, copied, found.Offset - copied);
        replace(result, found.In(text), found);
        copied = found.Offset + found.Length;
    }
    result.append(text, copied);
    return result;
}

} // namespace idcard
