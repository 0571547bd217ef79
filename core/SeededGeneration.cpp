#include "core/SeededGeneration.h"

#include "core/Ascii.h"
#include "core/IdNumber.h"

#include <algorithm>
#include <utility>

namespace idcard {
namespace {

constexpr std::uint32_t SerialCount = 10'000'000; // 0000000 to 9999999

// A draw from 0 to bound - 1, every value equally likely: draws from the
// top of the 31-bit range, where the values would not come round evenly,
// are thrown back.
std::uint32_t UniformBelow(RandomSource& random, std::uint32_t bound)
{
    const std::uint32_t limit = (0x8000'0000u / bound) * bound;
    for (;;) {
        const auto draw = static_cast<std::uint32_t>(random.LongDraw());
        if (draw < limit)
            return draw % bound;
    }
}

template <typename T>
const T& Pick(RandomSource& random, const std::vector<T>& choices)
{
    if (choices.size() == 1)
        return choices.front();
    return choices[UniformBelow(random, static_cast<std::uint32_t>(choices.size()))];
}

SerialDigits DrawSerial(RandomSource& random)
{
    std::uint32_t serial = UniformBelow(random, SerialCount);
    SerialDigits digits{};
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        *digit = static_cast<int>(serial % 10);
        serial /= 10;
    }
    return digits;
}

// The digit after the letter: the gender digit itself on a national ID;
// 8 for men and 9 for women on a resident certificate, whose first serial
// digit then names the holder's category.
int SecondDigit(NumberKind kind, int gender)
{
    if (kind == NumberKind::ResidentCertificate)
        return gender == 1 ? 8 : 9;
    return gender;
}

char DigitCharacter(int digit)
{
    return static_cast<char>('0' + digit);
}

} // namespace

RegionList ReadRegionList(std::string_view text)
{
    constexpr std::string_view Any = "any";
    RegionList list;
    if (EqualsIgnoringAsciiCase(text, Any)) {
        for (const RegionEntry& region : RegionTable)
            list.Regions.push_back(&region);
        return list;
    }
    const auto fault = [&list](RegionListFault kind, std::size_t at) {
        list.Regions.clear();
        list.Fault = kind;
        list.FaultAt = at;
        return list;
    };
    for (std::size_t at = 0; at + Any.size() <= text.size(); ++at) {
        if (EqualsIgnoringAsciiCase(text.substr(at, Any.size()), Any))
            return fault(RegionListFault::AnyAmongLetters, at);
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == ',')
            continue;
        const RegionEntry* region = FindRegionByLetter(ToUpperAscii(text[at]));
        if (region == nullptr)
            return fault(RegionListFault::NotARegionLetter, at);
        if (std::find(list.Regions.begin(), list.Regions.end(), region) == list.Regions.end())
            list.Regions.push_back(region);
    }
    if (list.Regions.empty())
        return fault(RegionListFault::NoLetter, 0);
    return list;
}

SeededGenerator::SeededGenerator(GenerationChoices choices, std::uint64_t seed)
    : choices_(std::move(choices))
    , random_(seed)
{
}

std::array<char, IdNumberLength> SeededGenerator::Next()
{
    const RegionEntry& region = *Pick(random_, choices_.Regions);
    const int second = SecondDigit(choices_.Kind, Pick(random_, choices_.Genders));
    const SerialDigits serial = DrawSerial(random_);
    const int check = ComputeCheckDigit(region.Tens, region.Units, second, serial);

    std::array<char, IdNumberLength> number{};
    number[0] = region.Letter;
    number[1] = DigitCharacter(second);
    for (std::size_t i = 0; i < serial.size(); ++i)
        number[2 + i] = DigitCharacter(serial[i]);
    number[IdNumberLength - 1] = DigitCharacter(check);
    return number;
}

} // namespace idcard
