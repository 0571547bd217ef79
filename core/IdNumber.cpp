/*
 * Joins the letter, gender, serial and check digit into one text, in that order and unchecked.
 */
#include "core/IdNumber.h"

namespace idcard {
namespace {

void AppendDecimal(std::string& text, int value)
{
    // A value beyond one digit is written in full: 12 adds two characters.
    if (value >= 0 && value <= 9)
        text += static_cast<char>('0' + value);
    else
        text += std::to_string(value);
}

} // namespace

std::string ComposeIdNumber(char letter, int gender, const SerialDigits& serial, int check)
{
    std::string text;
    text.reserve(10);
    text += letter;
    AppendDecimal(text, gender);
    for (int digit : serial)
        AppendDecimal(text, digit);
    AppendDecimal(text, check);
    return text;
}

} // namespace idcard
