#include "core/StrictReading.h"

#include "core/Ascii.h"
#include "core/IdNumber.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace idcard {
namespace {

constexpr std::size_t DigitsStart = 2; // the serial digits, then the check digit
constexpr std::size_t DigitCount = 8;
static_assert(DigitsStart + DigitCount == IdNumberLength);

// What the second character tells, and the value it adds to the check sum
// in the place weighted 8.
struct SecondCharacter {
    NumberKind Kind;
    HolderGender Gender;
    int WeightedValue;
};

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsSurroundingBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSurroundingBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whether eight characters are all ASCII digits, tested in one go: nearly
// every number of a long list is well formed, and one test costs less than
// a branch for each digit. For a digit both "byte - '0'" and "'9' - byte"
// lie between 0 and 9; for any other byte one of them has its top bit set.
// A borrow between bytes can only start at a byte that is not a digit, and
// the first such byte is caught before any borrow reaches it.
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

// The serial digits of a number whose digits have been checked. Spelt out
// rather than looped, so that they go straight into the check sum.
SerialDigits SerialOf(std::string_view number)
{
    const auto digit = [number](std::size_t i) { return DigitAt(number, DigitsStart + i); };
    return {digit(0), digit(1), digit(2), digit(3), digit(4), digit(5), digit(6)};
}

// The region of every character, small letters counting as capitals, or
// nullptr; indexed by the character itself, so that reading the first
// character is a single look-up.
constexpr std::array<const RegionEntry*, 256> RegionsByCharacter = [] {
    std::array<const RegionEntry*, 256> table{};
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        table[static_cast<unsigned char>(letter)] = FindRegionByLetter(letter);
        table[static_cast<unsigned char>(ToLowerAscii(letter))] = FindRegionByLetter(letter);
    }
    return table;
}();

// Every character allowed second, indexed by the character itself. The
// older resident certificates put a letter where the gender digit stands,
// A and C for men, B and D for women; their check sum takes the units digit
// of that letter's region code in the gender digit's place.
constexpr std::array<std::optional<SecondCharacter>, 256> SecondCharacters = [] {
    std::array<std::optional<SecondCharacter>, 256> table{};
    table['1'] = SecondCharacter{NumberKind::NationalId, HolderGender::Male, 1};
    table['2'] = SecondCharacter{NumberKind::NationalId, HolderGender::Female, 2};
    table['8'] = SecondCharacter{NumberKind::ResidentCertificate, HolderGender::Male, 8};
    table['9'] = SecondCharacter{NumberKind::ResidentCertificate, HolderGender::Female, 9};
    for (char letter : {'A', 'B', 'C', 'D'}) {
        const HolderGender gender = (letter == 'A' || letter == 'C') ? HolderGender::Male : HolderGender::Female;
        const SecondCharacter legacy{NumberKind::LegacyResidentCertificate, gender,
                                     FindRegionByLetter(letter)->Units};
        table[static_cast<unsigned char>(letter)] = legacy;
        table[static_cast<unsigned char>(ToLowerAscii(letter))] = legacy;
    }
    return table;
}();

ResidentCategory CategoryOf(int thirdDigit)
{
    switch (thirdDigit) {
    case 7: return ResidentCategory::NationalWithoutHouseholdRegistration;
    case 8: return ResidentCategory::HongKongOrMacao;
    case 9: return ResidentCategory::MainlandChina;
    default: return ResidentCategory::ForeignOrStateless;
    }
}

void Fail(StrictReading& result, InvalidReason reason, int position)
{
    result.Reason = reason;
    result.Position = position;
}

// Reads a trimmed number into result, left to right, and stops at the
// first fault.
void ReadNumber(std::string_view number, StrictReading& result)
{
    if (number.size() != IdNumberLength)
        return Fail(result, InvalidReason::WrongLength, 0);

    result.Region = RegionsByCharacter[static_cast<unsigned char>(number[0])];
    if (result.Region == nullptr)
        return Fail(result, InvalidReason::NotARegionLetter, 1);

    const std::optional<SecondCharacter>& second = SecondCharacters[static_cast<unsigned char>(number[1])];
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
}

} // namespace

StrictReading ReadIdNumberStrictly(std::string_view text)
{
    return ReadTrimmedIdNumberStrictly(TrimBlanks(text));
}

StrictReading ReadTrimmedIdNumberStrictly(std::string_view trimmed)
{
    StrictReading result;
    ReadNumber(trimmed, result);
    return result;
}

} // namespace idcard
