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
    std::vector<const RegionEntry*> Regions; // never empty
    std::vector<int> Genders;                // 1 male, 2 female; never empty
    NumberKind Kind = NumberKind::NationalId; // or ResidentCertificate
};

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
