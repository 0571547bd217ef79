// Figures for the number rules. Targets on the development machine:
// judging a valid number in 15 ns or less, a batch of 20 in 2 us or less.

#include "core/Exceptions.h"
#include "core/Generation.h"
#include "core/IdNumber.h"
#include "core/RegionTable.h"
#include "core/Verification.h"
#include "tests/support/GenerationFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace idcard;

namespace {

const CalendarClock fixedClock = FixedClock(SomeSecond);

GenerationSettings SettingsForA(int batchCount)
{
    return SettingsFor(*FindRegionByLetter('A'), 1, batchCount);
}

void BM_ComputeCheckDigit(benchmark::State& state)
{
    int tens = 1;
    int units = 0;
    int gender = 1;
    SerialDigits serial{2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        // The function is constexpr and inline: without these the compiler
        // would fold the whole call into a constant outside the loop.
        benchmark::DoNotOptimize(tens);
        benchmark::DoNotOptimize(units);
        benchmark::DoNotOptimize(gender);
        benchmark::DoNotOptimize(serial);
        int check = ComputeCheckDigit(tens, units, gender, serial);
        benchmark::DoNotOptimize(check);
    }
}
BENCHMARK(BM_ComputeCheckDigit);

void BM_JudgeIdNumber(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        bool verdict = JudgeIdNumber(text);
        benchmark::DoNotOptimize(verdict);
    }
}
BENCHMARK_CAPTURE(BM_JudgeIdNumber, Valid, std::string("A123456789"));
BENCHMARK_CAPTURE(BM_JudgeIdNumber, Wrong, std::string("A123456788"));

void BM_JudgeIdNumberNotANumber(benchmark::State& state)
{
    const std::string text = "A12x";
    for (auto _ : state) {
        try {
            bool verdict = JudgeIdNumber(text);
            benchmark::DoNotOptimize(verdict);
            state.SkipWithError("judged a text whose rest is no number");
            break;
        } catch (const EConvertError& e) {
            benchmark::DoNotOptimize(e.Message().data());
        }
    }
}
BENCHMARK(BM_JudgeIdNumberNotANumber);

void BM_GenerateIdNumber(benchmark::State& state, const CalendarClock& clock)
{
    const GenerationSettings settings = SettingsForA(0);
    for (auto _ : state) {
        std::string number = GenerateIdNumber(settings, clock);
        benchmark::DoNotOptimize(number.data());
    }
}
BENCHMARK_CAPTURE(BM_GenerateIdNumber, FixedClock, fixedClock);
BENCHMARK_CAPTURE(BM_GenerateIdNumber, SystemClock, CalendarClock(SystemCalendarTime));

void BM_GenerateBatch(benchmark::State& state, const CalendarClock& clock)
{
    const GenerationSettings settings = SettingsForA(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> batch = GenerateBatch(settings, clock);
        benchmark::DoNotOptimize(batch.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_GenerateBatch, FixedClock, fixedClock)->Arg(20);
BENCHMARK_CAPTURE(BM_GenerateBatch, SystemClock, CalendarClock(SystemCalendarTime))->Arg(20);

} // namespace
