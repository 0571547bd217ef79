#include "core/RandomSource.h"

#include <ctime>

namespace idcard {

void RandomSource::Seed(std::uint64_t seed)
{
    // Successive seconds are successive seeds; scrambling them first keeps
    // the first draws of neighbouring seeds from looking alike.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    state_ = z ^ (z >> 31);
}

// A 64-bit linear congruential step; only its high bits are handed out,
// since the low bits of such a generator repeat with short periods.
std::uint64_t RandomSource::Step()
{
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return state_;
}

int RandomSource::ShortDraw()
{
    return static_cast<int>(Step() >> 49);
}

long RandomSource::LongDraw()
{
    return static_cast<long>(Step() >> 33);
}

std::int64_t SystemCalendarTime()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace idcard
