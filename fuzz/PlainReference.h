#pragma once

// A plain reading of one number, written apart from core/, cli/ and library/ so
// that a mistake would have to be made twice, in two different ways, to
// go unnoticed: decode, trim, fold, and read strictly with its own table
// and weights.

#include <cstddef>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace plain {

inline constexpr std::uint32_t Invalid = 0xFFFFFFFF;

// The code points of a text; a byte that starts no well-formed sequence is
// one Invalid character. Decodes by value and then rules out overlong
// forms, surrogates and values past U+10FFFF.
inline std::vector<std::uint32_t> Decode(std::string_view text)
{
    std::vector<std::uint32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            points.push_back(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1Fu;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0Fu;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07u;
            smallest = 0x10000;
        }
        bool good = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; good && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            good = (c & 0xC0) == 0x80;
            point = point << 6 | (c & 0x3Fu);
        }
        good = good && point >= smallest && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
        points.push_back(good ? point : Invalid);
        i += good ? length : 1;
    }
    return points;
}

inline bool IsBlank(std::uint32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x3000 || c == 0xA0;
}

// The ASCII character a typed one stands for, or 0.
inline char Fold(std::uint32_t c)
{
    if (c >= 0xFF10 && c <= 0xFF19)
        return static_cast<char>('0' + (c - 0xFF10));
    if (c >= 0xFF21 && c <= 0xFF3A)
        return static_cast<char>('A' + (c - 0xFF21));
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char>('A' + (c - 0xFF41));
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    if (c >= 1 && c < 0x80)
        return static_cast<char>(c);
    return 0;
}

inline int RegionCode(char letter)
{
    static const std::map<char, int> codes{
        {'A', 10}, {'B', 11}, {'C', 12}, {'D', 13}, {'E', 14}, {'F', 15}, {'G', 16}, {'H', 17}, {'I', 34},
        {'J', 18}, {'K', 19}, {'L', 20}, {'M', 21}, {'N', 22}, {'O', 35}, {'P', 23}, {'Q', 24}, {'R', 25},
        {'S', 26}, {'T', 27}, {'U', 28}, {'V', 29}, {'W', 32}, {'X', 30}, {'Y', 31}, {'Z', 33},
    };
    const auto found = codes.find(letter);
    return found == codes.end() ? -1 : found->second;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The verdict on a text: the JSON code of its first fault and that
// fault's 1-based position, or the number's plain form.
struct Reading {
    std::string reason; // empty when valid
    int position = 0;   // 0 for none or a wrong length
    std::string number; // the plain form of a valid number
};

// The reading of a text already decoded into code points.
inline Reading ReadPoints(std::vector<std::uint32_t> points)
{
    while (!points.empty() && IsBlank(points.front()))
        points.erase(points.begin());
    while (!points.empty() && IsBlank(points.back()))
        points.pop_back();
    Reading r;
    if (points.size() != 10) {
        r.reason = "wrong_length";
        return r;
    }
    std::string c;
    for (std::uint32_t p : points)
        c += Fold(p);
    const int code = RegionCode(c[0]);
    if (code < 0) {
        r.reason = "not_a_region_letter";
        r.position = 1;
        return r;
    }
    int second;
    if (c[1] == '1' || c[1] == '2' || c[1] == '8' || c[1] == '9') {
        second = c[1] - '0';
    } else if (c[1] >= 'A' && c[1] <= 'D') {
        second = RegionCode(c[1]) % 10;
    } else {
        r.reason = "second_character_not_allowed";
        r.position = 2;
        return r;
    }
    for (int k = 2; k < 10; ++k) {
        if (!IsDigit(c[static_cast<std::size_t>(k)])) {
            r.reason = "not_a_digit";
            r.position = k + 1;
            return r;
        }
    }
    // With the check digit weighed 1, a right number's sum ends in 0.
    int sum = code / 10 + (code % 10) * 9 + second * 8;
    for (int k = 2; k < 10; ++k)
        sum += (c[static_cast<std::size_t>(k)] - '0') * (k < 9 ? 9 - k : 1);
    if (sum % 10 != 0) {
        r.reason = "wrong_check_digit";
        r.position = 10;
        return r;
    }
    r.number = c;
    return r;
}

inline Reading Read(std::string_view text)
{
    return ReadPoints(Decode(text));
}

// A business number's verdict: the JSON code of its first fault and its
// position, or the number and whether only the rule since 2023 takes it.
struct BusinessReading {
    std::string reason; // empty when valid
    int position = 0;
    bool onlySince2023 = false;
    std::string number;
};

inline std::vector<std::uint32_t> Trimmed(std::vector<std::uint32_t> points)
{
    while (!points.empty() && IsBlank(points.front()))
        points.erase(points.begin());
    while (!points.empty() && IsBlank(points.back()))
        points.pop_back();
    return points;
}

// The weighted products' digits added up as text, as a clerk would; a
// 28 makes "10", which the rule reads as 1 or as 0.
inline BusinessReading ReadBusiness(std::string_view text)
{
    const std::vector<std::uint32_t> points = Trimmed(Decode(text));
    BusinessReading r;
    if (points.size() != 8) {
        r.reason = "wrong_length";
        return r;
    }
    std::string digits;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const char c = Fold(points[k]);
        if (!IsDigit(c)) {
            r.reason = "not_a_digit";
            r.position = static_cast<int>(k) + 1;
            return r;
        }
        digits += c;
    }
    const int weights[] = {1, 2, 1, 2, 1, 2, 4, 1};
    std::vector<int> sums{0};
    for (std::size_t k = 0; k < 8; ++k) {
        int digitSum = 0;
        for (char d : std::to_string(weights[k] * (digits[k] - '0')))
            digitSum += d - '0';
        if (digitSum == 10)
            sums = {sums[0] + 1, sums[0] + 0};
        else
            for (int& sum : sums)
                sum += digitSum;
    }
    bool byFive = false;
    bool byTen = false;
    for (int sum : sums) {
        byFive = byFive || sum % 5 == 0;
        byTen = byTen || sum % 10 == 0;
    }
    if (!byFive) {
        r.reason = "wrong_check_sum";
        return r;
    }
    r.onlySince2023 = !byTen;
    r.number = digits;
    return r;
}

// What a text is, by shape: each type as "code:verdict", the expected
// check character after the verdict where one settles it, most likely
// first. The shapes are regular expressions over the trimmed text with
// full-width letters and digits folded and letters' case kept.
inline std::vector<std::string> Identify(std::string_view text)
{
    std::vector<std::string> found;
    const Reading id = Read(text);
    if (id.reason.empty() || id.reason == "wrong_check_digit") {
        std::string digits;
        for (std::uint32_t p : Trimmed(Decode(text)))
            digits += Fold(p);
        char expected = 0;
        for (char check = '0'; check <= '9'; ++check) {
            digits.back() = check;
            if (Read(digits).reason.empty())
                expected = check;
        }
        const char second = digits[1];
        const std::string type = second == '1' || second == '2' ? "national_id"
            : second == '8' || second == '9'                    ? "resident_certificate"
                                                                : "legacy_resident_certificate";
        found.push_back(type + (id.reason.empty() ? ":passes:" : ":fails:") + expected);
    }
    const BusinessReading business = ReadBusiness(text);
    if (business.reason.empty() || business.reason == "wrong_check_sum")
        found.push_back(business.reason.empty() ? "business_number:passes" : "business_number:fails");

    const std::vector<std::uint32_t> points = Trimmed(Decode(text));
    if (points.size() > 18)
        return found;
    std::string shape;
    for (std::uint32_t p : points) {
        if (p >= 0xFF41 && p <= 0xFF5A)
            shape += static_cast<char>('a' + (p - 0xFF41));
        else if (p >= 'a' && p <= 'z')
            shape += static_cast<char>(p);
        else
            shape += Fold(p) == 0 ? '~' : Fold(p);
    }
    // Built once: a regular expression costs far more to build than to match.
    static const std::regex mainland("[0-9]{17}[0-9Xx]");
    static const std::regex permitArea("8[123]0000.*");
    static const std::regex certificate("[A-Z]{2}[0-9]{14}");
    static const std::regex barcode("/[0-9A-Z.+-]{7}");
    static const std::regex donation("[0-9]{3,7}");
    static const std::regex sevenDigits("[0-9]{7}");
    if (std::regex_match(shape, mainland)) {
        int sum = 0;
        for (int k = 0; k < 17; ++k) {
            int weight = 1;
            for (int power = 0; power < 17 - k; ++power)
                weight = weight * 2 % 11;
            sum += weight * (shape[static_cast<std::size_t>(k)] - '0');
        }
        const int value = (12 - sum % 11) % 11;
        const char expected = value == 10 ? 'X' : static_cast<char>('0' + value);
        const bool permit = std::regex_match(shape, permitArea);
        const char last = shape.back() == 'x' ? 'X' : shape.back();
        found.push_back(std::string(permit ? "mainland_residence_permit" : "mainland_identity_card")
                        + (last == expected ? ":passes:" : ":fails:") + expected);
    }
    if (std::regex_match(shape, certificate))
        found.push_back("citizen_digital_certificate:none");
    if (std::regex_match(shape, barcode))
        found.push_back("mobile_barcode:none");
    if (std::regex_match(shape, donation))
        found.push_back("donation_code:none");
    if (std::regex_match(shape, sevenDigits) && ReadBusiness("0" + shape).reason.empty())
        found.push_back("business_number:passes:zero_lost");
    return found;
}

} // namespace plain
