/*
 * Checks that ID numbers are generated well formed, repeatably and in the count asked for, and
 * that the random source beneath has the range and spread this needs. The clock is passed in, so a
 * test fixes the second and with it the result. Each number is taken apart again and its check
 * digit recomputed from the settings, rather than compared with stored output. The tests of
 * RandomSource seed it directly, without settings or a clock.
 */
#include "core/Exceptions.h"
#include "core/Generation.h"
#include "core/IdNumber.h"
#include "core/RegionTable.h"
#include "core/Verification.h"
#include "tests/support/GenerationFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace idcard;

namespace {

// Checks a generated number against the layout and the check-digit rule
// independently of how it was made.
void ExpectWellFormed(const std::string& number, const GenerationSettings& settings)
{
    // Must be an ASSERT: it leaves this helper before the indexing below could run past a shorter
    // string. The calling test goes on to its next number.
    ASSERT_EQ(number.size(), 10u) << number;
    EXPECT_EQ(number[0], settings.RegionLetter) << number;
    EXPECT_EQ(number[1], '0' + settings.GenderDigit) << number;
    SerialDigits serial{};
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(number[2 + i] >= '0' && number[2 + i] <= '9') << number;
        serial[i] = number[2 + i] - '0';
    }
    // The serial is read back from the text, and the region's two digits come from the settings,
    // because the number itself holds only the letter.
    EXPECT_EQ(number[9] - '0', ComputeCheckDigit(settings.RegionTens, settings.RegionUnits,
                                                 settings.GenderDigit, serial))
        << number;
    EXPECT_TRUE(JudgeIdNumber(number)) << number;
}

} // namespace

TEST(Generation, EveryNumberForEveryRegionAndGenderIsValid)
{
    for (const RegionEntry& region : RegionTable) {
        for (int gender : {1, 2}) {
            const GenerationSettings settings = SettingsFor(region, gender, 20);
            // Fifty seconds in a row, each giving one single number and a batch of 20, make 1050
            // numbers for each region and gender.
            for (std::int64_t second = 1'700'000'000; second < 1'700'000'050; ++second) {
                ExpectWellFormed(GenerateIdNumber(settings, FixedClock(second)), settings);
                for (const std::string& number : GenerateBatch(settings, FixedClock(second)))
                    ExpectWellFormed(number, settings);
            }
        }
    }
}

TEST(Generation, SameSecondGivesTheSameResult)
{
    const GenerationSettings settings = SettingsFor(RegionTable[14], 2, 10);
    EXPECT_EQ(GenerateIdNumber(settings, FixedClock(42)), GenerateIdNumber(settings, FixedClock(42)));
    EXPECT_EQ(GenerateBatch(settings, FixedClock(42)), GenerateBatch(settings, FixedClock(42)));
}

TEST(Generation, DifferentSecondsNormallyDiffer)
{
    const GenerationSettings settings = SettingsFor(RegionTable[0], 1, 5);
    std::set<std::string> singles;
    std::set<std::string> batchFirsts;
    // Each reading moves the clock on by a second, so no two calls see the same one. The start is
    // fixed, so the outcome is the same on each run and a chance collision cannot make the test
    // fail now and then.
    std::int64_t now = 1'000'000'000;
    const CalendarClock movingClock = [&now] { return now++; };
    for (int i = 0; i < 200; ++i) {
        singles.insert(GenerateIdNumber(settings, movingClock));
        batchFirsts.insert(GenerateBatch(settings, movingClock).front());
    }
    // Seven random digits collide by chance about once in ten million.
    EXPECT_EQ(singles.size(), 200u);
    EXPECT_EQ(batchFirsts.size(), 200u);
}

TEST(Generation, NumbersWithinOneBatchComeFromOneSequence)
{
    const GenerationSettings settings = SettingsFor(RegionTable[3], 1, 20);
    const auto batch = GenerateBatch(settings, FixedClock(7));
    // Starting the sequence anew for each number within the same second would give 20 equal
    // numbers, a set of size 1. The margin leaves room for a few chance repeats.
    EXPECT_GT(std::set<std::string>(batch.begin(), batch.end()).size(), 15u);
}

TEST(Generation, BatchHasExactlyBatchCountNumbers)
{
    for (int count : {5, 10, 20, 0, -1}) {
        const GenerationSettings settings = SettingsFor(RegionTable[1], 1, count);
        // Zero and negative counts both give an empty batch, not an error.
        EXPECT_EQ(GenerateBatch(settings, FixedClock(1)).size(), static_cast<std::size_t>(std::max(count, 0)))
            << count;
    }
}

TEST(Generation, GenderChangesOnlyItsDigitAndTheCheckDigit)
{
    const GenerationSettings boy = SettingsFor(RegionTable[14], 1);
    const GenerationSettings girl = SettingsFor(RegionTable[14], 2);
    const std::string a = GenerateIdNumber(boy, FixedClock(99));
    const std::string b = GenerateIdNumber(girl, FixedClock(99));
    EXPECT_EQ(a.substr(0, 2), "O1");
    EXPECT_EQ(b.substr(0, 2), "O2");
    // With the same second the serial must match, so the gender may not influence the draws.
    EXPECT_EQ(a.substr(2, 7), b.substr(2, 7));
    EXPECT_NE(a[9], b[9]); // 8 more in the sum, never a multiple of 10
}

TEST(Generation, SettingsWithoutARegionAreRefused)
{
    GenerationSettings settings;
    settings.GenderDigit = 1;
    settings.BatchCount = 5;
    // No letter at all, a small letter and a digit: none of them names a region.
    for (char letter : {'\0', 'a', '1'}) {
        settings.RegionLetter = letter;
        // The unary plus turns each lambda into a plain function pointer. Without it the two would
        // have different types and could not share one list.
        for (auto generate : {+[](const GenerationSettings& s) { (void)GenerateIdNumber(s); },
                              +[](const GenerationSettings& s) { (void)GenerateBatch(s); }}) {
            // Handlers are tried in order, so EConvertError stands before Exception; behind it, a
            // conversion error derived from Exception would be taken for the expected one.
            try {
                generate(settings);
                ADD_FAILURE() << "no error for letter " << int(letter);
            } catch (const EConvertError&) {
                ADD_FAILURE() << "a conversion error is the wrong kind";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "請先選擇戶籍地");
            }
        }
    }
}

TEST(RandomSource, DrawsStayInTheirRangesAndRepeatForTheSameSeed)
{
    RandomSource a(12345);
    RandomSource b(12345);
    int shortMax = 0;
    long longMax = 0;
    for (int i = 0; i < 100000; ++i) {
        const int s = a.ShortDraw();
        const long l = a.LongDraw();
        ASSERT_TRUE(s >= 0 && s <= 32767);
        ASSERT_TRUE(l >= 0 && l <= 2147483647L);
        // Both sources must be drawn from in the same order, short then long, to stay in step.
        ASSERT_EQ(s, b.ShortDraw());
        ASSERT_EQ(l, b.LongDraw());
        shortMax = std::max(shortMax, s);
        longMax = std::max(longMax, l);
    }
    // Both draws use their whole width.
    EXPECT_GT(shortMax, 32000);
    EXPECT_GT(longMax, 2140000000L);
}

TEST(RandomSource, EveryDigitIsAboutEquallyLikely)
{
    RandomSource random(1'700'000'000);
    int shortCounts[10] = {};
    int longCounts[10] = {};
    for (int i = 0; i < 100000; ++i) {
        ++shortCounts[random.ShortDraw() % 10];
        ++longCounts[random.LongDraw() % 10];
    }
    for (int digit = 0; digit < 10; ++digit) {
        // For a fair digit the count varies by about 95 around 10000, so 600 is more than six
        // standard deviations.
        EXPECT_NEAR(shortCounts[digit], 10000, 600) << digit;
        EXPECT_NEAR(longCounts[digit], 10000, 600) << digit;
    }
}
