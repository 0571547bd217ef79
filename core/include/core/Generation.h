#pragma once

#include "core/RandomSource.h"

#include <string>
#include <vector>

namespace idcard {

// What the user has chosen in the main window. Only the main window writes
// it; generation only reads it.
struct GenerationSettings {
    char RegionLetter = '\0'; // no region until one is chosen
    int RegionTens = 0;
    int RegionUnits = 0;
    int GenderDigit = 0;      // the main window sets 1 or 2 when it is created
    int BatchCount = 0;       // 0 for a single number, else 5, 10 or 20
};

// One number with pseudo-random serial digits. Reseeds from the clock in
// whole seconds, so two calls within one second give the same number.
// Raises Exception when the settings hold no region.
std::string GenerateIdNumber(const GenerationSettings& settings,
                             const CalendarClock& clock = SystemCalendarTime);

// BatchCount numbers from one seeding, in the order drawn; none for a count
// of 0 or less. Raises Exception when the settings hold no region.
std::vector<std::string> GenerateBatch(const GenerationSettings& settings,
                                       const CalendarClock& clock = SystemCalendarTime);

} // namespace idcard
