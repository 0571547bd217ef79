#include "core/Pseudonym.h"

#include "core/Ascii.h"
#include "core/Exceptions.h"
#include "core/Utf8.h"

#include <cmath>

namespace idcard {
namespace {

constexpr std::uint32_t RegionCount = 26;
// The permutation's strings are two numerals; its tweak is what the
// pseudonym keeps, three bytes.
constexpr std::size_t NumeralCount = 2;
constexpr std::size_t TweakLength = 3;
constexpr std::uint64_t SixDigits = 1000000;

// What of a number a pseudonym may change, apart from the region letter:
// the serial digits from FirstFree to the seventh, which together count
// up to Count. A resident certificate's third digit tells its category:
// 7, 8 and 9 are kept, and 0 to 6 stay within 0 to 6.
struct SerialPart {
    std::size_t FirstFree; // index among the serial digits, 0 to 6
    std::uint64_t Count;
    std::size_t Permutation;
};

constexpr SerialPart WholeSerial{0, 10 * SixDigits, 0};
constexpr SerialPart ForeignResidentSerial{0, 7 * SixDigits, 1};
constexpr SerialPart SerialAfterCategory{1, SixDigits, 2};
constexpr std::array<std::uint64_t, 3> SerialCounts{WholeSerial.Count, ForeignResidentSerial.Count,
                                                    SerialAfterCategory.Count};

SerialPart SerialPartOf(NumberKind kind, int thirdDigit)
{
    if (kind != NumberKind::ResidentCertificate)
        return WholeSerial;
    return thirdDigit >= 7 ? SerialAfterCategory : ForeignResidentSerial;
}

// FF1 takes strings of numerals, and a domain of any size is put into one
// of two numerals in the smallest radix whose square covers it; the few
// values past the domain are walked through again until they fall inside
// it (cycle walking), which keeps the permutation a permutation of the
// domain alone.
std::uint32_t RadixFor(std::uint64_t domain)
{
    auto radix = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(domain)));
    while (std::uint64_t{radix} * radix < domain)
        ++radix;
    while (radix > 1 && std::uint64_t{radix - 1} * (radix - 1) >= domain)
        --radix;
    return radix;
}

// The value's place under the permutation, or with restore its place
// before it, walking on until it falls inside the domain.
std::uint64_t Permute(const Ff1& permutation, std::uint64_t domain, std::uint32_t radix, std::uint64_t value,
                      std::span<const std::uint8_t> tweak, bool restore)
{
    do {
        std::array<std::uint32_t, NumeralCount> numerals{static_cast<std::uint32_t>(value / radix),
                                                         static_cast<std::uint32_t>(value % radix)};
        if (restore)
            permutation.Decrypt(numerals, tweak);
        else
            permutation.Encrypt(numerals, tweak);
        value = std::uint64_t{numerals[0]} * radix + numerals[1];
    } while (value >= domain);
    return value;
}

std::uint64_t DomainOf(std::uint64_t serialCount, bool keepRegion)
{
    return keepRegion ? serialCount : serialCount * RegionCount;
}

// One character of a number as found: its plain form and how it was written.
struct WrittenCharacter {
    char Plain; // a capital or an ASCII digit
    bool Small;
    bool FullWidth;
};

void AppendWritten(std::string& text, char plain, const WrittenCharacter& form)
{
    const char c = form.Small ? ToLowerAscii(plain) : plain;
    if (!form.FullWidth) {
        text += c;
        return;
    }
    const char32_t wide = 0xFF00 + static_cast<char32_t>(c - 0x20); // '!' to '~' map to U+FF01 to U+FF5E
    text += static_cast<char>(0xE0 | (wide >> 12));
    text += static_cast<char>(0x80 | ((wide >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (wide & 0x3F));
}

std::size_t Utf8Length(std::string_view text)
{
    std::size_t characters = 0;
    for (; !text.empty(); ++characters)
        text.remove_prefix(DecodeFirstCharacter(text).Length);
    return characters;
}

} // namespace

Pseudonymizer::Pseudonymizer(std::span<const std::uint8_t> key, const PseudonymRule& rule)
    : rule_(rule),
      permutations_{Ff1(key, RadixFor(DomainOf(SerialCounts[0], rule.KeepRegion))),
                    Ff1(key, RadixFor(DomainOf(SerialCounts[1], rule.KeepRegion))),
                    Ff1(key, RadixFor(DomainOf(SerialCounts[2], rule.KeepRegion)))},
      domains_{DomainOf(SerialCounts[0], rule.KeepRegion), DomainOf(SerialCounts[1], rule.KeepRegion),
               DomainOf(SerialCounts[2], rule.KeepRegion)},
      radixes_{RadixFor(domains_[0]), RadixFor(domains_[1]), RadixFor(domains_[2])}
{
    for (Ff1& permutation : permutations_)
        permutation.Prepare(NumeralCount, TweakLength);
}

std::string Pseudonymizer::Pseudonym(std::string_view number, const StrictReading& reading) const
{
    return Transform(number, reading, false);
}

std::string Pseudonymizer::Original(std::string_view pseudonym, const StrictReading& reading) const
{
    return Transform(pseudonym, reading, true);
}

std::string Pseudonymizer::PseudonymizeText(std::string_view text) const
{
    return ReplaceNumbers(text, rule_.ValidOnly,
                          [this](std::string& result, std::string_view number, const FoundNumber& found) {
                              result += Pseudonym(number, found.Reading);
                          });
}

std::string Pseudonymizer::RestoreText(std::string_view text) const
{
    return ReplaceNumbers(text, rule_.ValidOnly,
                          [this](std::string& result, std::string_view number, const FoundNumber& found) {
                              result += Original(number, found.Reading);
                          });
}

std::string Pseudonymizer::Transform(std::string_view number, const StrictReading& reading, bool restore) const
{
    if (!reading.ExpectedCheckDigit || Utf8Length(number) != IdNumberLength)
        throw Exception("a pseudonym is made of a found number alone");
    std::array<WrittenCharacter, IdNumberLength> written{};
    for (WrittenCharacter& character : written) {
        const Utf8Character decoded = DecodeFirstCharacter(number);
        const char folded = FoldedCharacter(decoded.CodePoint);
        character = {ToUpperAscii(folded), folded != ToUpperAscii(folded), decoded.Length > 1};
        number.remove_prefix(decoded.Length);
    }
    const auto digitAt = [&written](std::size_t i) { return written[i].Plain - '0'; };
    const int checkOffset = (digitAt(9) - *reading.ExpectedCheckDigit + 10) % 10;

    // The changeable part as one value: the region, then the serial digits.
    const SerialPart part = SerialPartOf(reading.Kind, digitAt(2));
    std::uint64_t value = 0;
    for (std::size_t i = 2 + part.FirstFree; i < 9; ++i)
        value = value * 10 + static_cast<std::uint64_t>(digitAt(i));
    if (!rule_.KeepRegion)
        value += static_cast<std::uint64_t>(written[0].Plain - 'A') * part.Count;

    // The tweak sets apart what the pseudonym keeps, so that each such
    // group of numbers has a permutation of its own.
    const std::array<std::uint8_t, TweakLength> tweak{
        static_cast<std::uint8_t>(written[1].Plain),
        static_cast<std::uint8_t>(part.FirstFree == 0 ? '-' : written[2].Plain),
        static_cast<std::uint8_t>(rule_.KeepRegion ? written[0].Plain : '-')};
    value = Permute(permutations_[part.Permutation], domains_[part.Permutation], radixes_[part.Permutation],
                    value, tweak, restore);

    std::array<char, IdNumberLength> plain{};
    for (std::size_t i = 0; i < IdNumberLength; ++i)
        plain[i] = written[i].Plain;
    if (!rule_.KeepRegion)
        plain[0] = static_cast<char>('A' + value / part.Count);
    std::uint64_t serial = value % part.Count;
    for (std::size_t i = 9; i-- > 2 + part.FirstFree;) {
        plain[i] = static_cast<char>('0' + serial % 10);
        serial /= 10;
    }
    plain[9] = '0';
    const StrictReading changed = ReadTrimmedIdNumberStrictly(std::string_view(plain.data(), plain.size()));
    plain[9] = static_cast<char>('0' + (*changed.ExpectedCheckDigit + checkOffset) % 10);

    std::string result;
    result.reserve(IdNumberLength * 3);
    for (std::size_t i = 0; i < IdNumberLength; ++i)
        AppendWritten(result, plain[i], written[i]);
    return result;
}

} // namespace idcard
