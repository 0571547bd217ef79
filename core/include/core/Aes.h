#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace idcard {

// The AES block cipher of FIPS-197, forward direction only: FF1 runs the
// cipher forward both to encrypt and to decrypt, so the inverse cipher is
// never needed. Written here because no library of it is at hand on every
// platform the rules are built for (Windows, Linux and WebAssembly alike).
//
// Encryption looks up tables indexed by key-dependent bytes, so its timing
// depends on the cache; it guards data at rest, not a key on a machine
// shared with someone who can time it.
class Aes {
public:
    static constexpr std::size_t BlockSize = 16;
    using Block = std::array<std::uint8_t, BlockSize>;

    // Whether a key of this many bytes is one of AES's: 16, 24 or 32.
    static constexpr bool IsKeySize(std::size_t size) { return size == 16 || size == 24 || size == 32; }

    // The key must have one of those sizes; any other raises Exception.
    explicit Aes(std::span<const std::uint8_t> key);

    Block Encrypt(const Block& plain) const;

private:
    static constexpr std::size_t MaxRounds = 14;

    int rounds_;
    std::array<std::uint32_t, 4 * (MaxRounds + 1)> roundKeys_{}; // big-endian words, as the standard writes them
};

} // namespace idcard
