#include "core/StrictReading.h"

#include "core/Ascii.h"
#include "core/IdNumber.h"
#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace idcard {
namespace {

constexpr std::size_t DigitsStart = 2; // the serial digits, then the check digit
constexpr std::size_t DigitCount = 8;
static_assert(DigitsStart + DigitCount == IdNumberLength);

// What the second character tells, the value it adds to the check sum in
// the place weighted 8, and how the plain form writes it.
struct SecondCharacter {
    NumberKind Kind;
    HolderGender Gender;
    int WeightedValue;
    char Plain;
};

bool IsAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

// The length of the blank that starts or ends the text, or 0. An ASCII
// byte is a blank of its own or no blank: the wide blanks start and end
// beyond ASCII.
std::size_t LeadingBlankLength(std::string_view text)
{
    if (IsAscii(text.front()))
        return IsSurroundingBlank(text.front()) ? 1 : 0;
    for (std::string_view blank : WideBlanks) {
        if (text.starts_with(blank))
            return blank.size();
    }
    return 0;
}

std::size_t TrailingBlankLength(std::string_view text)
{
    if (IsAscii(text.back()))
        return IsSurroundingBlank(text.back()) ? 1 : 0;
    for (std::string_view blank : WideBlanks) {
        if (text.ends_with(blank))
            return blank.size();
    }
    return 0;
}

// Whether eight characters are all ASCII digits, tested in one go: nearly
// every number of a long list is well formed, and one test costs less than
// a branch for each digit. For a digit both "byte - '0'" and "'9' - byte"
// lie between 0 and 9; for any other byte one of them has its top bit set.
// A borrow between bytes can only start at a byte that is not a digit, and
// the first such byte is caught before any borrow reaches it.
// Gain: BM_ReadIdNumberStrictly/Valid, 136 instructions a call, 166 with a loop over the bytes (callgrind): 18%.
bool AreEightDigits(const char* text)
{
    static_assert(DigitCount == sizeof(std::uint64_t));
    constexpr std::uint64_t Zeros = 0x3030303030303030; // '0' in every byte
    constexpr std::uint64_t Nines = 0x3939393939393939; // '9' in every byte
    constexpr std::uint64_t TopBits = 0x8080808080808080;
    std::uint64_t bytes;
    std::memcpy(&bytes, text, sizeof bytes);
    return (((bytes - Zeros) | (Nines - bytes)) & TopBits) == 0;
}

// 1-based place of the first character that is not a digit in a number
// whose last eight characters are not all digits.
int FirstNonDigitPosition(std::string_view number)
{
    std::size_t i = DigitsStart;
    while (IsDecimalDigit(number[i]))
        ++i;
    return static_cast<int>(i) + 1;
}

int DigitAt(std::string_view number, std::size_t index)
{
    return number[index] - '0';
}

// The serial digits of a number whose digits have been checked.
SerialDigits SerialOf(std::string_view number)
{
    SerialDigits serial{};
    for (std::size_t i = 0; i < serial.size(); ++i)
        serial[i] = DigitAt(number, DigitsStart + i);
    return serial;
}

// What the second character tells, or nothing when it may not stand there.
// The older resident certificates put a letter where the gender digit
// stands, A and C for men, B and D for women; their check sum takes the
// units digit of that letter's region code in the gender digit's place.
std::optional<SecondCharacter> ReadSecondCharacter(char c)
{
    const char letter = ToUpperAscii(c);
    switch (letter) {
    case '1': return SecondCharacter{NumberKind::NationalId, HolderGender::Male, 1, '1'};
    case '2': return SecondCharacter{NumberKind::NationalId, HolderGender::Female, 2, '2'};
    case '8': return SecondCharacter{NumberKind::ResidentCertificate, HolderGender::Male, 8, '8'};
    case '9': return SecondCharacter{NumberKind::ResidentCertificate, HolderGender::Female, 9, '9'};
    case 'A':
    case 'C':
        return SecondCharacter{NumberKind::LegacyResidentCertificate, HolderGender::Male,
                               FindRegionByLetter(letter)->Units, letter};
    case 'B':
    case 'D':
        return SecondCharacter{NumberKind::LegacyResidentCertificate, HolderGender::Female,
                               FindRegionByLetter(letter)->Units, letter};
    default: return std::nullopt;
    }
}

ResidentCategory CategoryOf(int thirdDigit)
{
    switch (thirdDigit) {
    case 7: return ResidentCategory::NationalWithoutHouseholdRegistration;
    case 8: return ResidentCategory::HongKongOrMacao;
    case 9: return ResidentCategory::MainlandChina;
    default: return ResidentCategory::ForeignOrStateless;
    }
}

// What a character of a number counts as: itself when it is ASCII, the
// ASCII form of a full-width letter or digit, and for anything else a byte
// that is no letter, digit or blank, so that it fails where it stands.
constexpr char OtherCharacter = '\x80';

// Whether a text of ten bytes is all ASCII, so that each byte is a
// character: two overlapping words of eight bytes, tested for a top bit.
// Gain: BM_ReadIdNumberStrictly/Valid, 136 instructions a call, 157 with a loop over the bytes (callgrind): 13%.
bool IsTenAsciiBytes(std::string_view text)
{
    static_assert(IdNumberLength >= 8 && IdNumberLength <= 16);
    constexpr std::uint64_t TopBits = 0x8080808080808080;
    std::uint64_t first;
    std::uint64_t last;
    std::memcpy(&first, text.data(), sizeof first);
    std::memcpy(&last, text.data() + IdNumberLength - sizeof last, sizeof last);
    return ((first | last) & TopBits) == 0;
}

void Fail(StrictReading& result, InvalidReason reason, int position)
{
    result.Reason = reason;
    result.Position = position;
}

// Reads ten bytes that stand for ten characters into result, left to
// right, and stops at the first fault.
void ReadAsciiNumber(std::string_view number, StrictReading& result)
{
    result.Region = FindRegionByLetter(ToUpperAscii(number[0]));
    if (result.Region == nullptr)
        return Fail(result, InvalidReason::NotARegionLetter, 1);

    const std::optional<SecondCharacter> second = ReadSecondCharacter(number[1]);
    if (!second)
        return Fail(result, InvalidReason::SecondCharacterNotAllowed, 2);
    result.Kind = second->Kind;
    result.Gender = second->Gender;

    if (!AreEightDigits(number.data() + DigitsStart))
        return Fail(result, InvalidReason::NotADigit, FirstNonDigitPosition(number));
    if (result.Kind == NumberKind::ResidentCertificate)
        result.Category = CategoryOf(DigitAt(number, DigitsStart));

    const int expected =
        ComputeCheckDigit(result.Region->Tens, result.Region->Units, second->WeightedValue, SerialOf(number));
    result.ExpectedCheckDigit = expected;
    if (DigitAt(number, IdNumberLength - 1) != expected)
        return Fail(result, InvalidReason::WrongCheckDigit, 10);
    result.Plain[0] = result.Region->Letter;
    result.Plain[1] = second->Plain;
    std::copy_n(number.begin() + DigitsStart, DigitCount, result.Plain.begin() + DigitsStart);
}

// Folds a trimmed text of any characters into the ten bytes they count as,
// so that reading them as an ASCII number counts positions in characters.
// False when the text is not ten characters long.
bool FoldCharacters(std::string_view text, std::array<char, IdNumberLength>& folded)
{
    std::size_t count = 0;
    while (!text.empty()) {
        if (count == IdNumberLength)
            return false;
        const Utf8Character character = DecodeFirstCharacter(text);
        folded[count++] = FoldedCharacter(character.CodePoint);
        text.remove_prefix(character.Length);
    }
    return count == IdNumberLength;
}

} // namespace

char FoldedCharacter(char32_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    if (c >= 0xFF10 && c <= 0xFF19)
        return static_cast<char>('0' + (c - 0xFF10));
    if (c >= 0xFF21 && c <= 0xFF3A)
        return static_cast<char>('A' + (c - 0xFF21));
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char>('a' + (c - 0xFF41));
    return OtherCharacter;
}

std::string_view detail::TrimBlanks(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t blank = LeadingBlankLength(text);
        if (blank == 0)
            break;
        text.remove_prefix(blank);
    }
    while (!text.empty()) {
        const std::size_t blank = TrailingBlankLength(text);
        if (blank == 0)
            break;
        text.remove_suffix(blank);
    }
    return text;
}

StrictReading ReadIdNumberStrictly(std::string_view text)
{
    return ReadTrimmedIdNumberStrictly(TrimSurroundingBlanks(text));
}

StrictReading ReadTrimmedIdNumberStrictly(std::string_view trimmed)
{
    // Nearly every line of a list is ten ASCII bytes, read where they lie.
    // Gain: BM_ReadIdNumberStrictly/Valid, 136 instructions a call, 246 when every text is folded (callgrind): 45%.
    StrictReading result;
    std::array<char, IdNumberLength> folded;
    const bool asIs = trimmed.size() == IdNumberLength && IsTenAsciiBytes(trimmed);
    if (!asIs && !FoldCharacters(trimmed, folded)) {
        Fail(result, InvalidReason::WrongLength, 0);
        return result;
    }
    ReadAsciiNumber(asIs ? trimmed : std::string_view(folded.data(), folded.size()), result);
    return result;
}

char FoldNumberCharacter(char32_t c)
{
    return FoldedCharacter(c);
}

} // namespace idcard
