/*
 * Checks FF1 encryption against published samples, then by round trips over shapes the samples do
 * not cover, and last by the inputs it must refuse. Keys and tweaks are written as hex and texts
 * as digits and letters, and two helpers turn them into the bytes and numerals that Ff1 takes.
 * Encrypt and Decrypt work in place on the same vector, so a test keeps or rebuilds the plain
 * numerals to compare with.
 */
#include "core/Exceptions.h"
#include "core/Ff1.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace idcard;

namespace {

// Reads two hex digits at a time, so "2b7e" gives 43 and 126. An odd digit at the end is dropped,
// an empty text gives no bytes, and std::stoi throws when a pair does not start with a hex digit.
std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Numerals written as the samples write them: 0 to 9, then a to z.
std::vector<std::uint32_t> Numerals(const std::string& text)
{
    std::vector<std::uint32_t> numerals;
    // Digits sort before letters in ASCII, so one comparison tells them apart: '7' gives 7, 'a'
    // gives 10 and 'z' gives 35. Capitals would come out wrong, so the samples must use small
    // letters.
    for (char c : text)
        numerals.push_back(c <= '9' ? static_cast<std::uint32_t>(c - '0') : static_cast<std::uint32_t>(c - 'a' + 10));
    return numerals;
}

// The longer keys extend the shorter ones, to 16, 24 and 32 bytes. They are built at run time in
// the order written here, so each must stay below the one it extends and above the sample table
// that copies them.
const std::string Key128 = "2b7e151628aed2a6abf7158809cf4f3c";
const std::string Key192 = Key128 + "ef4359d8d580aa4f";
const std::string Key256 = Key192 + "7f036d6f04fc6a94";
const std::string DigitTweak = "39383736353433323130";
const std::string LongTweak = "3737373770717273373737";

// The nine FF1 samples NIST publishes with SP 800-38G.
struct SampleCase : testsupport::NamedCase {
    std::string key;
    std::uint32_t radix;
    std::string tweak;
    std::string plain;
    std::string cipher;
};

const SampleCase sampleCases[] = {
    {"Sample1Aes128Radix10NoTweak", Key128, 10, "", "0123456789", "2433477484"},
    {"Sample2Aes128Radix10Tweak", Key128, 10, DigitTweak, "0123456789", "6124200773"},
    {"Sample3Aes128Radix36", Key128, 36, LongTweak, "0123456789abcdefghi", "a9tv40mll9kdu509eum"},
    {"Sample4Aes192Radix10NoTweak", Key192, 10, "", "0123456789", "2830668132"},
    {"Sample5Aes192Radix10Tweak", Key192, 10, DigitTweak, "0123456789", "2496655549"},
    {"Sample6Aes192Radix36", Key192, 36, LongTweak, "0123456789abcdefghi", "xbj3kv35jrawxv32ysr"},
    {"Sample7Aes256Radix10NoTweak", Key256, 10, "", "0123456789", "6657667009"},
    {"Sample8Aes256Radix10Tweak", Key256, 10, DigitTweak, "0123456789", "1001623463"},
    {"Sample9Aes256Radix36", Key256, 36, LongTweak, "0123456789abcdefghi", "xs8a0azh2avyalyzuwd"},
};

class Ff1SampleTest : public testing::TestWithParam<SampleCase> {};

// Prepared for the sample's lengths, the first block comes from what was
// encrypted beforehand; prepared for others, it must not.
TEST_P(Ff1SampleTest, EncryptsAndDecryptsTheSamplePreparedOrNot)
{
    const SampleCase& c = GetParam();
    const std::vector<std::uint8_t> tweak = FromHex(c.tweak);
    const std::size_t length = Numerals(c.plain).size();
    // No preparation, the exact lengths, then a text length and a tweak length that are each off
    // by one. The last two catch a prepared block being used where only one of the lengths
    // matches.
    const std::optional<std::pair<std::size_t, std::size_t>> preparations[] = {
        std::nullopt, std::pair{length, tweak.size()}, std::pair{length + 1, tweak.size()},
        std::pair{length, tweak.size() + 1}};
    for (const auto& preparation : preparations) {
        // A new object for each round, so that no earlier preparation is left over.
        Ff1 ff1(FromHex(c.key), c.radix);
        if (preparation)
            ff1.Prepare(preparation->first, preparation->second);
        std::vector<std::uint32_t> numerals = Numerals(c.plain);
        ff1.Encrypt(numerals, tweak);
        EXPECT_EQ(numerals, Numerals(c.cipher));
        ff1.Decrypt(numerals, tweak);
        EXPECT_EQ(numerals, Numerals(c.plain));
    }
}

INSTANTIATE_TEST_SUITE_P(Sp80038g, Ff1SampleTest, testing::ValuesIn(sampleCases), testsupport::CaseName);

// Odd lengths, two numerals of a large radix, and tweaks that fill Q past
// one block all go through the paths the samples leave out.
TEST(Ff1Test, DecryptUndoesEncryptForEveryShapeOfInput)
{
    // The fixed seed gives the same keys-and-text sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(26);
    const std::vector<std::uint8_t> key = FromHex(Key128);
    struct Shape {
        std::uint32_t radix;
        std::size_t length;
        std::size_t tweakLength;
    };
    // Two shapes sit exactly on the smallest domain of a million: 10^6 and 1000^2. Lengths 7, 21
    // and 11 split into unequal halves, and a tweak length of 0 is covered too.
    for (const Shape& shape : {Shape{10, 7, 4}, Shape{10, 6, 0}, Shape{16125, 2, 3}, Shape{1000, 2, 20},
                               Shape{2, 21, 33}, Shape{36, 11, 13}, Shape{10, 16, 1}}) {
        const Ff1 ff1(key, shape.radix);
        std::vector<std::uint8_t> tweak(shape.tweakLength);
        for (std::uint8_t& byte : tweak)
            byte = static_cast<std::uint8_t>(random());
        for (int round = 0; round < 200; ++round) {
            std::vector<std::uint32_t> numerals(shape.length);
            for (std::uint32_t& numeral : numerals)
                numeral = static_cast<std::uint32_t>(random() % shape.radix);
            std::vector<std::uint32_t> text = numerals;
            ff1.Encrypt(text, tweak);
            ff1.Decrypt(text, tweak);
            ASSERT_EQ(text, numerals) << "radix " << shape.radix << ", length " << shape.length;
        }
    }
}

TEST(Ff1Test, RefusesWhatTheStandardOrTheHalvesDoNotTake)
{
    const std::vector<std::uint8_t> key = FromHex(Key128);
    EXPECT_THROW(Ff1(key, 1), Exception);
    EXPECT_THROW(Ff1(key, 65537), Exception);
    // 20 bytes is no AES key length; those are 16, 24 and 32.
    EXPECT_THROW(Ff1(std::vector<std::uint8_t>(20), 10), Exception);

    const Ff1 decimal(key, 10);
    EXPECT_FALSE(decimal.TakesLength(5)) << "10^5 is below the smallest domain, a million";
    EXPECT_TRUE(decimal.TakesLength(6));
    // Halves of 16 digits still fit, as 10^16 is below 2^56, about 7.2 * 10^16.
    EXPECT_TRUE(decimal.TakesLength(32));
    EXPECT_FALSE(decimal.TakesLength(36)) << "a half of 18 digits passes 2^56";
    std::vector<std::uint32_t> shortText(5);
    EXPECT_THROW(decimal.Encrypt(shortText, {}), Exception);
    // Ten numerals are long enough, so only the last one, 10, which is no digit in radix 10, can
    // cause the refusal.
    std::vector<std::uint32_t> notDecimal{0, 1, 2, 3, 4, 5, 6, 7, 8, 10};
    EXPECT_THROW(decimal.Encrypt(notDecimal, {}), Exception);
}

} // namespace
