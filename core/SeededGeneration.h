#pragma once

#include "core/RandomSource.h"
#include "core/RegionTable.h"
#include "core/StrictReading.h"

#include <array>
#include <cstdint>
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
