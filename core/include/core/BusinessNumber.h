#pragma once

#include "core/RandomSource.h"
#include "core/ReadingNames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace idcard {

// A company's Unified Business Number (統一編號): eight digits whose
// weighted digit sum is checked. Since 1 April 2023 the sum must be a
// multiple of 5; before, of 10. Numbers that passed the old rule pass the
// new one, so a reader accepts both and says which a number needs.
inline constexpr std::size_t BusinessNumberLength = 8;

// The first fault of a text, reading from left to right.
enum class BusinessNumberFault {
    None,
    WrongLength,   // not exactly eight characters after trimming
    NotADigit,
    WrongCheckSum, // no sum is a multiple of 5
};

struct BusinessNumberReading {
    BusinessNumberFault Reason = BusinessNumberFault::None;
    int Position = 0; // 1-based place of the first non-digit; 0 otherwise
    // Valid, but an old system that still asks for a multiple of 10
    // refuses it.
    bool OnlySince2023 = false;
    std::array<char, BusinessNumberLength> Plain{}; // ASCII digits, once valid

    bool IsValid() const { return Reason == BusinessNumberFault::None; }

    std::string_view PlainNumber() const
    {
        return IsValid() ? std::string_view(Plain.data(), Plain.size()) : std::string_view();
    }
};

// Reads a text as a business number, with the leniency of the ID reading:
// blanks around it are ignored and full-width digits count as ASCII ones;
// other digits are no digits. Positions count characters. Never raises.
BusinessNumberReading ReadBusinessNumber(std::string_view text);

namespace detail {
inline constexpr std::array<ValueNames, 4> BusinessFaultNames{{
    {},
    {"wrong_length", "wrong length, not 8 digits"},
    {"not_a_digit", "not a digit at position "},
    {"wrong_check_sum", "wrong check sum, not a multiple of 5"},
}};
static_assert(static_cast<std::size_t>(BusinessNumberFault::WrongCheckSum) + 1 == BusinessFaultNames.size());
} // namespace detail

// How many faults there are, "none" included: the size of an array
// indexed by them.
inline constexpr std::size_t BusinessFaultCount = detail::BusinessFaultNames.size();

// The codes share the ID reading's where the fault is the same one.
constexpr const ValueNames& NamesOf(BusinessNumberFault fault)
{
    return detail::BusinessFaultNames[static_cast<std::size_t>(fault)];
}

struct BusinessGenerationChoices {
    // No number twice in one run.
    bool Unique = false;
    // Only numbers that the rule before 2023 accepts too, for testing the
    // systems that were never told of the change.
    bool OldRuleToo = false;
};

// How many different numbers the choices allow: the most a unique run can
// make.
std::uint64_t CountOfBusinessNumbers(const BusinessGenerationChoices& choices);

// Valid business numbers from a 64-bit seed, for test data: the same
// choices and seed give the same numbers on every platform. Every valid
// number is equally likely.
class BusinessNumberGenerator {
public:
    BusinessNumberGenerator(BusinessGenerationChoices choices, std::uint64_t seed);

    // The next number in ASCII digits. In a unique run, raises Exception
    // once CountOfBusinessNumbers of them have been made.
    std::array<char, BusinessNumberLength> Next();

private:
    BusinessGenerationChoices choices_;
    RandomSource random_;
    std::uint64_t uniqueKey_ = 0;
    std::uint32_t made_ = 0; // by a unique run, and its place in the shuffle
};

} // namespace idcard
