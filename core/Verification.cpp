#include "core/Verification.h"

#include "core/Ascii.h"
#include "core/Exceptions.h"
#include "core/IdNumber.h"
#include "core/RegionTable.h"
#include "core/Utf8.h"

#include <algorithm>
#include <string>

namespace idcard {
namespace {

[[noreturn]] void ThrowNotAnInteger(std::string_view text)
{
    std::string message;
    message.reserve(text.size() + 30);
    message += '\'';
    message += text;
    message += "' is not a valid integer value";
    throw EConvertError(message);
}

int HexDigitValue(char c)
{
    if (IsDecimalDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The digits that stand in the places weighted 8 down to 1 and the check
// digit's place, as the rest of a typed number gives them.
struct PositionDigits {
    int Second;
    SerialDigits Serial;
    int Check;
};

// Whether the text is any one byte followed by nine ASCII digits, the shape
// of nearly every typed number. Its rest is then always a number, at most
// 999999999, whose position digits are its own characters, so they can be
// read off without the conversion and the signed split. A digit is no
// UTF-8 continuation byte, so that first byte is the whole first character.
// Gain: BM_JudgeIdNumber/Valid, 121 instructions a call, 335 through the conversion (callgrind): 64%.
bool HasNineDigitRest(std::string_view text)
{
    return text.size() == 10 && std::all_of(text.begin() + 1, text.end(), IsDecimalDigit);
}

PositionDigits DigitsOfNineDigitRest(std::string_view text)
{
    PositionDigits digits{text[1] - '0', {}, text[9] - '0'};
    for (std::size_t k = 0; k < digits.Serial.size(); ++k)
        digits.Serial[k] = text[2 + k] - '0';
    return digits;
}

// Signed split of the converted rest: for a negative rest every position
// digit is zero or negative, and the first is the whole quotient, which
// exceeds 9 only for a hexadecimal rest of ten decimal digits.
PositionDigits DigitsOfConvertedRest(std::int32_t rest)
{
    PositionDigits digits{rest / 100000000, {}, 0};
    rest %= 100000000;
    std::int32_t divisor = 10000000;
    for (int& digit : digits.Serial) {
        digit = rest / divisor;
        rest %= divisor;
        divisor /= 10;
    }
    digits.Check = rest;
    return digits;
}

} // namespace

std::int32_t ConvertToInteger(std::string_view text)
{
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        ThrowNotAnInteger(text);

    std::size_t hexStart = std::string_view::npos;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X')
        hexStart = i + 1;
    else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        hexStart = i + 2;

    if (hexStart != std::string_view::npos) {
        if (hexStart == text.size())
            ThrowNotAnInteger(text);
        std::uint32_t value = 0;
        for (std::size_t k = hexStart; k < text.size(); ++k) {
            const int digit = HexDigitValue(text[k]);
            if (digit < 0 || value > 0x0FFFFFFFu)
                ThrowNotAnInteger(text);
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return static_cast<std::int32_t>(value); // the pattern FFFFFFFF is -1
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        ThrowNotAnInteger(text);
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsDecimalDigit(text[i]))
            ThrowNotAnInteger(text);
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            ThrowNotAnInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

bool JudgeIdNumber(std::string_view text)
{
    std::size_t firstLength = 1;
    PositionDigits digits;
    if (HasNineDigitRest(text)) {
        digits = DigitsOfNineDigitRest(text);
    } else {
        firstLength = text.empty() ? 0 : DecodeFirstCharacter(text).Length;
        digits = DigitsOfConvertedRest(ConvertToInteger(text.substr(firstLength)));
    }
    const RegionEntry* region = firstLength == 1 ? FindRegionByLetter(ToUpperAscii(text[0])) : nullptr;
    if (region == nullptr)
        return false;
    return digits.Check == ComputeCheckDigit(region->Tens, region->Units, digits.Second, digits.Serial);
}

} // namespace idcard
