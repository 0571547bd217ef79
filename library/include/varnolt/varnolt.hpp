// varnolt.hpp: the C interface of varnolt.h, said in C++17. Header-only
// and inline, so it adds nothing to the library's binary interface.
//
//     if (varnolt::is_valid("A123456789")) ...
//     const varnolt::reading r = varnolt::read(line);  // r.reason, r.region_name, ...
//     for (const std::string& n : varnolt::generate({"A,F", varnolt::gender::female}, 20)) ...
//
// Where the C interface returns a status, this one throws varnolt::error.
#ifndef VARNOLT_HPP
#define VARNOLT_HPP

#include "varnolt/varnolt.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnolt {

enum class reason {
    none = VARNOLT_REASON_NONE,
    wrong_length = VARNOLT_REASON_WRONG_LENGTH,
    not_a_region_letter = VARNOLT_REASON_NOT_A_REGION_LETTER,
    second_character_not_allowed = VARNOLT_REASON_SECOND_CHARACTER_NOT_ALLOWED,
    not_a_digit = VARNOLT_REASON_NOT_A_DIGIT,
    wrong_check_digit = VARNOLT_REASON_WRONG_CHECK_DIGIT,
};

enum class kind {
    unknown = VARNOLT_KIND_UNKNOWN,
    national_id = VARNOLT_KIND_NATIONAL_ID,
    resident_certificate = VARNOLT_KIND_RESIDENT_CERTIFICATE,
    legacy_resident_certificate = VARNOLT_KIND_LEGACY_RESIDENT_CERTIFICATE,
};

enum class category {
    none = VARNOLT_CATEGORY_NONE,
    foreign_or_stateless = VARNOLT_CATEGORY_FOREIGN_OR_STATELESS,
    national_without_household_registration = VARNOLT_CATEGORY_NATIONAL_WITHOUT_HOUSEHOLD_REGISTRATION,
    hong_kong_or_macao = VARNOLT_CATEGORY_HONG_KONG_OR_MACAO,
    mainland_china = VARNOLT_CATEGORY_MAINLAND_CHINA,
};

enum class gender {
    unknown = VARNOLT_GENDER_UNKNOWN,
    male = VARNOLT_GENDER_MALE,
    female = VARNOLT_GENDER_FEMALE,
};

// The stable identifiers of the companion's JSON, such as
// "wrong_check_digit"; empty for none and unknown.
inline std::string_view code(reason value) noexcept { return varnolt_reason_code(static_cast<int>(value)); }
inline std::string_view code(kind value) noexcept { return varnolt_kind_code(static_cast<int>(value)); }
inline std::string_view code(category value) noexcept { return varnolt_category_code(static_cast<int>(value)); }
inline std::string_view code(gender value) noexcept { return varnolt_gender_code(static_cast<int>(value)); }

// A call the library refused, such as a region list it cannot read.
class error : public std::runtime_error {
public:
    explicit error(int status)
        : std::runtime_error(varnolt_status_message(status))
        , status_(status)
    {
    }

    int status() const noexcept { return status_; }
    // Such as "VARNOLT_BAD_OPTION".
    std::string_view name() const noexcept { return varnolt_status_name(status_); }

private:
    int status_;
};

namespace detail {
inline void check(int status)
{
    if (status != VARNOLT_OK)
        throw error(status);
}
} // namespace detail

// What a strict reading found; see varnolt_reading.
struct reading {
    bool valid = false;
    varnolt::reason reason = varnolt::reason::none;
    int position = 0; // 1-based character of the fault; 0 for none or a wrong length
    varnolt::kind kind = varnolt::kind::unknown;
    varnolt::category category = varnolt::category::none;
    varnolt::gender gender = varnolt::gender::unknown;
    std::optional<int> expected_check_digit;
    std::optional<char> region_letter;
    std::string region_name; // UTF-8, such as "台北市"; empty when not known
    std::string number;      // the plain form; empty unless valid

    explicit operator bool() const noexcept { return valid; }
};

// Whether a text is a valid number: blanks around it, small letters and
// full-width forms are accepted.
inline bool is_valid(std::string_view text) noexcept
{
    return varnolt_is_valid(text.data(), text.size()) == 1;
}

inline reading read(std::string_view text)
{
    varnolt_reading c = VARNOLT_READING_INIT;
    detail::check(varnolt_read(text.data(), text.size(), &c));
    reading r;
    r.valid = c.valid == 1;
    r.reason = static_cast<varnolt::reason>(c.reason);
    r.position = c.position;
    r.kind = static_cast<varnolt::kind>(c.kind);
    r.category = static_cast<varnolt::category>(c.category);
    r.gender = static_cast<varnolt::gender>(c.gender);
    if (c.expected_check_digit >= 0)
        r.expected_check_digit = c.expected_check_digit;
    if (c.region_letter != '\0')
        r.region_letter = c.region_letter;
    r.region_name = c.region_name;
    r.number = c.number;
    return r;
}

// The first nine characters of a number with their check digit after
// them; throws error for a text that is no such prefix.
inline std::string complete(std::string_view prefix)
{
    char number[VARNOLT_NUMBER_SIZE];
    detail::check(varnolt_complete(prefix.data(), prefix.size(), number));
    return number;
}

// What generation draws from, as varnolt-cli generate takes it.
struct options {
    std::string regions;                  // "A,F", "af" or "any"; empty for all 26
    varnolt::gender gender = varnolt::gender::unknown; // unknown for either
    varnolt::kind kind = varnolt::kind::national_id;   // or resident_certificate
    std::uint64_t seed = 0;
    varnolt::category category = varnolt::category::none; // for resident certificates; none for any
    bool unique = false;                                   // never the same number twice in one call
};

// count numbers into out, each a std::string: the same numbers
// varnolt-cli generate --seed prints for the same options.
namespace detail {
// The options as the C interface takes them, refused before anything is
// made for them: a bad option must not cost an allocation of count numbers.
inline varnolt_generation checked(const options& from)
{
    varnolt_generation c = VARNOLT_GENERATION_INIT;
    c.regions = from.regions.c_str();
    c.gender = static_cast<int>(from.gender);
    c.kind = static_cast<int>(from.kind);
    c.seed = from.seed;
    c.category = static_cast<int>(from.category);
    c.unique = from.unique ? 1 : 0;
    check(varnolt_generate(&c, 0, nullptr, 0));
    return c;
}
} // namespace detail

template <typename OutputIterator>
OutputIterator generate(const options& from, std::size_t count, OutputIterator out)
{
    const varnolt_generation c = detail::checked(from);
    if (count > SIZE_MAX / VARNOLT_NUMBER_SIZE)
        throw error(VARNOLT_BUFFER_TOO_SMALL);
    std::string buffer(count * VARNOLT_NUMBER_SIZE, '\0');
    detail::check(varnolt_generate(&c, count, buffer.data(), buffer.size()));
    for (std::size_t i = 0; i < count; ++i)
        *out++ = buffer.substr(i * VARNOLT_NUMBER_SIZE, VARNOLT_NUMBER_SIZE - 1);
    return out;
}

inline std::vector<std::string> generate(const options& from, std::size_t count)
{
    detail::checked(from);
    std::vector<std::string> numbers;
    numbers.reserve(count);
    generate(from, count, std::back_inserter(numbers));
    return numbers;
}

// The library's version, such as "1.51".
inline std::string_view version() noexcept
{
    return varnolt_version();
}

} // namespace varnolt

#endif // VARNOLT_HPP
