#pragma once

#include "core/StrictReading.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace idcard {

// What each value of a strict reading is called: a stable code for
// programs (the companion's JSON and CSV, the library's interface) and a
// text for people. Codes are part of what other programs read, so they
// never change once published. An empty name stands for "none" and is
// written as null or an empty field.
struct ValueNames {
    std::string_view Code;
    std::string_view Text;
};

namespace detail {

// Indexed by the enumeration's value; the static_asserts tie each table to
// its enumeration, and the tables are what count its values.
inline constexpr auto KindNames = std::to_array<ValueNames>({
    {},
    {"national_id", "national ID"},
    {"resident_certificate", "resident certificate"},
    {"legacy_resident_certificate", "legacy resident certificate"},
});
static_assert(static_cast<std::size_t>(NumberKind::LegacyResidentCertificate) + 1 == KindNames.size());

inline constexpr auto CategoryNames = std::to_array<ValueNames>({
    {},
    {"foreign_or_stateless", "foreign or stateless"},
    {"national_without_household_registration", "national without household registration"},
    {"hong_kong_or_macao", "Hong Kong or Macao"},
    {"mainland_china", "mainland China"},
});
static_assert(static_cast<std::size_t>(ResidentCategory::MainlandChina) + 1 == CategoryNames.size());

inline constexpr auto GenderNames = std::to_array<ValueNames>({
    {},
    {"male", "male"},
    {"female", "female"},
});
static_assert(static_cast<std::size_t>(HolderGender::Female) + 1 == GenderNames.size());

// A report writes the position of a faulty character, or the expected
// check digit, after the text of its reason.
inline constexpr auto ReasonNames = std::to_array<ValueNames>({
    {},
    {"wrong_length", "wrong length, not 10 characters"},
    {"not_a_region_letter", "first character is not a region letter"},
    {"second_character_not_allowed", "second character is not 1, 2, 8, 9 or A to D"},
    {"not_a_digit", "not a digit at position"},
    {"wrong_check_digit", "wrong check digit, expected"},
});
static_assert(static_cast<std::size_t>(InvalidReason::WrongCheckDigit) + 1 == ReasonNames.size());

constexpr const auto& TableOf(NumberKind) { return KindNames; }
constexpr const auto& TableOf(ResidentCategory) { return CategoryNames; }
constexpr const auto& TableOf(HolderGender) { return GenderNames; }
constexpr const auto& TableOf(InvalidReason) { return ReasonNames; }

} // namespace detail

// How many values the enumeration has, "none" included: the size of an
// array indexed by it.
template <typename Enum>
inline constexpr std::size_t ValueCount = detail::TableOf(Enum{}).size();

constexpr const ValueNames& NamesOf(NumberKind kind)
{
    return detail::KindNames[static_cast<std::size_t>(kind)];
}

constexpr const ValueNames& NamesOf(ResidentCategory category)
{
    return detail::CategoryNames[static_cast<std::size_t>(category)];
}

constexpr const ValueNames& NamesOf(HolderGender gender)
{
    return detail::GenderNames[static_cast<std::size_t>(gender)];
}

constexpr const ValueNames& NamesOf(InvalidReason reason)
{
    return detail::ReasonNames[static_cast<std::size_t>(reason)];
}

} // namespace idcard
