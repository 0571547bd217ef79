/*
 * Makes one number or a batch from the chosen region and gender. Each call checks the region,
 * seeds a fresh random source from the clock, draws the serial digits and computes the check digit
 * from them, so equal settings at an equal clock value give equal results. Nothing filters out
 * duplicates within a batch.
 */
#include "core/Generation.h"

#include "core/Exceptions.h"
#include "core/IdNumber.h"
#include "core/RegionTable.h"

namespace idcard {
namespace {

// A number must never begin with anything but a region letter. The main
// window checks before it generates; this is the rules' own last defence.
void RequireRegion(const GenerationSettings& settings)
{
    if (FindRegionByLetter(settings.RegionLetter) == nullptr)
        throw Exception("請先選擇戶籍地");
}

RandomSource SeededFrom(const CalendarClock& clock)
{
    return RandomSource(static_cast<std::uint64_t>(clock()));
}

template <typename Draw>
std::string MakeNumber(const GenerationSettings& settings, Draw draw)
{
    SerialDigits serial{};
    // The remainder keeps the draw's last decimal digit: 4827 gives 7.
    for (int& digit : serial)
        digit = static_cast<int>(draw() % 10);
    const int check = ComputeCheckDigit(settings.RegionTens, settings.RegionUnits,
                                        settings.GenderDigit, serial);
    return ComposeIdNumber(settings.RegionLetter, settings.GenderDigit, serial, check);
}

} // namespace

std::string GenerateIdNumber(const GenerationSettings& settings, const CalendarClock& clock)
{
    RequireRegion(settings);
    RandomSource random = SeededFrom(clock);
    return MakeNumber(settings, [&random] { return random.ShortDraw(); });
}

std::vector<std::string> GenerateBatch(const GenerationSettings& settings, const CalendarClock& clock)
{
    // Checked before the count, so a missing region raises even when the batch would be empty.
    RequireRegion(settings);
    std::vector<std::string> numbers;
    if (settings.BatchCount <= 0)
        return numbers;
    numbers.reserve(static_cast<std::size_t>(settings.BatchCount));
    // One source serves the whole batch; reseeding for each number would repeat it as long as the
    // clock reads the same.
    RandomSource random = SeededFrom(clock);
    for (int i = 0; i < settings.BatchCount; ++i)
        numbers.push_back(MakeNumber(settings, [&random] { return random.LongDraw(); }));
    return numbers;
}

} // namespace idcard
