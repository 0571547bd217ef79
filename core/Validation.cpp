#include "core/Validation.h"

#include "core/IdNumber.h"

#include <array>

namespace idcard {
namespace {

constexpr std::size_t NumberLength = 10;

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

char UpperCaseAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
        table[static_cast<unsigned char>(letter - 'A' + 'a')] = legacy;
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

void Fail(ValidationResult& result, InvalidReason reason, int position)
{
    result.Reason = reason;
    result.Position = position;
}

// Reads a trimmed number into result, left to right, and stops at the
// first fault.
void ReadNumber(std::string_view number, ValidationResult& result)
{
    if (number.size() != NumberLength)
        return Fail(result, InvalidReason::WrongLength, 0);

    result.Region = FindRegionByLetter(UpperCaseAscii(number[0]));
    if (result.Region == nullptr)
        return Fail(result, InvalidReason::NotARegionLetter, 1);

    const std::optional<SecondCharacter>& second = SecondCharacters[static_cast<unsigned char>(number[1])];
    if (!second)
        return Fail(result, InvalidReason::SecondCharacterNotAllowed, 2);
    result.Kind = second->Kind;
    result.Gender = second->Gender;

    SerialDigits serial;
    for (std::size_t i = 0; i < serial.size(); ++i) {
        const char c = number[2 + i];
        if (!IsDecimalDigit(c))
            return Fail(result, InvalidReason::NotADigit, static_cast<int>(i) + 3);
        serial[i] = c - '0';
    }
    const char check = number[9];
    if (!IsDecimalDigit(check))
        return Fail(result, InvalidReason::NotADigit, 10);
    if (result.Kind == NumberKind::ResidentCertificate)
        result.Category = CategoryOf(serial[0]);

    const int expected =
        ComputeCheckDigit(result.Region->Tens, result.Region->Units, second->WeightedValue, serial);
    result.ExpectedCheckDigit = expected;
    if (check - '0' != expected)
        return Fail(result, InvalidReason::WrongCheckDigit, 10);
}

} // namespace

ValidationResult ValidateIdNumber(std::string_view text)
{
    ValidationResult result;
    ReadNumber(TrimBlanks(text), result);
    return result;
}

} // namespace idcard
