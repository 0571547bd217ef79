#pragma once

#include <array>
#include <string>

namespace idcard {

// The seven serial digits s1 to s7 of a number, in writing order.
using SerialDigits = std::array<int, 7>;

// The check digit of a number: the one place that knows the weights.
// With every argument between 0 and 9 the result is 0 to 9. Verification
// also passes the signed position digits of a negative or hexadecimal rest;
// the arithmetic then truncates toward zero and may give 0 or 11 to 19.
constexpr int ComputeCheckDigit(int tens, int units, int gender, const SerialDigits& serial)
{
    const int sum = 1 * tens + 9 * units + 8 * gender + 7 * serial[0] + 6 * serial[1]
        + 5 * serial[2] + 4 * serial[3] + 3 * serial[4] + 2 * serial[5] + 1 * serial[6];
    const int remainder = sum % 10;
    return remainder == 0 ? 0 : 10 - remainder;
}

// The text of a number: the letter, then each digit as its decimal text.
std::string ComposeIdNumber(char letter, int gender, const SerialDigits& serial, int check);

} // namespace idcard
