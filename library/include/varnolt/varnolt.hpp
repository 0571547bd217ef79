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

// --- business numbers, and what a text is -------------------------------------

enum class business_reason {
    none = VARNOLT_BUSINESS_REASON_NONE,
    wrong_length = VARNOLT_BUSINESS_REASON_WRONG_LENGTH,
    not_a_digit = VARNOLT_BUSINESS_REASON_NOT_A_DIGIT,
    wrong_check_sum = VARNOLT_BUSINESS_REASON_WRONG_CHECK_SUM,
};

enum class number_type {
    unknown = VARNOLT_TYPE_UNKNOWN,
    national_id = VARNOLT_TYPE_NATIONAL_ID,
    resident_certificate = VARNOLT_TYPE_RESIDENT_CERTIFICATE,
    legacy_resident_certificate = VARNOLT_TYPE_LEGACY_RESIDENT_CERTIFICATE,
    business_number = VARNOLT_TYPE_BUSINESS_NUMBER,
    citizen_digital_certificate = VARNOLT_TYPE_CITIZEN_DIGITAL_CERTIFICATE,
    mobile_barcode = VARNOLT_TYPE_MOBILE_BARCODE,
    donation_code = VARNOLT_TYPE_DONATION_CODE,
    mainland_residence_permit = VARNOLT_TYPE_MAINLAND_RESIDENCE_PERMIT,
    mainland_identity_card = VARNOLT_TYPE_MAINLAND_IDENTITY_CARD,
};

enum class check {
    no_check_digit = VARNOLT_CHECK_NO_CHECK_DIGIT,
    passes = VARNOLT_CHECK_PASSES,
    fails = VARNOLT_CHECK_FAILS,
};

// The rule varnolt_lines_set_type and varnolt_column_options::type check
// a list or a column by, as `varnolt-cli check --type`.
enum class check_type {
    id = VARNOLT_CHECK_TYPE_ID,
    business = VARNOLT_CHECK_TYPE_BUSINESS,
    by_shape = VARNOLT_CHECK_TYPE_AUTO, // each line by the type its shape tells
};

inline std::string_view code(business_reason value) noexcept
{
    return varnolt_business_reason_code(static_cast<int>(value));
}
inline std::string_view code(number_type value) noexcept { return varnolt_type_code(static_cast<int>(value)); }

// What the reading of a business number found; see varnolt_business_reading.
struct business_reading {
    bool valid = false;
    business_reason reason = business_reason::none;
    int position = 0;             // 1-based character of the first non-digit; 0 otherwise
    bool only_since_2023 = false; // valid, but refused by the rule before 1 April 2023
    std::string number;           // ASCII digits; empty unless valid

    explicit operator bool() const noexcept { return valid; }
};

inline bool is_valid_business(std::string_view text) noexcept
{
    return varnolt_is_valid_business(text.data(), text.size()) == 1;
}

inline business_reading read_business(std::string_view text)
{
    varnolt_business_reading c{};
    c.struct_size = sizeof c;
    detail::check(varnolt_read_business(text.data(), text.size(), &c));
    business_reading r;
    r.valid = c.valid == 1;
    r.reason = static_cast<business_reason>(c.reason);
    r.position = c.position;
    r.only_since_2023 = c.only_since_2023 == 1;
    r.number = c.number;
    return r;
}

struct business_options {
    bool unique = false;       // no number twice in one call
    bool old_rule_too = false; // only numbers the rule before 2023 takes too
    std::uint64_t seed = 0;
};

// count business numbers: the same numbers varnolt-cli generate --type ubn
// --seed prints for the same options.
inline std::vector<std::string> generate_business(const business_options& from, std::size_t count)
{
    varnolt_business_generation c{};
    c.struct_size = sizeof c;
    c.unique = from.unique ? 1 : 0;
    c.old_rule_too = from.old_rule_too ? 1 : 0;
    c.seed = from.seed;
    if (count > SIZE_MAX / VARNOLT_BUSINESS_NUMBER_SIZE)
        throw error(VARNOLT_BUFFER_TOO_SMALL);
    std::string buffer(count * VARNOLT_BUSINESS_NUMBER_SIZE, '\0');
    detail::check(varnolt_generate_business(&c, count, buffer.data(), buffer.size()));
    std::vector<std::string> numbers;
    numbers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        numbers.push_back(buffer.substr(i * VARNOLT_BUSINESS_NUMBER_SIZE, VARNOLT_BUSINESS_NUMBER_SIZE - 1));
    return numbers;
}

// One type a text may be; see varnolt_identity.
struct identity {
    number_type type = number_type::unknown;
    varnolt::check check = varnolt::check::no_check_digit;
    std::optional<char> expected_check; // IDs and mainland numbers
    bool only_since_2023 = false;
    bool leading_zero_lost = false;
};

// Every type a text has the shape of, most likely first; empty for none.
inline std::vector<identity> identify(std::string_view text)
{
    varnolt_identification c{};
    c.struct_size = sizeof c;
    detail::check(varnolt_identify(text.data(), text.size(), &c));
    std::vector<identity> found;
    for (std::size_t i = 0; i < c.count; ++i) {
        const varnolt_identity& t = c.types[i];
        identity one;
        one.type = static_cast<number_type>(t.type);
        one.check = static_cast<varnolt::check>(t.check);
        if (t.expected_check != '\0')
            one.expected_check = t.expected_check;
        one.only_since_2023 = t.only_since_2023 == 1;
        one.leading_zero_lost = t.leading_zero_lost == 1;
        found.push_back(one);
    }
    return found;
}

// A number found in a text by find; see varnolt_found.
struct found {
    std::size_t offset = 0;           // bytes before it
    std::size_t length = 0;           // its bytes
    std::size_t character_offset = 0; // characters before it
    bool valid = false;               // whether its check digit holds
    varnolt::kind kind = varnolt::kind::unknown;

    std::string_view in(std::string_view text) const { return text.substr(offset, length); }
};

// Every number-shaped word of a UTF-8 text, those whose check digit fails
// too unless valid_only.
inline std::vector<found> find(std::string_view text, bool valid_only = false)
{
    const int flags = valid_only ? VARNOLT_VALID_ONLY : 0;
    std::size_t count = 0;
    detail::check(varnolt_find(text.data(), text.size(), flags, nullptr, sizeof(varnolt_found), 0, &count));
    std::vector<varnolt_found> c(count);
    detail::check(varnolt_find(text.data(), text.size(), flags, c.data(), sizeof(varnolt_found), c.size(), &count));
    std::vector<found> numbers;
    numbers.reserve(c.size());
    for (const varnolt_found& f : c)
        numbers.push_back({f.offset, f.length, f.character_offset, f.valid == 1, static_cast<varnolt::kind>(f.kind)});
    return numbers;
}

// Which characters of a number mask leaves readable.
struct mask_rule {
    int keep_first = 6;
    int keep_last = 0;
    bool valid_only = false;
};

// The text with every number masked, A12345**** by default, and every
// other byte as it was.
inline std::string mask(std::string_view text, const mask_rule& rule = {})
{
    std::string out(text.size() + 1, '\0');
    detail::check(varnolt_mask(text.data(), text.size(), rule.keep_first, rule.keep_last,
                               rule.valid_only ? VARNOLT_VALID_ONLY : 0, out.data(), out.size()));
    out.pop_back();
    return out;
}

// The text with every number replaced by its pseudonym under the key (16,
// 24 or 32 bytes). flags: VARNOLT_VALID_ONLY, VARNOLT_KEEP_REGION and
// VARNOLT_REVERSE (turn pseudonyms back), or'ed together.
inline std::string pseudonymize(const std::vector<unsigned char>& key, std::string_view text, int flags = 0)
{
    std::string out(text.size() + 1, '\0');
    detail::check(varnolt_pseudonymize(key.data(), key.size(), text.data(), text.size(), flags, out.data(),
                                       out.size()));
    out.pop_back();
    return out;
}

} // namespace varnolt

#endif // VARNOLT_HPP
