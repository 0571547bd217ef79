#pragma once

#include <cstdint>
#include <string_view>

namespace idcard {

// The integer a text stands for, by the number syntax of a typed rest:
// leading spaces, then either an optional sign and decimal digits, or a
// hexadecimal prefix ($, x, X, 0x, 0X) and hex digits read as a signed
// 32-bit pattern; the digits run to the end. Raises EConvertError with
// "'<text>' is not a valid integer value" for anything else.
std::int32_t ConvertToInteger(std::string_view text);

// Whether a typed number carries the right check digit. The text is UTF-8;
// its first character is the region letter (small letters are accepted),
// the rest is converted by ConvertToInteger before the letter is looked at,
// so a rest that is no number raises EConvertError whatever comes first.
// Length and gender digit are not tested; a short rest counts as having
// leading zeros. A first character that is no region letter is judged wrong.
bool JudgeIdNumber(std::string_view text);

} // namespace idcard
