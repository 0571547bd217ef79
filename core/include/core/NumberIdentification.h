#pragma once

#include "core/ReadingNames.h"
#include "core/StrictReading.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace idcard {

// The numbers of Taiwanese forms, and the mainland numbers that people
// paste among them, as far as their shape tells them apart.
enum class NumberType {
    Unknown,
    NationalId,
    ResidentCertificate,       // since 2021
    LegacyResidentCertificate, // a letter A to D second
    BusinessNumber,            // 統一編號, eight digits
    CitizenDigitalCertificate, // two capitals and 14 digits
    MobileBarcode,             // an e-invoice carrier: '/' and seven of 0-9 A-Z . + -
    DonationCode,              // an e-invoice donation code: 3 to 7 digits
    MainlandResidencePermit,   // 18 characters, for residents of Hong Kong, Macao or Taiwan
    MainlandIdentityCard,      // 18 characters
};

enum class CheckVerdict {
    NoCheckDigit, // the type carries none, so the shape is all there is to tell
    Passes,
    Fails,
};

// One type a text may be.
struct NumberIdentity {
    NumberType Type = NumberType::Unknown;
    CheckVerdict Check = CheckVerdict::NoCheckDigit;
    // The check character the number should end with, where one character
    // settles it (IDs and mainland numbers); 0 otherwise.
    char ExpectedCheck = 0;
    // A business number valid only under the rule since 2023.
    bool OnlySince2023 = false;
    // A business number of seven digits whose leading 0 a spreadsheet
    // dropped: valid once it is put back.
    bool LeadingZeroLost = false;
};

// The types a text has the shape of, most likely first; empty when it has
// the shape of none. Blanks around the text are ignored, and full-width
// letters and digits count as ASCII ones, as in the ID reading; small
// letters stand for capitals only where the type's own readers take them
// (the ID's region letter and the mainland's X). A shape whose check fails
// is still that type: a reader learns what was meant and that it is wrong.
// Never raises.
std::vector<NumberIdentity> IdentifyNumber(std::string_view text);

// What reading a text as an ID tells of its type: when the reading is
// valid or only its check digit is wrong, the ID's identity, which is then
// the first that IdentifyNumber gives the text; nothing otherwise. A
// caller that has read the text as an ID already learns its likeliest
// type without reading it as every other type too.
std::optional<NumberIdentity> IdIdentityOf(const StrictReading& reading);

// The type a kind of ID number is; Unknown for Unknown.
NumberType TypeOf(NumberKind kind);

namespace detail {
inline constexpr std::array<ValueNames, 10> TypeNames{{
    {},
    {"national_id", "national ID"},
    {"resident_certificate", "resident certificate"},
    {"legacy_resident_certificate", "legacy resident certificate"},
    {"business_number", "business number"},
    {"citizen_digital_certificate", "citizen digital certificate number"},
    {"mobile_barcode", "e-invoice mobile barcode"},
    {"donation_code", "e-invoice donation code"},
    {"mainland_residence_permit", "mainland residence permit for Hong Kong, Macao and Taiwan residents"},
    {"mainland_identity_card", "mainland resident identity card"},
}};
static_assert(static_cast<std::size_t>(NumberType::MainlandIdentityCard) + 1 == TypeNames.size());
} // namespace detail

// The ID's types keep the codes of the ID reading's kinds.
constexpr const ValueNames& NamesOf(NumberType type)
{
    return detail::TypeNames[static_cast<std::size_t>(type)];
}

} // namespace idcard
