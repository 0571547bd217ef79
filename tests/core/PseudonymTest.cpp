/*
 * Checks that pseudonyms of identity numbers can be reversed with the same key and keep what they
 * must. Small helpers build a number with a chosen check digit, read it strictly and hand text and
 * reading together to the Pseudonymizer, which needs both. On top of them come a large random
 * round trip, a test of even spread, fixed pseudonyms for a fixed key, and tests of full-width
 * forms, whole texts and refusals.
 */
#include "core/Exceptions.h"
#include "core/NumberFinder.h"
#include "core/Pseudonym.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace idcard;

namespace {

// Parentheses matter: braces would make a vector of two elements instead of 32 equal bytes. The
// fixed pseudonyms further down hold for this key alone, so changing it breaks them.
const std::vector<std::uint8_t> Key(32, 0x5A);

StrictReading Read(std::string_view number)
{
    return ReadIdNumberStrictly(number);
}

// A number of the given start and serial whose check digit is off by
// checkOffset: 0 makes it valid.
std::string NumberWith(char letter, char second, std::uint32_t serial, int checkOffset)
{
    std::string number{letter, second};
    const std::string digits = std::to_string(serial);
    number += std::string(7 - digits.size(), '0') + digits + '0';
    const int expected = *Read(number).ExpectedCheckDigit;
    number.back() = static_cast<char>('0' + (expected + checkOffset) % 10);
    return number;
}

std::string PseudonymOf(const Pseudonymizer& pseudonymizer, const std::string& number)
{
    return pseudonymizer.Pseudonym(number, Read(number));
}

constexpr std::array<char, 8> SecondCharacters{'1', '2', '8', '9', 'A', 'B', 'C', 'D'};

// Pseudonymize, then restore, many numbers of every kind, valid and not,
// with and without the region kept. Restoring gives each one back, so no
// two share a pseudonym; and each pseudonym keeps what it must keep.
TEST(PseudonymTest, RestoringGivesBackEveryNumberAndAPseudonymKeepsItsKindGenderAndCategory)
{
    // The fixed seed gives the same numbers on each run, so a failure can be repeated. The
    // generator lives outside the loop, so the two settings are tried on different numbers.
    std::mt19937 random(26);
    for (const bool keepRegion : {false, true}) {
        const Pseudonymizer pseudonymizer(Key, {keepRegion});
        int unchanged = 0;
        for (int i = 0; i < 100000; ++i) {
            const char letter = static_cast<char>('A' + random() % 26);
            const char second = SecondCharacters[random() % SecondCharacters.size()];
            // About one number in four gets a wrong check digit. The offset runs from 1 to 9,
            // never 10, which would come round to the right digit again.
            const int checkOffset = random() % 4 == 0 ? static_cast<int>(1 + random() % 9) : 0;
            const std::string number = NumberWith(letter, second, random() % 10000000, checkOffset);
            const StrictReading before = Read(number);
            const std::string pseudonym = PseudonymOf(pseudonymizer, number);
            const StrictReading after = Read(pseudonym);

            ASSERT_EQ(pseudonymizer.Original(pseudonym, after), number) << pseudonym;
            ASSERT_EQ(after.IsValid(), before.IsValid()) << number << " -> " << pseudonym;
            // Adding 10 before the remainder keeps it from going negative: an expected 0 against a
            // written 9 gives (0 - 9 + 10) % 10 = 1.
            ASSERT_EQ((*after.ExpectedCheckDigit - (pseudonym[9] - '0') + 10) % 10,
                      (*before.ExpectedCheckDigit - (number[9] - '0') + 10) % 10)
                << "a wrong check digit stays off by as much: " << number << " -> " << pseudonym;
            ASSERT_EQ(pseudonym[1], number[1]) << "the kind and gender";
            ASSERT_EQ(after.Category, before.Category) << number << " -> " << pseudonym;
            // Foreign or stateless holders share the digits 0 to 6, so there the digit may change
            // within the category. The other three categories have one digit each, which therefore
            // has to survive.
            if (before.Category != ResidentCategory::ForeignOrStateless && before.Category != ResidentCategory::None) {
                ASSERT_EQ(pseudonym[2], number[2]) << "the category digit 7, 8 or 9";
            }
            if (keepRegion) {
                ASSERT_EQ(pseudonym[0], number[0]);
            }
            unchanged += pseudonym == number;
        }
        // The smallest domain has a million numbers: a permutation's fixed
        // points come by chance alone, well under one in a thousand here.
        EXPECT_LE(unchanged, 3);
    }
}

TEST(PseudonymTest, PseudonymsSpreadOverEveryRegionAndTheWholeSerialSpace)
{
    const Pseudonymizer pseudonymizer(Key, {});
    std::array<int, 26> regions{};
    std::array<int, 10> leadingDigits{};
    std::array<int, 10> lastSerialDigits{};
    constexpr int Count = 100000;
    // Consecutive numbers of one region: the least spread-out input there is.
    for (std::uint32_t serial = 0; serial < Count; ++serial) {
        const std::string pseudonym = PseudonymOf(pseudonymizer, NumberWith('A', '1', serial, 0));
        ++regions[static_cast<std::size_t>(pseudonym[0] - 'A')];
        ++leadingDigits[static_cast<std::size_t>(pseudonym[2] - '0')];
        ++lastSerialDigits[static_cast<std::size_t>(pseudonym[8] - '0')];
    }
    // Within 10% of an even share; a uniform draw strays about 1% there.
    for (int count : regions)
        EXPECT_NEAR(count, Count / 26, Count / 260);
    // The third character may take any digit here because a national number carries no category in
    // it. With 100000 draws each digit should come 10000 times, give or take 1000.
    for (int count : leadingDigits)
        EXPECT_NEAR(count, Count / 10, Count / 100);
    for (int count : lastSerialDigits)
        EXPECT_NEAR(count, Count / 10, Count / 100);
}

// The construction is fixed: every front end and every later version must
// give these same pseudonyms for this key.
TEST(PseudonymTest, AKeyGivesTheSamePseudonymsEverywhere)
{
    const Pseudonymizer pseudonymizer(Key, {});
    const Pseudonymizer keepingRegion(Key, {true});
    EXPECT_EQ(PseudonymOf(pseudonymizer, "A123456789"), "B168142103");
    EXPECT_EQ(PseudonymOf(pseudonymizer, "B970000009"), "R972644897");
    EXPECT_EQ(PseudonymOf(pseudonymizer, "AA12345675"), "QA89138976");
    EXPECT_EQ(PseudonymOf(keepingRegion, "A123456789"), "A176149553");
    EXPECT_EQ(PseudonymOf(keepingRegion, "Z865432104"), "Z842405403");

    const Pseudonymizer otherKey(std::vector<std::uint8_t>(32, 0x5B), {});
    EXPECT_NE(PseudonymOf(otherKey, "A123456789"), PseudonymOf(pseudonymizer, "A123456789"));
}

TEST(PseudonymTest, APseudonymIsWrittenInTheFormsOfItsNumber)
{
    const Pseudonymizer pseudonymizer(Key, {});
    const std::string plain = PseudonymOf(pseudonymizer, "A123456789");
    const std::string written = "ａ１23456789";
    const std::string pseudonym = pseudonymizer.Pseudonym(written, Read(written));
    // Puts the plain pseudonym's first two characters into full-width UTF-8, where small letters
    // start at EF BD 81 and digits at EF BC 90. A plain B168142103 becomes EF BD 82, EF BC 91 and
    // then 68142103.
    std::string expected = "\xEF\xBD" + std::string(1, static_cast<char>(0x81 + plain[0] - 'A'))
        + "\xEF\xBC" + std::string(1, static_cast<char>(0x90 + plain[1] - '0')) + plain.substr(2);
    EXPECT_EQ(pseudonym, expected);
    EXPECT_EQ(pseudonymizer.Original(pseudonym, Read(pseudonym)), written);
}

TEST(PseudonymTest, TextsChangeOnlyInTheirNumbers)
{
    const Pseudonymizer pseudonymizer(Key, {false, true});
    // Only the second field is to change: the third has a wrong check digit, and the fourth has a
    // letter run into its front. Quotes, Chinese text and the line ending must come through byte
    // for byte.
    const std::string text = "\"王小明\",A123456789,A123456788,XA123456789\r\n";
    const std::string pseudonymized = pseudonymizer.PseudonymizeText(text);
    const std::string pseudonym = PseudonymOf(pseudonymizer, "A123456789");
    EXPECT_EQ(pseudonymized, "\"王小明\"," + pseudonym + ",A123456788,XA123456789\r\n");
    EXPECT_EQ(pseudonymizer.RestoreText(pseudonymized), text);
}

TEST(PseudonymTest, RefusesAKeyOfTheWrongSizeAndTextThatIsNoFoundNumber)
{
    EXPECT_THROW(Pseudonymizer(std::vector<std::uint8_t>(31), {}), Exception);
    const Pseudonymizer pseudonymizer(Key, {});
    EXPECT_THROW(pseudonymizer.Pseudonym("A12345678", Read("A12345678")), Exception);
    // The text is a valid number, but the reading handed in does not belong to it, so the text
    // alone is not enough.
    EXPECT_THROW(pseudonymizer.Pseudonym("A123456789", StrictReading{}), Exception);
}

} // namespace
