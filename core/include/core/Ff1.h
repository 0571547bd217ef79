#pragma once

#include "core/Aes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace idcard {

// The FF1 format-preserving encryption of NIST SP 800-38G over AES: a keyed
// permutation of the strings of n numerals in a radix, with a tweak that
// picks one of many such permutations. Decrypt undoes Encrypt for the same
// key, radix and tweak.
//
// Each half of the string is kept as one integer, so radix^ceil(n/2) may be
// at most 2^56; that covers every string the rules need (and the standard's
// samples) without a big-number type. Within that, the standard's own limits
// hold: a radix from 2 to 2^16, n at least 2, and radix^n at least 1,000,000.
class Ff1 {
public:
    // Raises Exception for a key AES does not take or a radix outside 2 to 2^16.
    Ff1(std::span<const std::uint8_t> key, std::uint32_t radix);

    // Whether strings of this many numerals are in the domain.
    bool TakesLength(std::size_t length) const;

    // Encrypts or decrypts numerals in place. Raises Exception for a length
    // TakesLength refuses or a numeral not below the radix.
    void Encrypt(std::span<std::uint32_t> numerals, std::span<const std::uint8_t> tweak) const;
    void Decrypt(std::span<std::uint32_t> numerals, std::span<const std::uint8_t> tweak) const;

    // Encrypts once, for strings of this many numerals and tweaks of this
    // many bytes, the first block that the rounds of every such string
    // begin from, so that encrypting one takes its rounds' blocks alone.
    // Strings and tweaks of other lengths work as before.
    void Prepare(std::size_t length, std::size_t tweakLength);

private:
    void Run(std::span<std::uint32_t> numerals, std::span<const std::uint8_t> tweak, bool decrypt) const;
    Aes::Block FirstBlock(std::size_t length, std::size_t tweakLength) const;

    // The first block encrypted, for the lengths Prepare was given.
    struct Prepared {
        std::size_t Length;
        std::size_t TweakLength;
        Aes::Block Encrypted;
    };

    Aes cipher_;
    std::uint32_t radix_;
    std::optional<Prepared> prepared_;
};

} // namespace idcard
