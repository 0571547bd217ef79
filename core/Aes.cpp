#include "core/Aes.h"

#include "core/Exceptions.h"

namespace idcard {
namespace {

// Multiplication by x in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t Times2(std::uint8_t a)
{
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
}

constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = Times2(a)) {
        if (b & 1)
            product ^= a;
    }
    return product;
}

// The multiplicative inverse, with 0 taken to 0: a^254, since a^255 = 1 for
// every a but 0.
constexpr std::uint8_t Inverse(std::uint8_t a)
{
    std::uint8_t result = 1;
    for (int exponent = 254; exponent != 0; exponent >>= 1, a = Multiply(a, a)) {
        if (exponent & 1)
            result = Multiply(result, a);
    }
    return result;
}

constexpr std::uint8_t RotateLeft(std::uint8_t a, int by)
{
    return static_cast<std::uint8_t>((a << by) | (a >> (8 - by)));
}

// The S-box built from its definition (FIPS-197 5.1.1): the multiplicative
// inverse, then the affine transformation. Built rather than copied, so that
// no mistyped entry can hide in 256 numbers; the standard's vectors prove it.
constexpr std::array<std::uint8_t, 256> SBox = [] {
    std::array<std::uint8_t, 256> box{};
    for (int value = 0; value < 256; ++value) {
        const auto a = static_cast<std::uint8_t>(value);
        const std::uint8_t inverse = Inverse(a);
        box[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(
            inverse ^ RotateLeft(inverse, 1) ^ RotateLeft(inverse, 2) ^ RotateLeft(inverse, 3)
            ^ RotateLeft(inverse, 4) ^ 0x63);
    }
    return box;
}();

constexpr std::uint32_t RotateRight(std::uint32_t word, int by)
{
    return (word >> by) | (word << (32 - by));
}

// SubBytes, ShiftRows and MixColumns of one byte folded into one word: the
// column that byte contributes to after mixing. The other three tables are
// the same words rotated, one for each row.
using RoundTable = std::array<std::uint32_t, 256>;

constexpr RoundTable MixedColumnTable(int rotation)
{
    RoundTable table{};
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t s = SBox[i];
        const std::uint32_t word = (std::uint32_t{Times2(s)} << 24) | (std::uint32_t{s} << 16)
            | (std::uint32_t{s} << 8) | std::uint32_t{Multiply(s, 3)};
        table[i] = rotation == 0 ? word : RotateRight(word, rotation);
    }
    return table;
}

constexpr std::array<RoundTable, 4> MixedColumns{
    MixedColumnTable(0), MixedColumnTable(8), MixedColumnTable(16), MixedColumnTable(24)};

constexpr std::uint32_t SubWord(std::uint32_t word)
{
    return (std::uint32_t{SBox[word >> 24]} << 24) | (std::uint32_t{SBox[(word >> 16) & 0xFF]} << 16)
        | (std::uint32_t{SBox[(word >> 8) & 0xFF]} << 8) | std::uint32_t{SBox[word & 0xFF]};
}

constexpr std::uint32_t LoadWord(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8)
        | std::uint32_t{bytes[3]};
}

void StoreWord(std::uint32_t word, std::uint8_t* bytes)
{
    bytes[0] = static_cast<std::uint8_t>(word >> 24);
    bytes[1] = static_cast<std::uint8_t>(word >> 16);
    bytes[2] = static_cast<std::uint8_t>(word >> 8);
    bytes[3] = static_cast<std::uint8_t>(word);
}

// One column after a middle round, from the four columns before it: row r
// of the result's column comes from column (c + r) mod 4, as ShiftRows says.
std::uint32_t MixedColumn(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3)
{
    return MixedColumns[0][c0 >> 24] ^ MixedColumns[1][(c1 >> 16) & 0xFF] ^ MixedColumns[2][(c2 >> 8) & 0xFF]
        ^ MixedColumns[3][c3 & 0xFF];
}

std::uint32_t LastColumn(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3)
{
    return (std::uint32_t{SBox[c0 >> 24]} << 24) | (std::uint32_t{SBox[(c1 >> 16) & 0xFF]} << 16)
        | (std::uint32_t{SBox[(c2 >> 8) & 0xFF]} << 8) | std::uint32_t{SBox[c3 & 0xFF]};
}

} // namespace

// The key expansion of FIPS-197 5.2.
Aes::Aes(std::span<const std::uint8_t> key)
{
    if (!IsKeySize(key.size()))
        throw Exception("an AES key is 16, 24 or 32 bytes, not " + std::to_string(key.size()));
    const std::size_t keyWords = key.size() / 4;
    rounds_ = static_cast<int>(keyWords) + 6;
    const std::size_t words = 4 * (static_cast<std::size_t>(rounds_) + 1);
    for (std::size_t i = 0; i < keyWords; ++i)
        roundKeys_[i] = LoadWord(key.data() + 4 * i);
    std::uint8_t roundConstant = 1;
    for (std::size_t i = keyWords; i < words; ++i) {
        std::uint32_t word = roundKeys_[i - 1];
        if (i % keyWords == 0) {
            word = SubWord(RotateRight(word, 24)) ^ (std::uint32_t{roundConstant} << 24);
            roundConstant = Times2(roundConstant);
        } else if (keyWords > 6 && i % keyWords == 4) {
            word = SubWord(word);
        }
        roundKeys_[i] = roundKeys_[i - keyWords] ^ word;
    }
}

Aes::Block Aes::Encrypt(const Block& plain) const
{
    const std::uint32_t* key = roundKeys_.data();
    std::uint32_t s0 = LoadWord(plain.data()) ^ key[0];
    std::uint32_t s1 = LoadWord(plain.data() + 4) ^ key[1];
    std::uint32_t s2 = LoadWord(plain.data() + 8) ^ key[2];
    std::uint32_t s3 = LoadWord(plain.data() + 12) ^ key[3];
    for (int round = 1; round < rounds_; ++round) {
        key += 4;
        const std::uint32_t t0 = MixedColumn(s0, s1, s2, s3) ^ key[0];
        const std::uint32_t t1 = MixedColumn(s1, s2, s3, s0) ^ key[1];
        const std::uint32_t t2 = MixedColumn(s2, s3, s0, s1) ^ key[2];
        const std::uint32_t t3 = MixedColumn(s3, s0, s1, s2) ^ key[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    key += 4;
    Block cipher;
    StoreWord(LastColumn(s0, s1, s2, s3) ^ key[0], cipher.data());
    StoreWord(LastColumn(s1, s2, s3, s0) ^ key[1], cipher.data() + 4);
    StoreWord(LastColumn(s2, s3, s0, s1) ^ key[2], cipher.data() + 8);
    StoreWord(LastColumn(s3, s0, s1, s2) ^ key[3], cipher.data() + 12);
    return cipher;
}

} // namespace idcard
