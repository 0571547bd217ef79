/*
 * Checks the block cipher against published examples, one block encrypted per key, and checks that
 * keys of unsupported sizes throw. Keys and blocks are written as hex and converted by the two
 * helpers.
 */
#include "core/Aes.h"
#include "core/Exceptions.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace idcard;

namespace {

// Two digits make a byte, so the hex length picks the key size: 32, 48 or 64 digits give 16, 24 or
// 32 bytes. An odd last digit would be dropped.
std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The text must not hold more bytes than a block, since the copy does not check; a shorter one
// leaves zeros at the end.
Aes::Block BlockFromHex(const std::string& hex)
{
    const std::vector<std::uint8_t> bytes = FromHex(hex);
    Aes::Block block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

// The example vectors of FIPS-197: Appendix B's worked cipher example and
// Appendix C's example for each key size.
struct VectorCase : testsupport::NamedCase {
    std::string key;
    std::string plain;
    std::string cipher;
};

const VectorCase vectorCases[] = {
    {"AppendixBCipherExample", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"AppendixC1Aes128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"AppendixC2Aes192", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"AppendixC3Aes256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

class AesVectorTest : public testing::TestWithParam<VectorCase> {};

TEST_P(AesVectorTest, EncryptsTheStandardsExample)
{
    const VectorCase& c = GetParam();
    const Aes aes(FromHex(c.key));
    EXPECT_EQ(aes.Encrypt(BlockFromHex(c.plain)), BlockFromHex(c.cipher));
}

INSTANTIATE_TEST_SUITE_P(Fips197, AesVectorTest, testing::ValuesIn(vectorCases), testsupport::CaseName);

TEST(AesTest, RefusesAKeyOfAnyOtherSize)
{
    // An empty key, and the sizes one off either side of 16 and 32.
    for (std::size_t size : {0u, 15u, 17u, 31u, 33u})
        EXPECT_THROW(Aes(std::vector<std::uint8_t>(size)), Exception) << size;
}

} // namespace
