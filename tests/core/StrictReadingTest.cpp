/*
 * Pins the strict reader of identity numbers, which decodes region, kind, category, gender and
 * check digit, or names the first fault and its place. Two tables drive most of it, one of valid
 * numbers and one of faulty ones, and both are used again to compare the entry point for trimmed
 * text with the full one. The remaining tests cover what is still decoded before a fault, each
 * region letter, each byte value in each digit place, wide blanks and the plain form of a number.
 */
#include "core/IdNumber.h"
#include "core/RegionTable.h"
#include "core/StrictReading.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace idcard;

namespace {

// The check digits below were worked out by hand from the weights, not by
// the code under test.
struct ValidCase : testsupport::NamedCase {
    std::string text;
    char letter;
    NumberKind kind;
    // None for national and legacy numbers, whose kinds carry no category digit.
    ResidentCategory category;
    HolderGender gender;
    // Worked example for A123456789: A has the code 10, so the digits are 1 0 1 2 3 4 5 6 7 8 with
    // weights 1 9 8 7 6 5 4 3 2 1. The sum is 121, and the check digit brings it up to the next
    // multiple of 10, hence 9. For the legacy FB00000006, F is 15 and B counts as 1: 1 + 45 + 8 =
    // 54, hence 6.
    int checkDigit;
};

const ValidCase validCases[] = {
    {"NationalMale", "A123456789", 'A', NumberKind::NationalId, ResidentCategory::None, HolderGender::Male, 9},
    {"NationalFemaleCodeThirtyFour", "I200000005", 'I', NumberKind::NationalId, ResidentCategory::None,
     HolderGender::Female, 5},
    {"NationalCheckDigitZero", "A100000010", 'A', NumberKind::NationalId, ResidentCategory::None,
     HolderGender::Male, 0},
    {"NationalOutOfOrderCode", "W123456789", 'W', NumberKind::NationalId, ResidentCategory::None,
     HolderGender::Male, 9},
    {"SmallLetter", "x211111113", 'X', NumberKind::NationalId, ResidentCategory::None, HolderGender::Female, 3},
    {"SurroundingBlanks", " \t A123456789 \r\n", 'A', NumberKind::NationalId, ResidentCategory::None,
     HolderGender::Male, 9},
    {"ResidentForeignMale", "A800000014", 'A', NumberKind::ResidentCertificate,
     ResidentCategory::ForeignOrStateless, HolderGender::Male, 4},
    {"ResidentForeignSixIsStillForeign", "Z865432104", 'Z', NumberKind::ResidentCertificate,
     ResidentCategory::ForeignOrStateless, HolderGender::Male, 4},
    {"ResidentWithoutHouseholdRegistration", "B970000009", 'B', NumberKind::ResidentCertificate,
     ResidentCategory::NationalWithoutHouseholdRegistration, HolderGender::Female, 9},
    {"ResidentHongKongOrMacao", "K881234562", 'K', NumberKind::ResidentCertificate,
     ResidentCategory::HongKongOrMacao, HolderGender::Male, 2},
    {"ResidentMainland", "O998765434", 'O', NumberKind::ResidentCertificate, ResidentCategory::MainlandChina,
     HolderGender::Female, 4},
    {"ResidentForeignZero", "Y900000006", 'Y', NumberKind::ResidentCertificate,
     ResidentCategory::ForeignOrStateless, HolderGender::Female, 6},
    // Legacy: the second letter's code units digit (A 0, B 1, C 2, D 3)
    // stands where the gender digit would.
    {"LegacyA", "AA12345675", 'A', NumberKind::LegacyResidentCertificate, ResidentCategory::None,
     HolderGender::Male, 5},
    {"LegacyB", "FB00000006", 'F', NumberKind::LegacyResidentCertificate, ResidentCategory::None,
     HolderGender::Female, 6},
    {"LegacyC", "TC98765433", 'T', NumberKind::LegacyResidentCertificate, ResidentCategory::None,
     HolderGender::Male, 3},
    {"LegacyD", "YD13579134", 'Y', NumberKind::LegacyResidentCertificate, ResidentCategory::None,
     HolderGender::Female, 4},
    {"LegacySmallLetters", "zc02468022", 'Z', NumberKind::LegacyResidentCertificate, ResidentCategory::None,
     HolderGender::Male, 2},
    // A Chinese input method in full-width mode types these forms.
    {"FullWidthLetter", "Ａ123456789", 'A', NumberKind::NationalId, ResidentCategory::None, HolderGender::Male, 9},
    {"FullWidthDigit", "A１23456789", 'A', NumberKind::NationalId, ResidentCategory::None, HolderGender::Male, 9},
    {"FullWidthThroughout", "Ｂ９７００００００９", 'B', NumberKind::ResidentCertificate,
     ResidentCategory::NationalWithoutHouseholdRegistration, HolderGender::Female, 9},
    {"FullWidthSmallLetters", "ｚｃ02468022", 'Z', NumberKind::LegacyResidentCertificate, ResidentCategory::None,
     HolderGender::Male, 2},
};

struct InvalidCase : testsupport::NamedCase {
    std::string text;
    InvalidReason reason;
    // Counted from 1 in characters, not bytes, so a full-width character moves it on by one. It is
    // 0 for a wrong length, where no single character is at fault.
    int position;
    // Present only when a wrong check digit is the sole fault; with an earlier fault there is
    // nothing to compute it from.
    std::optional<int> expectedCheckDigit;
};

// Faults are looked for in a fixed order: length, first letter, second character, digits, check
// digit. Length is in characters: 台1234567 has ten bytes but only eight characters and is refused
// for its length. Texts with a NUL inside are built with an explicit size, as they would otherwise
// end at the NUL, and literals are split after an escape so that it does not take in the digits
// behind it.
const InvalidCase invalidCases[] = {
    {"Empty", "", InvalidReason::WrongLength, 0, std::nullopt},
    {"BlanksOnly", " \t\r ", InvalidReason::WrongLength, 0, std::nullopt},
    {"NineCharacters", "A12345678", InvalidReason::WrongLength, 0, std::nullopt},
    {"ElevenCharacters", "A1234567890", InvalidReason::WrongLength, 0, std::nullopt},
    {"BlankInside", "A 123456789", InvalidReason::WrongLength, 0, std::nullopt},
    {"NineCharactersOfTwelveBytes", "Ａ12345678", InvalidReason::WrongLength, 0, std::nullopt},
    {"ElevenFullWidthCharacters", "Ａ１２３４５６７８９０", InvalidReason::WrongLength, 0, std::nullopt},
    {"TenBytesOfEightCharacters", "台1234567", InvalidReason::WrongLength, 0, std::nullopt},
    {"VeryLong", std::string(100000, '7'), InvalidReason::WrongLength, 0, std::nullopt},
    {"DigitFirst", "1123456789", InvalidReason::NotARegionLetter, 1, std::nullopt},
    {"ChineseFirst", "台123456789", InvalidReason::NotARegionLetter, 1, std::nullopt},
    {"BrokenUtf8First", "\xFF" "123456789", InvalidReason::NotARegionLetter, 1, std::nullopt},
    {"NulFirst", std::string("\0" "123456789", 10), InvalidReason::NotARegionLetter, 1, std::nullopt},
    {"GenderZero", "A023456789", InvalidReason::SecondCharacterNotAllowed, 2, std::nullopt},
    {"GenderThree", "A323456789", InvalidReason::SecondCharacterNotAllowed, 2, std::nullopt},
    {"GenderSeven", "A723456789", InvalidReason::SecondCharacterNotAllowed, 2, std::nullopt},
    {"LetterAfterD", "AE23456789", InvalidReason::SecondCharacterNotAllowed, 2, std::nullopt},
    {"BlankSecond", "A 23456789", InvalidReason::SecondCharacterNotAllowed, 2, std::nullopt},
    {"LetterThird", "A1x3456789", InvalidReason::NotADigit, 3, std::nullopt},
    {"BlankSixth", "A1234 6789", InvalidReason::NotADigit, 6, std::nullopt},
    {"LetterForCheckDigit", "A12345678X", InvalidReason::NotADigit, 10, std::nullopt},
    {"ArabicIndicDigit", "A1\u06623456789", InvalidReason::NotADigit, 3, std::nullopt},
    {"PositionCountsCharactersNotBytes", "Ａ１２３４台６７８９", InvalidReason::NotADigit, 6, std::nullopt},
    {"BrokenUtf8AmongDigits", "Ａ12\xFF" "456789", InvalidReason::NotADigit, 4, std::nullopt},
    {"IdeographicSpaceInside", "A\u300023456789", InvalidReason::SecondCharacterNotAllowed, 2, std::nullopt},
    {"FullWidthLetterAfterD", "Aｅ23456789", InvalidReason::SecondCharacterNotAllowed, 2, std::nullopt},
    {"FullWidthWrongCheckDigit", "Ａ１２３４５６７８８", InvalidReason::WrongCheckDigit, 10, 9},
    {"NulForCheckDigit", std::string("A12345678\0", 10), InvalidReason::NotADigit, 10, std::nullopt},
    {"NationalWrongCheckDigit", "A123456788", InvalidReason::WrongCheckDigit, 10, 9},
    {"ResidentWrongCheckDigit", "A800000015", InvalidReason::WrongCheckDigit, 10, 4},
    {"LegacyWrongCheckDigit", "AA12345678", InvalidReason::WrongCheckDigit, 10, 5},
};

class ValidNumber : public testing::TestWithParam<ValidCase> {};
class InvalidNumber : public testing::TestWithParam<InvalidCase> {};

} // namespace

TEST_P(ValidNumber, IsDecodedWhole)
{
    const ValidCase& c = GetParam();
    const StrictReading result = ReadIdNumberStrictly(c.text);
    EXPECT_TRUE(result.IsValid());
    EXPECT_EQ(result.Reason, InvalidReason::None);
    EXPECT_EQ(result.Position, 0);
    // Has to be an ASSERT, because the next check dereferences the pointer.
    ASSERT_NE(result.Region, nullptr);
    EXPECT_EQ(result.Region->Letter, c.letter);
    EXPECT_EQ(result.Kind, c.kind);
    EXPECT_EQ(result.Category, c.category);
    EXPECT_EQ(result.Gender, c.gender);
    // A valid number reports its check digit too, not only one that got it wrong.
    EXPECT_EQ(result.ExpectedCheckDigit, c.checkDigit);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ValidNumber, testing::ValuesIn(validCases), testsupport::CaseName);

TEST_P(InvalidNumber, GivesTheFirstFault)
{
    const InvalidCase& c = GetParam();
    const StrictReading result = ReadIdNumberStrictly(c.text);
    EXPECT_FALSE(result.IsValid());
    EXPECT_EQ(result.Reason, c.reason);
    EXPECT_EQ(result.Position, c.position);
    EXPECT_EQ(result.ExpectedCheckDigit, c.expectedCheckDigit);
}

INSTANTIATE_TEST_SUITE_P(Reasons, InvalidNumber, testing::ValuesIn(invalidCases), testsupport::CaseName);

// What was read before the fault is still reported, so a reader learns
// the region of a number whose digits are wrong.
TEST(StrictReading, DecodesWhatComesBeforeTheFault)
{
    // The length is judged before anything is decoded, so even the leading A yields no region.
    const StrictReading wrongLength = ReadIdNumberStrictly("A1234");
    EXPECT_EQ(wrongLength.Region, nullptr);
    EXPECT_EQ(wrongLength.Kind, NumberKind::Unknown);
    EXPECT_EQ(wrongLength.Gender, HolderGender::Unknown);

    const StrictReading badSecond = ReadIdNumberStrictly("Q523456789");
    ASSERT_NE(badSecond.Region, nullptr);
    EXPECT_EQ(badSecond.Region->Letter, 'Q');
    EXPECT_EQ(badSecond.Kind, NumberKind::Unknown);

    const StrictReading badDigit = ReadIdNumberStrictly("B9123x5678");
    ASSERT_NE(badDigit.Region, nullptr);
    EXPECT_EQ(badDigit.Region->Letter, 'B');
    EXPECT_EQ(badDigit.Kind, NumberKind::ResidentCertificate);
    EXPECT_EQ(badDigit.Gender, HolderGender::Female);
    // The third digit, 1, is readable here, yet no category is given: a bad character among the
    // digits withholds it, although kind and gender are already known.
    EXPECT_EQ(badDigit.Category, ResidentCategory::None);

    // With only the check digit wrong, everything else is decoded, the category included.
    const StrictReading wrongCheck = ReadIdNumberStrictly("K881234561");
    EXPECT_EQ(wrongCheck.Category, ResidentCategory::HongKongOrMacao);
    EXPECT_EQ(wrongCheck.Gender, HolderGender::Male);
}

// Every region letter, in both cases, finds its own table entry; the
// digits come from the check-digit rule the window uses too.
TEST(StrictReading, EveryRegionLetterIsDecoded)
{
    const SerialDigits serial{3, 1, 4, 1, 5, 9, 2};
    for (const RegionEntry& region : RegionTable) {
        // For A, code 10, the sum is 1 + 0 + 2 * 8 + 86 = 103, so the check digit is 7 and the
        // number A231415927.
        const int check = ComputeCheckDigit(region.Tens, region.Units, 2, serial);
        std::string number = ComposeIdNumber(region.Letter, 2, serial, check);
        // The capital form must be tried first, because the small pass changes the number in
        // place. The check digit holds for both, as case does not alter the letter's code.
        for (bool small : {false, true}) {
            if (small)
                number[0] = static_cast<char>(number[0] - 'A' + 'a');
            const StrictReading result = ReadIdNumberStrictly(number);
            EXPECT_TRUE(result.IsValid()) << number;
            // Compares addresses, so the reading must point into RegionTable itself and not at a
            // copy.
            EXPECT_EQ(result.Region, &region) << number;
        }
    }
}

// The digits are tested eight at a time; every byte value in every digit
// place must still be told apart from a digit, and its place named.
TEST(StrictReading, EveryNonDigitByteInEveryDigitPlaceIsFound)
{
    const std::string valid = "A123456789";
    for (std::size_t place = 2; place < valid.size(); ++place) {
        // An int can reach 256 and end the loop; an 8-bit counter would wrap round to 0 and never
        // stop.
        for (int byte = 0; byte < 256; ++byte) {
            std::string number = valid;
            number[place] = static_cast<char>(byte);
            // The entry point without trimming is needed here: a blank in the last place would
            // otherwise be cut off, leaving nine characters and a wrong length instead of a
            // non-digit.
            const StrictReading result = ReadTrimmedIdNumberStrictly(number);
            if (byte >= '0' && byte <= '9') {
                // Another digit usually spoils the check digit, so validity cannot be expected,
                // only that no digit is taken for something else.
                EXPECT_NE(result.Reason, InvalidReason::NotADigit) << place << ' ' << byte;
            } else {
                EXPECT_EQ(result.Reason, InvalidReason::NotADigit) << place << ' ' << byte;
                // The place is an index from 0 and Position counts from 1: a bad byte at index 2
                // is reported as 3.
                EXPECT_EQ(result.Position, static_cast<int>(place) + 1) << place << ' ' << byte;
            }
        }
    }
}

// Text already trimmed gives the same verdict by either entry point.
TEST(StrictReading, TrimmedEntryAgreesWithTheFullOne)
{
    for (const ValidCase& c : validCases) {
        std::string_view trimmed = c.text;
        // For a text of blanks alone find_first_not_of returns npos, which min turns into the full
        // length. In the same case npos + 1 below wraps to 0, which asks for the removal of
        // whatever is left.
        trimmed.remove_prefix(std::min(trimmed.find_first_not_of(" \t\r\n"), trimmed.size()));
        trimmed.remove_suffix(trimmed.size() - (trimmed.find_last_not_of(" \t\r\n") + 1));
        EXPECT_TRUE(ReadTrimmedIdNumberStrictly(trimmed).IsValid()) << c.name;
    }
    for (const InvalidCase& c : invalidCases) {
        // Leaves out texts with an ASCII blank anywhere, since this entry point expects trimmed
        // text. The empty text contains none and is still compared.
        if (c.text.find_first_of(" \t\r\n\v\f") != std::string::npos)
            continue;
        EXPECT_EQ(ReadTrimmedIdNumberStrictly(c.text).Reason, c.reason) << c.name;
    }
}

// The blanks a Chinese input method types count as blanks around a number,
// but not inside it; the number itself is reported in its plain form.
TEST(StrictReading, WideBlanksSurroundANumberLikeAsciiOnes)
{
    for (const char* text : {"\u3000A123456789", "A123456789\u3000\u3000", "\u00A0 \u3000A123456789\t\u00A0"}) {
        const StrictReading result = ReadIdNumberStrictly(text);
        EXPECT_TRUE(result.IsValid()) << text;
        EXPECT_EQ(result.PlainNumber(), "A123456789") << text;
    }
    // The wide blank between x and y has to stay: trimming works from the two ends and stops at
    // the first character that is not a blank.
    EXPECT_EQ(TrimSurroundingBlanks("\u3000 \u00A0x\u3000y\u00A0\r"), "x\u3000y");
    EXPECT_EQ(TrimSurroundingBlanks("\u3000\u00A0 "), "");
    // A lone first byte of either blank is no blank.
    EXPECT_EQ(ReadIdNumberStrictly("\xE3\x80" "A123456789").Reason, InvalidReason::WrongLength);
}

TEST(StrictReading, PlainNumberIsCapitalsAndAsciiDigitsOfAValidNumberOnly)
{
    EXPECT_EQ(ReadIdNumberStrictly("a123456789").PlainNumber(), "A123456789");
    EXPECT_EQ(ReadIdNumberStrictly(" ｚｃ０２４６８０２２ ").PlainNumber(), "ZC02468022");
    EXPECT_EQ(ReadIdNumberStrictly("fb00000006").PlainNumber(), "FB00000006");
    // An invalid number has an empty plain form, whether its check digit or its length is wrong,
    // so a caller cannot take it for a usable number.
    EXPECT_EQ(ReadIdNumberStrictly("A123456788").PlainNumber(), "");
    EXPECT_EQ(ReadIdNumberStrictly("Ａ12345678").PlainNumber(), "");
}
