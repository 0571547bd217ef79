#include "cli/GenerateCommand.h"

#include "core/IdNumber.h"
#include "core/RandomSource.h"

#include <chrono>

namespace idcard::cli {
namespace {

constexpr std::uint32_t SerialCount = 10'000'000; // 0000000 to 9999999

// Nanoseconds where the clock has them, so that two runs started within
// the same second still differ.
std::uint64_t SeedFromClock()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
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

std::string MakeNumber(const GenerateOptions& options, RandomSource& random)
{
    const RegionEntry& region = *Pick(random, options.Regions);
    const int second = SecondDigit(options.Kind, Pick(random, options.Genders));
    const SerialDigits serial = DrawSerial(random);
    const int check = ComputeCheckDigit(region.Tens, region.Units, second, serial);
    return ComposeIdNumber(region.Letter, second, serial, check);
}

} // namespace

void Generate(const GenerateOptions& options, OutputBuffer& output)
{
    RandomSource random(options.Seed ? *options.Seed : SeedFromClock());
    for (std::uint64_t made = 0; made < options.Count; ++made) {
        output.Append(MakeNumber(options, random));
        output.Append('\n');
    }
}

} // namespace idcard::cli
