#pragma once

#include "core/Ff1.h"
#include "core/NumberFinder.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace idcard {

struct PseudonymRule {
    bool KeepRegion = false; // the pseudonym keeps the number's region letter
    bool ValidOnly = false;  // leave numbers whose check digit fails as they are
};

// Keyed pseudonyms of numbers, of the same shape: FF1 over AES, a keyed
// permutation, so the same key gives the same pseudonym for the same number
// everywhere, two numbers never share one, and the key turns a pseudonym
// back into its number.
//
// What a pseudonym keeps: the kind and the second character (so the
// gender, and which letter an older resident certificate has), the
// category of a resident certificate issued since 2021 (a third digit 7, 8
// or 9 as it is; 0 to 6 within 0 to 6), the region letter when asked, and
// the form of every character (full-width or ASCII, small or capital).
// Everything else is drawn from the permutation. The check digit is then
// computed afresh and moved by as much as the number's own was wrong, so a
// valid number gives a valid pseudonym and a mistyped one a pseudonym that
// fails its check by the same amount, which is what brings it back.
class Pseudonymizer {
public:
    // The key is 16, 24 or 32 bytes; any other raises Exception.
    Pseudonymizer(std::span<const std::uint8_t> key, const PseudonymRule& rule);

    // A number found by FindNumbers and its pseudonym, both ways.
    std::string Pseudonym(std::string_view number, const StrictReading& reading) const;
    std::string Original(std::string_view pseudonym, const StrictReading& reading) const;

    // A UTF-8 text with every number replaced, both ways, and every other
    // byte as it was.
    std::string PseudonymizeText(std::string_view text) const;
    std::string RestoreText(std::string_view text) const;

private:
    std::string Transform(std::string_view number, const StrictReading& reading, bool restore) const;

    PseudonymRule rule_;
    // One permutation for each size of the part a pseudonym may change,
    // with the size and the radix it is written in.
    std::array<Ff1, 3> permutations_;
    std::array<std::uint64_t, 3> domains_;
    std::array<std::uint32_t, 3> radixes_;
};

} // namespace idcard
