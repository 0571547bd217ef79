#include "core/NumberIdentification.h"

#include "core/Ascii.h"
#include "core/BusinessNumber.h"
#include "core/StrictReading.h"
#include "core/Utf8.h"

#include <algorithm>
#include <string>

namespace idcard {
namespace {

// The mainland's 18-character numbers end with an ISO 7064 MOD 11-2 check
// character: the weights are 2^(17 - i) mod 11, and the sum's remainder
// modulo 11 picks the character.
constexpr std::size_t MainlandLength = 18;
constexpr std::array<int, MainlandLength - 1> MainlandWeights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr std::string_view MainlandCheckByRemainder = "10X98765432";

// The area codes that the residence permits of Hong Kong, Macao and Taiwan
// residents carry in place of a mainland region.
constexpr std::array<std::string_view, 3> ResidencePermitAreas{"810000", "820000", "830000"};

constexpr std::size_t CertificateLetters = 2;
constexpr std::size_t CertificateDigits = 14;
constexpr std::size_t BarcodeLength = 8;
constexpr std::string_view BarcodeSymbols = ".+-";
constexpr std::size_t ShortestDonationCode = 3;
constexpr std::size_t LongestDonationCode = 7;

bool IsCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsDecimalDigit);
}

// The text with each character folded to what it counts as, so that a
// length or a place counts characters.
std::string FoldedText(std::string_view text)
{
    std::string folded;
    while (!text.empty()) {
        const Utf8Character character = DecodeFirstCharacter(text);
        folded += FoldNumberCharacter(character.CodePoint);
        text.remove_prefix(character.Length);
    }
    return folded;
}

void IdentifyAsId(std::string_view trimmed, std::vector<NumberIdentity>& found)
{
    if (const std::optional<NumberIdentity> identity = IdIdentityOf(ReadTrimmedIdNumberStrictly(trimmed)))
        found.push_back(*identity);
}

void IdentifyAsBusinessNumber(std::string_view trimmed, std::vector<NumberIdentity>& found)
{
    const BusinessNumberReading reading = ReadBusinessNumber(trimmed);
    if (!reading.IsValid() && reading.Reason != BusinessNumberFault::WrongCheckSum)
        return;
    NumberIdentity identity;
    identity.Type = NumberType::BusinessNumber;
    identity.Check = reading.IsValid() ? CheckVerdict::Passes : CheckVerdict::Fails;
    identity.OnlySince2023 = reading.OnlySince2023;
    found.push_back(identity);
}

// A spreadsheet that takes a column for numbers drops a business number's
// leading 0, and seven digits are then a donation code's shape too; only a
// number that is valid with its 0 back is worth the guess.
void IdentifyAsShortBusinessNumber(std::string_view folded, std::vector<NumberIdentity>& found)
{
    if (folded.size() != BusinessNumberLength - 1 || !AllDigits(folded))
        return;
    std::string restored(1, '0');
    restored += folded;
    const BusinessNumberReading reading = ReadBusinessNumber(restored);
    if (!reading.IsValid())
        return;
    NumberIdentity identity;
    identity.Type = NumberType::BusinessNumber;
    identity.Check = CheckVerdict::Passes;
    identity.OnlySince2023 = reading.OnlySince2023;
    identity.LeadingZeroLost = true;
    found.push_back(identity);
}

void IdentifyAsMainland(std::string_view folded, std::vector<NumberIdentity>& found)
{
    if (folded.size() != MainlandLength || !AllDigits(folded.substr(0, MainlandLength - 1)))
        return;
    const char last = ToUpperAscii(folded.back());
    if (!IsDecimalDigit(last) && last != 'X')
        return;
    int sum = 0;
    for (std::size_t i = 0; i < MainlandWeights.size(); ++i)
        sum += MainlandWeights[i] * (folded[i] - '0');
    NumberIdentity identity;
    const bool permit = std::find(ResidencePermitAreas.begin(), ResidencePermitAreas.end(), folded.substr(0, 6))
        != ResidencePermitAreas.end();
    identity.Type = permit ? NumberType::MainlandResidencePermit : NumberType::MainlandIdentityCard;
    identity.ExpectedCheck = MainlandCheckByRemainder[static_cast<std::size_t>(sum % 11)];
    identity.Check = last == identity.ExpectedCheck ? CheckVerdict::Passes : CheckVerdict::Fails;
    found.push_back(identity);
}

// The shapes that carry no check digit.
NumberType UncheckedTypeOf(std::string_view folded)
{
    if (folded.size() == CertificateLetters + CertificateDigits
        && std::all_of(folded.begin(), folded.begin() + CertificateLetters, IsCapital)
        && AllDigits(folded.substr(CertificateLetters)))
        return NumberType::CitizenDigitalCertificate;
    const auto isBarcodeCharacter = [](char c) {
        return IsDecimalDigit(c) || IsCapital(c) || BarcodeSymbols.find(c) != std::string_view::npos;
    };
    if (folded.size() == BarcodeLength && folded.front() == '/'
        && std::all_of(folded.begin() + 1, folded.end(), isBarcodeCharacter))
        return NumberType::MobileBarcode;
    if (folded.size() >= ShortestDonationCode && folded.size() <= LongestDonationCode && AllDigits(folded))
        return NumberType::DonationCode;
    return NumberType::Unknown;
}

} // namespace

std::optional<NumberIdentity> IdIdentityOf(const StrictReading& reading)
{
    if (!reading.IsValid() && reading.Reason != InvalidReason::WrongCheckDigit)
        return std::nullopt;
    NumberIdentity identity;
    identity.Type = TypeOf(reading.Kind);
    identity.Check = reading.IsValid() ? CheckVerdict::Passes : CheckVerdict::Fails;
    identity.ExpectedCheck = static_cast<char>('0' + *reading.ExpectedCheckDigit);
    return identity;
}

NumberType TypeOf(NumberKind kind)
{
    switch (kind) {
    case NumberKind::NationalId: return NumberType::NationalId;
    case NumberKind::ResidentCertificate: return NumberType::ResidentCertificate;
    case NumberKind::LegacyResidentCertificate: return NumberType::LegacyResidentCertificate;
    case NumberKind::Unknown: break;
    }
    return NumberType::Unknown;
}

std::vector<NumberIdentity> IdentifyNumber(std::string_view text)
{
    const std::string_view trimmed = TrimSurroundingBlanks(text);
    std::vector<NumberIdentity> found;
    IdentifyAsId(trimmed, found);
    IdentifyAsBusinessNumber(trimmed, found);
    // No other shape is longer than the mainland's 18 characters, each of
    // which takes four bytes at most.
    if (trimmed.size() > MainlandLength * 4)
        return found;
    const std::string folded = FoldedText(trimmed);
    IdentifyAsMainland(folded, found);
    if (const NumberType type = UncheckedTypeOf(folded); type != NumberType::Unknown)
        found.push_back({type, CheckVerdict::NoCheckDigit});
    IdentifyAsShortBusinessNumber(folded, found);
    return found;
}

} // namespace idcard
