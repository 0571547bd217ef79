#pragma once

#include <cstdint>
#include <functional>

namespace idcard {

// A seedable pseudo-random generator that belongs to its owner alone, with
// a short (15-bit) and a long (31-bit) draw taken from the same state.
// The C library's rand() is not used: its width differs between platforms
// and its state is shared by the whole process.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    int ShortDraw();  // 0 to 32767
    long LongDraw();  // 0 to 2147483647

private:
    std::uint64_t Step();

    std::uint64_t state_ = 0;
};

// The calendar time in whole seconds. Generation reseeds from it, so it can
// be replaced in tests to hold a second still or to move it on.
using CalendarClock = std::function<std::int64_t()>;

std::int64_t SystemCalendarTime();

} // namespace idcard
