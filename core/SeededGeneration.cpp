#include "core/SeededGeneration.h"

#include "core/Ascii.h"
#include "core/Exceptions.h"
#include "core/IdNumber.h"

#include <algorithm>
#include <utility>

namespace idcard {
namespace {

constexpr std::uint32_t SerialCount = 10'000'000; // 0000000 to 9999999
constexpr std::uint32_t SerialsPerFirstDigit = SerialCount / 10;

// The serials a resident certificate of the category may have: its first
// digit names the category, 0 to 6 a foreign or stateless holder.
struct SerialRange {
    std::uint32_t First;
    std::uint32_t Count;
};

SerialRange SerialsOf(ResidentCategory category)
{
    switch (category) {
    case ResidentCategory::None: break;
    case ResidentCategory::ForeignOrStateless: return {0, 7 * SerialsPerFirstDigit};
    case ResidentCategory::NationalWithoutHouseholdRegistration: return {7 * SerialsPerFirstDigit, SerialsPerFirstDigit};
    case ResidentCategory::HongKongOrMacao: return {8 * SerialsPerFirstDigit, SerialsPerFirstDigit};
    case ResidentCategory::MainlandChina: return {9 * SerialsPerFirstDigit, SerialsPerFirstDigit};
    }
    return {0, SerialCount};
}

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
std::size_t PickIndex(RandomSource& random, const std::vector<T>& choices)
{
    if (choices.size() == 1)
        return 0;
    return UniformBelow(random, static_cast<std::uint32_t>(choices.size()));
}

SerialDigits DigitsOf(std::uint32_t serial)
{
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

// A 64-bit mix in which every input bit changes about half the output bits.
std::uint64_t Mix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// A shuffle of 0 to 4^halfBits - 1 chosen by the key: a Feistel network,
// which is a one-to-one map whatever its round function, so that counting
// up through the inputs visits every output once, in an order that looks
// drawn at random, without remembering which have been handed out.
std::uint32_t Shuffle(std::uint32_t value, std::uint64_t key, unsigned halfBits)
{
    const std::uint32_t mask = (1u << halfBits) - 1;
    std::uint32_t left = value >> halfBits;
    std::uint32_t right = value & mask;
    for (std::uint64_t round = 0; round < 6; ++round) {
        const auto mixed = static_cast<std::uint32_t>(Mix(key + round * 0x9E3779B97F4A7C15u + right));
        const std::uint32_t next = left ^ (mixed & mask);
        left = right;
        right = next;
    }
    return (left << halfBits) | right;
}

} // namespace

std::uint32_t DrawBelow(RandomSource& random, std::uint32_t bound)
{
    return UniformBelow(random, bound);
}

std::uint32_t ShuffleBelowPowerOfFour(std::uint32_t value, std::uint64_t key, unsigned halfBits)
{
    return Shuffle(value, key, halfBits);
}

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

std::uint64_t CountOfNumbers(const GenerationChoices& choices)
{
    return std::uint64_t{choices.Regions.size()} * choices.Genders.size() * SerialsOf(choices.Category).Count;
}

SeededGenerator::SeededGenerator(GenerationChoices choices, std::uint64_t seed)
    : choices_(std::move(choices))
    , random_(seed)
{
    if (choices_.Category != ResidentCategory::None && choices_.Kind != NumberKind::ResidentCertificate)
        throw Exception("a holder's category belongs to a resident certificate alone");
    const SerialRange serials = SerialsOf(choices_.Category);
    firstSerial_ = serials.First;
    serialCount_ = serials.Count;
    if (!choices_.Unique)
        return;
    // Only a unique run draws its keys, so that the numbers of every other
    // run stay what they were before unique runs existed.
    while ((std::uint64_t{1} << (2 * halfBits_)) < serialCount_)
        ++halfBits_;
    const std::uint64_t runKey = (static_cast<std::uint64_t>(random_.LongDraw()) << 31)
        ^ static_cast<std::uint64_t>(random_.LongDraw());
    for (const RegionEntry* region : choices_.Regions) {
        for (int gender : choices_.Genders) {
            const std::uint64_t key = Mix(runKey ^ (static_cast<std::uint64_t>(region->Letter) << 8)
                                          ^ static_cast<std::uint64_t>(gender));
            livePairs_.push_back({region, gender, 0, key});
        }
    }
}

// Cycle walking: a shuffle of the smallest power of four that holds the
// serials, applied again to any value beyond them, stays one-to-one on the
// serials themselves.
std::uint32_t SeededGenerator::NextUniqueSerial(UniquePair& pair) const
{
    std::uint32_t value = pair.Drawn++;
    do
        value = Shuffle(value, pair.Key, halfBits_);
    while (value >= serialCount_);
    return firstSerial_ + value;
}

std::array<char, IdNumberLength> SeededGenerator::Next()
{
    const RegionEntry* region = nullptr;
    int gender = 0;
    std::uint32_t serialValue = 0;
    if (choices_.Unique) {
        if (livePairs_.empty())
            throw Exception("every number these choices allow has been made once");
        const std::size_t index = PickIndex(random_, livePairs_);
        UniquePair& pair = livePairs_[index];
        region = pair.Region;
        gender = pair.Gender;
        serialValue = NextUniqueSerial(pair);
        if (pair.Drawn == serialCount_)
            livePairs_.erase(livePairs_.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        region = choices_.Regions[PickIndex(random_, choices_.Regions)];
        gender = choices_.Genders[PickIndex(random_, choices_.Genders)];
        serialValue = firstSerial_ + UniformBelow(random_, serialCount_);
    }
    const int second = SecondDigit(choices_.Kind, gender);
    const SerialDigits serial = DigitsOf(serialValue);
    const int check = ComputeCheckDigit(region->Tens, region->Units, second, serial);

    std::array<char, IdNumberLength> number{};
    number[0] = region->Letter;
    number[1] = DigitCharacter(second);
    for (std::size_t i = 0; i < serial.size(); ++i)
        number[2 + i] = DigitCharacter(serial[i]);
    number[IdNumberLength - 1] = DigitCharacter(check);
    return number;
}

} // namespace idcard
