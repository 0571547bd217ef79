// Feeds arbitrary bytes to the judge and the number syntax and compares
// what they do with small, deliberately naive reference versions written
// here. The references share no code with core/: a mistake would have to be
// made twice, in two different ways, to go unnoticed.

#include "Finding.h"
#include "core/Exceptions.h"
#include "core/Generation.h"
#include "core/RegionTable.h"
#include "core/Verification.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using finding::Fail;
using finding::Require;

// The length of the first character: the whole sequence when the text
// starts with a well-formed UTF-8 character (shortest form, no surrogate,
// at most U+10FFFF), otherwise the first byte alone. Decodes the code point
// rather than classifying lead bytes, so it reaches the same answer by a
// different road.
std::size_t ReferenceFirstLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length;
    std::uint32_t point;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 1;
    }
    if (text.size() < length)
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80)
            return 1;
        point = point << 6 | (c & 0x3F);
    }
    const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < shortest[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
        return 1;
    return length;
}

// The number syntax, spelled out step by step and leaving the arithmetic to
// the C library. Gives no value for a text that is no number.
std::optional<std::int32_t> ReferenceInteger(std::string_view text)
{
    std::string s(text);
    const std::size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::nullopt;
    s.erase(0, start);

    auto allOf = [](const std::string& digits, const char* alphabet) {
        return !digits.empty() && digits.find_first_not_of(alphabet) == std::string::npos;
    };

    std::string hexDigits;
    bool hex = true;
    if (s[0] == '$' || s[0] == 'x' || s[0] == 'X')
        hexDigits = s.substr(1);
    else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        hexDigits = s.substr(2);
    else
        hex = false;

    if (hex) {
        if (!allOf(hexDigits, "0123456789abcdefABCDEF"))
            return std::nullopt;
        errno = 0;
        const unsigned long long value = std::strtoull(hexDigits.c_str(), nullptr, 16);
        if (errno == ERANGE || value > 0xFFFFFFFFull)
            return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    const std::size_t digitsStart = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (!allOf(s.substr(digitsStart), "0123456789"))
        return std::nullopt;
    errno = 0;
    const long long value = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The check-digit rule for a letter and nine digit characters: the letters
// ordered by their codes 10 to 35, the code's two digits and the nine digits
// weighted 1, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, and the sum a multiple of ten.
bool ReferenceVerdict(char letter, std::string_view nineDigits)
{
    static constexpr std::string_view lettersByCode = "ABCDEFGHJKLMNPQRSTUVXYWZIO";
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    const std::size_t index = lettersByCode.find(letter);
    if (index == std::string_view::npos)
        return false;
    const int code = static_cast<int>(index) + 10;
    const int weights[] = {1, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1};
    int values[11] = {code / 10, code % 10};
    for (int i = 0; i < 9; ++i)
        values[2 + i] = nineDigits[i] - '0';
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += weights[i] * values[i];
    return sum % 10 == 0;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsPlainForm(std::string_view text)
{
    if (text.size() != 10 || !IsAsciiLetter(text[0]))
        return false;
    for (char c : text.substr(1)) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::string NotANumberMessage(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid integer value";
}

void CheckConversion(std::string_view text)
{
    const std::optional<std::int32_t> expected = ReferenceInteger(text);
    try {
        const std::int32_t value = idcard::ConvertToInteger(text);
        Require(expected.has_value(), "ConvertToInteger took a text that is no number");
        Require(value == *expected, "ConvertToInteger gave " + std::to_string(value)
                                        + ", the reference " + std::to_string(*expected));
    } catch (const idcard::EConvertError& e) {
        Require(!expected.has_value(), "ConvertToInteger refused a number");
        Require(e.Message() == NotANumberMessage(text), "ConvertToInteger's message is wrong");
    }
}

void CheckJudgement(std::string_view text)
{
    const std::string_view rest = text.substr(ReferenceFirstLength(text));
    const std::optional<std::int32_t> restValue = ReferenceInteger(rest);

    bool verdict;
    try {
        verdict = idcard::JudgeIdNumber(text);
    } catch (const idcard::EConvertError& e) {
        Require(!restValue.has_value(), "JudgeIdNumber raised for a rest that is a number");
        Require(e.Message() == NotANumberMessage(rest),
                "JudgeIdNumber's message quotes something other than the rest");
        return;
    }
    Require(restValue.has_value(), "JudgeIdNumber judged a rest that is no number");

    const bool letterFirst = ReferenceFirstLength(text) == 1 && IsAsciiLetter(text[0]);
    if (!letterFirst)
        Require(!verdict, "JudgeIdNumber found a number correct that begins with no letter");
    if (IsPlainForm(text)) {
        Require(verdict == ReferenceVerdict(text[0], text.substr(1)),
                "JudgeIdNumber's verdict on a plain number is wrong");
    }
    // A rest with a value of at most nine digits stands for those digits
    // with leading zeros, however it was written: short, signed, after
    // blanks or in hexadecimal.
    if (*restValue >= 0 && *restValue <= 999999999) {
        char nineDigits[10];
        std::snprintf(nineDigits, sizeof nineDigits, "%09d", static_cast<int>(*restValue));
        const bool expected = letterFirst && ReferenceVerdict(text[0], nineDigits);
        Require(verdict == expected, "JudgeIdNumber's verdict on a short or written-out rest is wrong");
    }
}

// Whatever region, gender digit and second the input picks, a made number
// must pass both the judge and the reference rule.
void CheckGeneration(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return;
    const idcard::RegionEntry& region = idcard::RegionTable[data[0] % idcard::RegionTable.size()];
    idcard::GenerationSettings settings{region.Letter, region.Tens, region.Units, data[1] % 10,
                                        data[2] % 5};
    std::uint64_t bits = 0;
    for (std::size_t i = 3; i < size && i < 11; ++i)
        bits = bits << 8 | data[i];
    const auto second = static_cast<std::int64_t>(bits);
    const idcard::CalendarClock clock = [second] { return second; };

    auto check = [&settings](const std::string& number) {
        Require(number.size() == 10 && number[0] == settings.RegionLetter
                    && number[1] == '0' + settings.GenderDigit && IsPlainForm(number),
                "generated " + number + " is not laid out as a number");
        Require(idcard::JudgeIdNumber(number), "generated " + number + " is judged wrong");
        Require(ReferenceVerdict(number[0], std::string_view(number).substr(1)),
                "generated " + number + " breaks the check-digit rule");
    };
    check(idcard::GenerateIdNumber(settings, clock));
    const std::vector<std::string> batch = idcard::GenerateBatch(settings, clock);
    Require(batch.size() == static_cast<std::size_t>(settings.BatchCount), "batch has the wrong size");
    for (const std::string& number : batch)
        check(number);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    finding::targetName = "judge_fuzzer";
    finding::currentInput = text;
    try {
        CheckConversion(text);
        CheckJudgement(text);
        CheckGeneration(data, size);
    } catch (const std::exception& e) {
        Fail(std::string("unexpected exception: ") + e.what());
    } catch (...) {
        Fail("unexpected exception of no standard type");
    }
    return 0;
}
