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
    std::vector<const RegionEntry*> Regions; // never empty, each region once
    std::vector<int> Genders;                // 1 male, 2 female; never empty, each once
    NumberKind Kind = NumberKind::NationalId; // or ResidentCertificate
    // The holder's category of a resident certificate, which its first
    // serial digit names; None draws from every category.
    ResidentCategory Category = ResidentCategory::None;
    // No number twice in one run: test data often goes into a table whose
    // key is the number.
    bool Unique = false;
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

// A draw from 0 to bound - 1 (bound at most 2^31), every value equally
// likely, for generators of other numbers on the same random source.
std::uint32_t DrawBelow(RandomSource& random, std::uint32_t bound);

// A one-to-one shuffle of 0 to 4^halfBits - 1 (halfBits at most 15) chosen
// by the key: counting up through its inputs visits every output once, so
// a unique run needs no memory of what it handed out.
std::uint32_t ShuffleBelowPowerOfFour(std::uint32_t value, std::uint64_t key, unsigned halfBits);
// How many different numbers the choices allow: the most a unique run can
// make.
std::uint64_t CountOfNumbers(const GenerationChoices& choices);

// Valid numbers from a 64-bit seed, for test data: the same choices and
// seed give the same numbers on every platform and word size, whichever
// front end asks. Unlike the window's generation it is not tied to the
// clock, and it draws each number's region and gender as well as its
// serial digits. Raises Exception for a category on a national ID.
class SeededGenerator {
public:
    SeededGenerator(GenerationChoices choices, std::uint64_t seed);

    // The next number, in capitals and ASCII digits. In a unique run,
    // raises Exception once CountOfNumbers of them have been made.
    std::array<char, IdNumberLength> Next();

private:
    // A region and gender of a unique run, and how many of its serials
    // have been handed out. Its serials come in an order of its own, which
    // the seed and the pair choose.
    struct UniquePair {
        const RegionEntry* Region;
        int Gender;
        std::uint32_t Drawn;
        std::uint64_t Key;
    };

    std::uint32_t NextUniqueSerial(UniquePair& pair) const;

    GenerationChoices choices_;
    RandomSource random_;
    std::uint32_t firstSerial_;
    std::uint32_t serialCount_;
    std::vector<UniquePair> livePairs_; // a unique run's pairs that have serials left
    unsigned halfBits_ = 0;             // a unique run's serials are shuffled in 2 * halfBits_ bits
};

} // namespace idcard
