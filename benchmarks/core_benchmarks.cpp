// Figures for the number rules. Targets on the development machine:
// judging a valid number in 15 ns or less, a batch of 20 in 2 us or less;
// the library's C interface, called through the shared library, within
// 1.1 times the strict reading it wraps.

#include "core/BusinessNumber.h"
#include "core/Exceptions.h"
#include "core/Generation.h"
#include "core/IdNumber.h"
#include "core/NumberIdentification.h"
#include "core/Masking.h"
#include "core/NumberFinder.h"
#include "core/Pseudonym.h"
#include "core/RegionTable.h"
#include "core/StrictReading.h"
#include "core/Verification.h"
#include "tests/support/GenerationFixtures.h"
#include "varnolt/varnolt.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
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

// The strict reading as the rules give it, then as a program in another
// language gets it: the verdict alone, and the whole reading copied out.
const std::string validNumber = "A123456789";
const std::string wrongNumber = "A123456788";

void BM_ReadIdNumberStrictly(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        StrictReading reading = ReadIdNumberStrictly(text);
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK_CAPTURE(BM_ReadIdNumberStrictly, Valid, validNumber);
BENCHMARK_CAPTURE(BM_ReadIdNumberStrictly, Wrong, wrongNumber);

// A business number beside the ID: the same trimming and folding, a
// shorter sum.
void BM_ReadBusinessNumber(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        BusinessNumberReading reading = ReadBusinessNumber(text);
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK_CAPTURE(BM_ReadBusinessNumber, Valid, std::string("04595257"));
BENCHMARK_CAPTURE(BM_ReadBusinessNumber, Wrong, std::string("04595258"));

void BM_GenerateBusinessNumber(benchmark::State& state, BusinessGenerationChoices choices)
{
    BusinessNumberGenerator generator(choices, 1);
    for (auto _ : state) {
        auto number = generator.Next();
        benchmark::DoNotOptimize(number);
    }
}
BENCHMARK_CAPTURE(BM_GenerateBusinessNumber, Since2023, BusinessGenerationChoices{});
BENCHMARK_CAPTURE(BM_GenerateBusinessNumber, UniqueOldRuleToo, BusinessGenerationChoices{true, true});

void BM_IdentifyNumber(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        auto found = IdentifyNumber(text);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_CAPTURE(BM_IdentifyNumber, IdNumber, validNumber);
BENCHMARK_CAPTURE(BM_IdentifyNumber, ResidencePermit, std::string("830000199001010012"));

void BM_LibraryIsValid(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        int verdict = varnolt_is_valid(text.data(), text.size());
        benchmark::DoNotOptimize(verdict);
    }
}
BENCHMARK_CAPTURE(BM_LibraryIsValid, Valid, validNumber);
BENCHMARK_CAPTURE(BM_LibraryIsValid, Wrong, wrongNumber);

void BM_LibraryRead(benchmark::State& state, const std::string& text)
{
    varnolt_reading reading{};
    reading.struct_size = sizeof reading;
    for (auto _ : state) {
        int status = varnolt_read(text.data(), text.size(), &reading);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK_CAPTURE(BM_LibraryRead, Valid, validNumber);
BENCHMARK_CAPTURE(BM_LibraryRead, Wrong, wrongNumber);


// A row of a spreadsheet's export, as find and mask meet it.
const std::string csvRow = "123456,\"Lin, Mei\",A123456789\r\n";

void BM_FindNumbers(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<FoundNumber> found = FindNumbers(csvRow);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindNumbers);

void BM_MaskNumbers(benchmark::State& state)
{
    for (auto _ : state) {
        std::string masked = MaskNumbers(csvRow, {});
        benchmark::DoNotOptimize(masked);
    }
}
BENCHMARK(BM_MaskNumbers);

const std::vector<std::uint8_t> benchmarkKey(32, 0x5A);

// One pseudonym, from a found number; goal: at least 500,000 a second.
void BM_Pseudonym(benchmark::State& state)
{
    const Pseudonymizer pseudonymizer(benchmarkKey, {});
    const StrictReading reading = ReadIdNumberStrictly(validNumber);
    for (auto _ : state) {
        std::string pseudonym = pseudonymizer.Pseudonym(validNumber, reading);
        benchmark::DoNotOptimize(pseudonym);
    }
}
BENCHMARK(BM_Pseudonym);

// The whole of the smallest domain, a million numbers (region kept,
// category 7): every pseudonym must turn back, and all must differ. The
// counters say how many did not; both must be 0.
void BM_PseudonymRoundTripOverADomain(benchmark::State& state)
{
    const Pseudonymizer pseudonymizer(benchmarkKey, {true});
    double notRestored = 0;
    double repeated = 0;
    for (auto _ : state) {
        std::set<std::string> seen;
        for (int serial = 0; serial < 1000000; ++serial) {
            std::string number = "B97" + std::to_string(1000000 + serial).substr(1) + "0";
            number.back() = static_cast<char>('0' + *ReadIdNumberStrictly(number).ExpectedCheckDigit);
            const std::string pseudonym = pseudonymizer.Pseudonym(number, ReadIdNumberStrictly(number));
            notRestored += pseudonymizer.Original(pseudonym, ReadIdNumberStrictly(pseudonym)) != number;
            repeated += !seen.insert(pseudonym).second;
        }
    }
    state.counters["not_restored"] = notRestored;
    state.counters["repeated"] = repeated;
}
BENCHMARK(BM_PseudonymRoundTripOverADomain)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
