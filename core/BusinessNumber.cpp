#include "core/BusinessNumber.h"

#include "core/Ascii.h"
#include "core/Exceptions.h"
#include "core/SeededGeneration.h"
#include "core/StrictReading.h"
#include "core/Utf8.h"

#include <algorithm>

namespace idcard {
namespace {

using BusinessDigits = std::array<int, BusinessNumberLength>;

constexpr BusinessDigits Weights{1, 2, 1, 2, 1, 2, 4, 1};

// The place whose product may be 28 (weight 4, digit 7), whose digits add
// up to 10, which the rule lets count as 1 + 0 = 1 or as 0.
constexpr std::size_t TwoWayPlace = 6;
constexpr int TwoWayDigit = 7;
static_assert(Weights[TwoWayPlace] * TwoWayDigit == 28);

constexpr int ModulusSince2023 = 5;
constexpr int ModulusBefore2023 = 10;

// The sum of a product's digits, with 28's 10 taken as 0; every other
// product of a digit and a weight has digits that add up to 9 at most.
constexpr int DigitSumOf(int product)
{
    return (product / 10 + product % 10) % 10;
}

// What each digit adds to the sum in each place, worked out once from the
// weights, so that a reading looks the terms up.
constexpr std::array<std::array<int, 10>, BusinessNumberLength> Terms = [] {
    std::array<std::array<int, 10>, BusinessNumberLength> terms{};
    for (std::size_t place = 0; place < BusinessNumberLength; ++place) {
        for (int digit = 0; digit < 10; ++digit)
            terms[place][static_cast<std::size_t>(digit)] = DigitSumOf(Weights[place] * digit);
    }
    return terms;
}();

struct RulesPassed {
    bool Since2023;
    bool Before2023;
};

RulesPassed RulesPassedBy(const BusinessDigits& digits)
{
    int sum = 0;
    for (std::size_t i = 0; i < BusinessNumberLength; ++i)
        sum += Terms[i][static_cast<std::size_t>(digits[i])];
    const bool twoWays = digits[TwoWayPlace] == TwoWayDigit;
    const auto passes = [sum, twoWays](int modulus) {
        return sum % modulus == 0 || (twoWays && (sum + 1) % modulus == 0);
    };
    return {passes(ModulusSince2023), passes(ModulusBefore2023)};
}

bool Accepts(const BusinessGenerationChoices& choices, const RulesPassed& rules)
{
    return choices.OldRuleToo ? rules.Before2023 : rules.Since2023;
}

BusinessDigits DigitsOf(std::uint32_t value)
{
    BusinessDigits digits{};
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        *digit = static_cast<int>(value % 10);
        value /= 10;
    }
    return digits;
}

std::array<char, BusinessNumberLength> TextOf(const BusinessDigits& digits)
{
    std::array<char, BusinessNumberLength> text{};
    for (std::size_t i = 0; i < BusinessNumberLength; ++i)
        text[i] = static_cast<char>('0' + digits[i]);
    return text;
}

constexpr std::uint32_t EightDigitValues = 100'000'000;

// Per seven leading digits, the eighth (weight 1) sets the sum's last
// digit freely: two of its ten values give a multiple of 5 and one a
// multiple of 10. Where the seventh digit is 7 the two sums double that.
constexpr std::uint32_t LeadsWithoutTwoWays = 9'000'000;
constexpr std::uint32_t LeadsWithTwoWays = 1'000'000;

std::uint32_t LastDigitsPerLead(const BusinessGenerationChoices& choices)
{
    return choices.OldRuleToo ? 1 : 2;
}

// The valid numbers in an order of their own, so that a unique run can
// shuffle their places alone rather than all 10^8 numbers: first the leads
// whose seventh digit is not 7, each with its valid last digits in
// ascending order, then the leads with a 7.
BusinessDigits ValidNumberAt(std::uint32_t index, const BusinessGenerationChoices& choices)
{
    const std::uint32_t perLead = LastDigitsPerLead(choices);
    std::uint32_t head = 0; // the first six digits
    std::uint32_t seventh = TwoWayDigit;
    std::uint32_t choice = 0;
    if (index < LeadsWithoutTwoWays * perLead) {
        constexpr std::uint32_t SeventhsWithoutTwoWays = 9;
        const std::uint32_t lead = index / perLead;
        choice = index % perLead;
        head = lead / SeventhsWithoutTwoWays;
        seventh = lead % SeventhsWithoutTwoWays;
        if (seventh >= TwoWayDigit)
            ++seventh;
    } else {
        index -= LeadsWithoutTwoWays * perLead;
        head = index / (2 * perLead);
        choice = index % (2 * perLead);
    }
    BusinessDigits digits = DigitsOf(head * 100 + seventh * 10);
    for (int last = 0; last < 10; ++last) {
        digits[BusinessNumberLength - 1] = last;
        if (Accepts(choices, RulesPassedBy(digits)) && choice-- == 0)
            return digits;
    }
    throw Exception("a lead of a business number has fewer valid last digits than counted");
}

// The smallest power of four that holds the count, as the shuffle of a
// unique run needs it.
unsigned HalfBitsFor(std::uint64_t count)
{
    unsigned halfBits = 0;
    while ((std::uint64_t{1} << (2 * halfBits)) < count)
        ++halfBits;
    return halfBits;
}

} // namespace

BusinessNumberReading ReadBusinessNumber(std::string_view text)
{
    BusinessNumberReading result;
    std::string_view rest = TrimSurroundingBlanks(text);
    std::array<char, BusinessNumberLength> folded{};
    std::size_t count = 0;
    // Nearly every number of a list is eight ASCII bytes, which need no
    // decoding.
    if (rest.size() == BusinessNumberLength
        && std::all_of(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::copy(rest.begin(), rest.end(), folded.begin());
        count = BusinessNumberLength;
        rest = {};
    }
    while (!rest.empty()) {
        if (count == BusinessNumberLength) {
            result.Reason = BusinessNumberFault::WrongLength;
            return result;
        }
        const Utf8Character character = DecodeFirstCharacter(rest);
        folded[count++] = FoldNumberCharacter(character.CodePoint);
        rest.remove_prefix(character.Length);
    }
    if (count != BusinessNumberLength) {
        result.Reason = BusinessNumberFault::WrongLength;
        return result;
    }
    BusinessDigits digits{};
    for (std::size_t i = 0; i < BusinessNumberLength; ++i) {
        if (!IsDecimalDigit(folded[i])) {
            result.Reason = BusinessNumberFault::NotADigit;
            result.Position = static_cast<int>(i) + 1;
            return result;
        }
        digits[i] = folded[i] - '0';
    }
    const RulesPassed rules = RulesPassedBy(digits);
    if (!rules.Since2023) {
        result.Reason = BusinessNumberFault::WrongCheckSum;
        return result;
    }
    result.OnlySince2023 = !rules.Before2023;
    result.Plain = folded;
    return result;
}

std::uint64_t CountOfBusinessNumbers(const BusinessGenerationChoices& choices)
{
    const std::uint64_t perLead = LastDigitsPerLead(choices);
    return LeadsWithoutTwoWays * perLead + LeadsWithTwoWays * 2 * perLead;
}

BusinessNumberGenerator::BusinessNumberGenerator(BusinessGenerationChoices choices, std::uint64_t seed)
    : choices_(choices)
    , random_(seed)
{
    if (choices_.Unique)
        uniqueKey_ = (static_cast<std::uint64_t>(random_.LongDraw()) << 31)
            ^ static_cast<std::uint64_t>(random_.LongDraw());
}

// Drawing eight digits until they make a valid number keeps every valid
// number equally likely; one draw in five or in ten is kept.
std::array<char, BusinessNumberLength> BusinessNumberGenerator::Next()
{
    if (!choices_.Unique) {
        for (;;) {
            const BusinessDigits digits = DigitsOf(DrawBelow(random_, EightDigitValues));
            if (Accepts(choices_, RulesPassedBy(digits)))
                return TextOf(digits);
        }
    }
    const std::uint64_t count = CountOfBusinessNumbers(choices_);
    if (made_ == count)
        throw Exception("every business number these choices allow has been made once");
    // Cycle walking: the shuffle applied again to any place beyond the
    // count stays one-to-one on the places themselves.
    const unsigned halfBits = HalfBitsFor(count);
    std::uint32_t place = made_++;
    do
        place = ShuffleBelowPowerOfFour(place, uniqueKey_, halfBits);
    while (place >= count);
    return TextOf(ValidNumberAt(place, choices_));
}

} // namespace idcard
