#include "core/Ff1.h"

#include "core/Exceptions.h"

#include <string>

namespace idcard {
namespace {

constexpr std::uint32_t MaxRadix = 1u << 16;
constexpr std::uint64_t MaxHalf = std::uint64_t{1} << 56; // a half times 256 still fits in 64 bits
constexpr std::uint64_t MinDomain = 1000000;
constexpr int Rounds = 10;

// radix^count, or 0 once it would pass MaxHalf.
std::uint64_t PowerUpToHalf(std::uint32_t radix, std::size_t count)
{
    std::uint64_t power = 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (power > MaxHalf / radix)
            return 0;
        power *= radix;
    }
    return power;
}

// NUM_radix of the standard: the numerals read as a number, first numeral
// most significant.
std::uint64_t NumberOf(std::span<const std::uint32_t> numerals, std::uint32_t radix)
{
    std::uint64_t value = 0;
    for (std::uint32_t numeral : numerals)
        value = value * radix + numeral;
    return value;
}

// STR_radix of the standard: the inverse of NumberOf, in numerals.size() places.
void WriteNumerals(std::uint64_t value, std::uint32_t radix, std::span<std::uint32_t> numerals)
{
    for (std::size_t i = numerals.size(); i-- > 0;) {
        numerals[i] = static_cast<std::uint32_t>(value % radix);
        value /= radix;
    }
}

void XorInto(Aes::Block& block, const std::uint8_t* bytes)
{
    for (std::size_t i = 0; i < Aes::BlockSize; ++i)
        block[i] ^= bytes[i];
}

void PutBigEndian(std::uint64_t value, std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = count; i-- > 0;) {
        bytes[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

} // namespace

Ff1::Ff1(std::span<const std::uint8_t> key, std::uint32_t radix) : cipher_(key), radix_(radix)
{
    if (radix < 2 || radix > MaxRadix)
        throw Exception("an FF1 radix lies between 2 and 65536, not " + std::to_string(radix));
}

bool Ff1::TakesLength(std::size_t length) const
{
    if (length < 2 || PowerUpToHalf(radix_, length - length / 2) == 0)
        return false;
    std::uint64_t domain = 1;
    for (std::size_t i = 0; i < length && domain < MinDomain; ++i)
        domain *= radix_;
    return domain >= MinDomain;
}

// P of the standard: the radix, the lengths and the rounds, the same for
// every string of one length under tweaks of one length.
Aes::Block Ff1::FirstBlock(std::size_t length, std::size_t tweakLength) const
{
    Aes::Block p{1, 2, 1};
    PutBigEndian(radix_, p.data() + 3, 3);
    p[6] = 10;
    p[7] = static_cast<std::uint8_t>(length / 2 % 256);
    PutBigEndian(length, p.data() + 8, 4);
    PutBigEndian(tweakLength, p.data() + 12, 4);
    return p;
}

void Ff1::Prepare(std::size_t length, std::size_t tweakLength)
{
    prepared_ = Prepared{length, tweakLength, cipher_.Encrypt(FirstBlock(length, tweakLength))};
}

void Ff1::Encrypt(std::span<std::uint32_t> numerals, std::span<const std::uint8_t> tweak) const
{
    Run(numerals, tweak, false);
}

void Ff1::Decrypt(std::span<std::uint32_t> numerals, std::span<const std::uint8_t> tweak) const
{
    Run(numerals, tweak, true);
}

// Algorithms 7 and 8 of SP 800-38G, step for step, with each half held as
// the number it spells rather than as numerals.
void Ff1::Run(std::span<std::uint32_t> numerals, std::span<const std::uint8_t> tweak, bool decrypt) const
{
    const std::size_t n = numerals.size();
    if (!TakesLength(n))
        throw Exception("FF1 in radix " + std::to_string(radix_) + " takes no string of " + std::to_string(n)
                        + " numerals");
    for (std::uint32_t numeral : numerals) {
        if (numeral >= radix_)
            throw Exception("an FF1 numeral must lie below the radix " + std::to_string(radix_));
    }
    const std::size_t u = n / 2;
    const std::size_t v = n - u;
    const std::uint64_t modulusU = PowerUpToHalf(radix_, u);
    const std::uint64_t modulusV = PowerUpToHalf(radix_, v);

    // b: the bytes that hold any half of v numerals, ceil(ceil(v log2 radix) / 8),
    // counted exactly as the bits of radix^v - 1.
    std::size_t bits = 0;
    for (std::uint64_t largest = modulusV - 1; largest != 0; largest >>= 1)
        ++bits;
    const std::size_t b = (bits + 7) / 8;
    const std::size_t d = 4 * ((b + 3) / 4) + 4; // at most 12, so S is R alone

    const bool prepared = prepared_ && prepared_->Length == n && prepared_->TweakLength == tweak.size();
    const Aes::Block afterP = prepared ? prepared_->Encrypted : cipher_.Encrypt(FirstBlock(n, tweak.size()));

    // Q = T || 0^((-t-b-1) mod 16) || i || NUM(B) as b bytes. All but its
    // last block are the tweak and zeros, the same in every round.
    const std::size_t qLength = (tweak.size() + b + 1 + Aes::BlockSize - 1) / Aes::BlockSize * Aes::BlockSize;
    Aes::Block chained = afterP;
    Aes::Block pending{};
    for (std::size_t offset = 0; offset + Aes::BlockSize < qLength; offset += Aes::BlockSize) {
        pending.fill(0);
        for (std::size_t i = 0; i < Aes::BlockSize && offset + i < tweak.size(); ++i)
            pending[i] = tweak[offset + i];
        XorInto(chained, pending.data());
        chained = cipher_.Encrypt(chained);
    }
    const std::size_t lastOffset = qLength - Aes::BlockSize;
    Aes::Block lastTemplate{};
    for (std::size_t i = lastOffset; i < tweak.size(); ++i)
        lastTemplate[i - lastOffset] = tweak[i];

    std::uint64_t a = NumberOf(numerals.first(u), radix_);
    std::uint64_t bValue = NumberOf(numerals.subspan(u), radix_);
    for (int step = 0; step < Rounds; ++step) {
        const int i = decrypt ? Rounds - 1 - step : step;
        Aes::Block last = lastTemplate;
        last[Aes::BlockSize - b - 1] = static_cast<std::uint8_t>(i);
        PutBigEndian(decrypt ? a : bValue, last.data() + Aes::BlockSize - b, b);
        Aes::Block r = chained;
        XorInto(r, last.data());
        r = cipher_.Encrypt(r);

        const std::uint64_t modulus = i % 2 == 0 ? modulusU : modulusV;
        std::uint64_t y = 0; // NUM(S) mod radix^m, byte by byte
        for (std::size_t j = 0; j < d; ++j)
            y = (y * 256 + r[j]) % modulus;
        if (decrypt) {
            const std::uint64_t c = (bValue + modulus - y) % modulus;
            bValue = a;
            a = c;
        } else {
            const std::uint64_t c = (a + y) % modulus;
            a = bValue;
            bValue = c;
        }
    }
    WriteNumerals(a, radix_, numerals.first(u));
    WriteNumerals(bValue, radix_, numerals.subspan(u));
}

} // namespace idcard
