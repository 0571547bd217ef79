#pragma once

#include "core/Generation.h"
#include "core/RandomSource.h"
#include "core/RegionTable.h"

#include <cstdint>

// Generation reseeds from the clock: a clock that stands still makes its
// numbers repeatable, and keeps the system call out of what is measured.

inline constexpr std::int64_t SomeSecond = 912'000'000;

inline idcard::CalendarClock FixedClock(std::int64_t seconds)
{
    return [seconds] { return seconds; };
}

// The settings the main window would write for this region and gender.
inline idcard::GenerationSettings SettingsFor(const idcard::RegionEntry& region, int gender, int batchCount = 0)
{
    return {region.Letter, region.Tens, region.Units, gender, batchCount};
}
