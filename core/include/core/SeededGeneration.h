#pragma once

#include "core/RandomSource.h"
#include "core/RegionTable.h"
#include "core/StrictReading.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace idcard {

// What a bulk run of numbers is drawn from: each number picks its region
// and its gender evenly from these lists.
struct GenerationChoices {
    std::vector<const RegionEntry*> Regions; // never empty
    std::vector<int> Genders;                // 1 male, 2 female; never empty
    NumberKind Kind = NumberKind::NationalId; // or ResidentCertificate
};

// Why a list of region letters names no regions.
enum class RegionListFault {
    None,
    NotARegionLetter, // a character that is neither a letter A to Z nor a comma
    AnyAmongLetters,  // "any" beside letters: it is spelt with the letters A, N and Y
    NoLetter,         // empty, or commas alone
};

// The regions a user names for generation, in one form for every front
// end: "any" alone, in either case, for all 26; otherwise region letters
// in either case, run together or between commas, each region once in
// the order first named, so that repeating a letter does not make it
// likelier.
struct RegionList {
    std::vector<const RegionEntry*> Regions; // empty unless Fault is None
    RegionListFault Fault = RegionListFault::None;
    std::size_t FaultAt = 0; // byte offset of the faulty character or of "any"
};

RegionList ReadRegionList(std::string_view text);

// Valid numbers from a 64-bit seed, for test data: the same choices and
// seed give the same numbers on every platform and word size, whichever
// front end asks. Unlike the window's generation it is not tied to the
// clock, and it draws each number's region and gender as well as its
// serial digits.
class SeededGenerator {
public:
    SeededGenerator(GenerationChoices choices, std::uint64_t seed);

    // The next number, in capitals and ASCII digits.
    std::array<char, IdNumberLength> Next();

private:
    GenerationChoices choices_;
    RandomSource random_;
};

} // namespace idcard
