// The C interface as a program in another language meets it: through the
// shared library, field by field and status by status. The rules
// themselves are tested in core_tests; here what counts is that each
// value crosses the boundary intact and every misuse gets its status.

#include "varnolt/varnolt.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The header's initializers, as a user's code spells them: this file is
// compiled with their warnings made errors.
varnolt_reading FreshReading()
{
    varnolt_reading reading = VARNOLT_READING_INIT;
    return reading;
}

// Category and unique keep the values of the initializer; tests that need others set them
// afterwards. Only the pointer to the regions is stored, so the text must outlive the options, as
// the literals and the tables here do.
varnolt_generation Options(const char* regions, int gender, int kind, std::uint64_t seed)
{
    varnolt_generation options = VARNOLT_GENERATION_INIT;
    options.regions = regions;
    options.gender = gender;
    options.kind = kind;
    options.seed = seed;
    return options;
}

std::vector<std::string> Generate(const varnolt_generation& options, std::size_t count)
{
    // Each number takes a slot of VARNOLT_NUMBER_SIZE bytes, ten characters and a NUL, so number i
    // starts at i times that size. The buffer is filled with x beforehand so that a NUL the
    // library failed to write is not supplied by chance from zeroed memory.
    std::vector<char> buffer(count * VARNOLT_NUMBER_SIZE, 'x');
    EXPECT_EQ(varnolt_generate(&options, count, buffer.data(), buffer.size()), VARNOLT_OK);
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < count; ++i)
        numbers.emplace_back(&buffer[i * VARNOLT_NUMBER_SIZE]); // each ends in its NUL
    return numbers;
}

// --- reading ---------------------------------------------------------------

struct ReadCase : testsupport::NamedCase {
    // A std::string and not a char pointer, because one row has a NUL inside the text and the
    // length must count it.
    std::string text;
    int valid;
    int reason;
    // Counts characters from 1, and is 0 where the fault lies in no one character. A full-width
    // digit counts as one, so in A12345６7X9 the X is at 9.
    int position;
    int kind;
    int category;
    int gender;
    // -1 where no check digit was worked out, since 0 is a proper check digit.
    int expectedCheckDigit;
    char regionLetter;
    const char* regionName;
    // The plain spelling with capital letters and ASCII digits, for valid numbers only; an invalid
    // text gives an empty one.
    const char* number;
};

// Every field of the reading, for each kind of number and each fault.
const ReadCase readCases[] = {
    {"ValidNational", "A123456789", 1, VARNOLT_REASON_NONE, 0, VARNOLT_KIND_NATIONAL_ID, VARNOLT_CATEGORY_NONE,
     VARNOLT_GENDER_MALE, 9, 'A', "台北市", "A123456789"},
    {"FullWidthSmallAndBlanksAroundComeOutPlain", "\xE3\x80\x80 ｆ１０３４１３００５\t", 1, VARNOLT_REASON_NONE, 0,
     VARNOLT_KIND_NATIONAL_ID, VARNOLT_CATEGORY_NONE, VARNOLT_GENDER_MALE, 5, 'F', "台北縣", "F103413005"},
    {"ResidentCertificateWithCategory", "B970000009", 1, VARNOLT_REASON_NONE, 0, VARNOLT_KIND_RESIDENT_CERTIFICATE,
     VARNOLT_CATEGORY_NATIONAL_WITHOUT_HOUSEHOLD_REGISTRATION, VARNOLT_GENDER_FEMALE, 9, 'B', "台中市", "B970000009"},
    {"LegacyResidentCertificate", "FD12345676", 1, VARNOLT_REASON_NONE, 0,
     VARNOLT_KIND_LEGACY_RESIDENT_CERTIFICATE, VARNOLT_CATEGORY_NONE, VARNOLT_GENDER_FEMALE, 6, 'F', "台北縣",
     "FD12345676"},
    {"WrongCheckDigitSaysTheRightOne", "A123456788", 0, VARNOLT_REASON_WRONG_CHECK_DIGIT, 10,
     VARNOLT_KIND_NATIONAL_ID, VARNOLT_CATEGORY_NONE, VARNOLT_GENDER_MALE, 9, 'A', "台北市", ""},
    {"WrongLengthHasNoPosition", "A12345", 0, VARNOLT_REASON_WRONG_LENGTH, 0, VARNOLT_KIND_UNKNOWN,
     VARNOLT_CATEGORY_NONE, VARNOLT_GENDER_UNKNOWN, -1, '\0', "", ""},
    {"NotARegionLetter", "1123456789", 0, VARNOLT_REASON_NOT_A_REGION_LETTER, 1, VARNOLT_KIND_UNKNOWN,
     VARNOLT_CATEGORY_NONE, VARNOLT_GENDER_UNKNOWN, -1, '\0', "", ""},
    {"SecondCharacterNotAllowedKeepsTheRegion", "A323456789", 0, VARNOLT_REASON_SECOND_CHARACTER_NOT_ALLOWED, 2,
     VARNOLT_KIND_UNKNOWN, VARNOLT_CATEGORY_NONE, VARNOLT_GENDER_UNKNOWN, -1, 'A', "台北市", ""},
    {"NotADigitCountsCharactersNotBytes", "A12345６7X9", 0, VARNOLT_REASON_NOT_A_DIGIT, 9, VARNOLT_KIND_NATIONAL_ID,
     VARNOLT_CATEGORY_NONE, VARNOLT_GENDER_MALE, -1, 'A', "台北市", ""},
    {"EmbeddedNulIsACharacterLikeAnyOther", std::string("A1234\0" "6789", 10), 0, VARNOLT_REASON_NOT_A_DIGIT, 6,
     VARNOLT_KIND_NATIONAL_ID, VARNOLT_CATEGORY_NONE, VARNOLT_GENDER_MALE, -1, 'A', "台北市", ""},
    {"BrokenUtf8IsACharacterOfItsOwn", "A12345678\xFF", 0, VARNOLT_REASON_NOT_A_DIGIT, 10, VARNOLT_KIND_NATIONAL_ID,
     VARNOLT_CATEGORY_NONE, VARNOLT_GENDER_MALE, -1, 'A', "台北市", ""},
    {"EmptyText", "", 0, VARNOLT_REASON_WRONG_LENGTH, 0, VARNOLT_KIND_UNKNOWN, VARNOLT_CATEGORY_NONE,
     VARNOLT_GENDER_UNKNOWN, -1, '\0', "", ""},
};

class Read : public testing::TestWithParam<ReadCase> {};

TEST_P(Read, FillsEveryFieldAndAgreesWithIsValid)
{
    const ReadCase& c = GetParam();
    varnolt_reading reading = FreshReading();
    ASSERT_EQ(varnolt_read(c.text.data(), c.text.size(), &reading), VARNOLT_OK);
    EXPECT_EQ(reading.valid, c.valid);
    EXPECT_EQ(reading.reason, c.reason);
    EXPECT_EQ(reading.position, c.position);
    EXPECT_EQ(reading.kind, c.kind);
    EXPECT_EQ(reading.category, c.category);
    EXPECT_EQ(reading.gender, c.gender);
    EXPECT_EQ(reading.expected_check_digit, c.expectedCheckDigit);
    EXPECT_EQ(reading.region_letter, c.regionLetter);
    EXPECT_STREQ(reading.region_name, c.regionName);
    EXPECT_STREQ(reading.number, c.number);
    EXPECT_EQ(varnolt_is_valid(c.text.data(), c.text.size()), c.valid);
}

INSTANTIATE_TEST_SUITE_P(CInterface, Read, testing::ValuesIn(readCases), testsupport::CaseName);

TEST(CInterfaceRead, EveryRegionNameFitsItsField)
{
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // The second character 1 suits a national ID of each region, and varnolt_complete adds the
        // check digit, so each letter gives a number that can be read without writing 26 of them
        // down.
        const std::string prefix = std::string(1, letter) + "12345678";
        char number[VARNOLT_NUMBER_SIZE];
        ASSERT_EQ(varnolt_complete(prefix.data(), prefix.size(), number), VARNOLT_OK) << letter;
        varnolt_reading reading = FreshReading();
        ASSERT_EQ(varnolt_read(number, std::strlen(number), &reading), VARNOLT_OK);
        // Three Chinese characters, nine bytes in UTF-8, never cut short.
        EXPECT_EQ(std::strlen(reading.region_name), 9u) << letter;
    }
}

// One wrong argument to a row. The output is a flag and not a pointer because the reading exists
// only once the test runs.
struct MisuseCase : testsupport::NamedCase {
    const char* text;
    std::size_t length;
    std::size_t structSize;
    bool nullOutput;
    int status;
};

// A valid number, so that a row whose text and length are good still gets the verdict 1 from
// varnolt_is_valid.
const char someText[] = "A123456789";

// The lengths far beyond the ten characters of the text must be refused before a byte is read.
// PTRDIFF_MAX + 1 is the first length past the largest distance between two pointers, so the limit
// is tested there and not at SIZE_MAX alone.
const MisuseCase readMisuses[] = {
    {"NullTextWithALength", nullptr, 10, sizeof(varnolt_reading), false, VARNOLT_NULL_TEXT},
    {"NullOutput", someText, 10, sizeof(varnolt_reading), true, VARNOLT_NULL_OUTPUT},
    {"StructSizeNotSet", someText, 10, 0, false, VARNOLT_BAD_STRUCT_SIZE},
    {"StructSizeOfAnOlderSmallerStruct", someText, 10, sizeof(varnolt_reading) - 1, false, VARNOLT_BAD_STRUCT_SIZE},
    {"LengthOfSizeMax", someText, SIZE_MAX, sizeof(varnolt_reading), false, VARNOLT_TEXT_TOO_LONG},
    {"LengthPastPtrdiffMax", someText, static_cast<std::size_t>(PTRDIFF_MAX) + 1, sizeof(varnolt_reading), false,
     VARNOLT_TEXT_TOO_LONG},
};

class ReadMisuse : public testing::TestWithParam<MisuseCase> {};

TEST_P(ReadMisuse, GetsItsStatusAndLeavesTheReadingAlone)
{
    const MisuseCase& c = GetParam();
    varnolt_reading reading{};
    reading.struct_size = c.structSize;
    // An invented reason that no reading gives, so that a write to the field shows.
    reading.reason = 12345;
    EXPECT_EQ(varnolt_read(c.text, c.length, c.nullOutput ? nullptr : &reading), c.status);
    EXPECT_EQ(reading.reason, 12345);
    // The verdict alone has no status: whatever cannot be read is no number.
    EXPECT_EQ(varnolt_is_valid(c.text, c.length), c.status == VARNOLT_NULL_TEXT || c.status == VARNOLT_TEXT_TOO_LONG
                                                        ? 0
                                                        : 1);
}

INSTANTIATE_TEST_SUITE_P(CInterface, ReadMisuse, testing::ValuesIn(readMisuses), testsupport::CaseName);

TEST(CInterfaceRead, NullTextOfLengthZeroIsAnEmptyText)
{
    varnolt_reading reading = FreshReading();
    // A null pointer is refused only together with a length; with zero it reads as an empty text
    // and gives the same reason as the EmptyText row.
    EXPECT_EQ(varnolt_read(nullptr, 0, &reading), VARNOLT_OK);
    EXPECT_EQ(reading.reason, VARNOLT_REASON_WRONG_LENGTH);
    EXPECT_EQ(varnolt_is_valid(nullptr, 0), 0);
}

TEST(CInterfaceRead, ALargerStructFromANewerHeaderIsFilledAsFarAsThisVersionKnows)
{
    // The array behind the reading plays the fields of a later header. struct_size covers both, so
    // the library is told of more room than it has fields for and must leave the rest as it was.
    struct {
        varnolt_reading known;
        char later[32];
    } bigger{};
    std::memset(bigger.later, '?', sizeof bigger.later);
    bigger.known.struct_size = sizeof bigger;
    ASSERT_EQ(varnolt_read("A123456789", 10, &bigger.known), VARNOLT_OK);
    EXPECT_EQ(bigger.known.valid, 1);
    EXPECT_EQ(std::string(bigger.later, sizeof bigger.later), std::string(sizeof bigger.later, '?'));
}

// --- completing a prefix ---------------------------------------------------

struct CompleteCase : testsupport::NamedCase {
    std::string prefix;
    int status;
    const char* number;
};

// In A10000001 the letter adds 1, the first digit 1*8 and the last 1*1, which makes 10, so the
// check digit is 0 and not 10. In FD1234567 the F adds 46, the D counts as the digit 3 and adds
// 24, and the digits add 84; the sum 154 calls for 6.
const CompleteCase completeCases[] = {
    {"National", "A12345678", VARNOLT_OK, "A123456789"},
    {"CheckDigitZero", "A10000001", VARNOLT_OK, "A100000010"},
    {"Legacy", "fd1234567", VARNOLT_OK, "FD12345676"},
    {"TypedLeniently", " Ａ１２３４５６７８\xE3\x80\x80", VARNOLT_OK, "A123456789"},
    {"ResidentCertificate", "B97000000", VARNOLT_OK, "B970000009"},
    {"TooShort", "A1234567", VARNOLT_NOT_A_PREFIX, ""},
    {"AWholeNumberIsNoPrefix", "A123456789", VARNOLT_NOT_A_PREFIX, ""},
    {"SecondCharacterNotAllowed", "A32345678", VARNOLT_NOT_A_PREFIX, ""},
    {"NotADigit", "A1234567X", VARNOLT_NOT_A_PREFIX, ""},
    {"BrokenUtf8", "A1234567\xC3", VARNOLT_NOT_A_PREFIX, ""},
};

class Complete : public testing::TestWithParam<CompleteCase> {};

TEST_P(Complete, WritesTheNumberOrNothing)
{
    const CompleteCase& c = GetParam();
    // The mark fits the buffer with its NUL, so the comparison below shows both that a failed call
    // wrote nothing and that a good one ended its text.
    char number[VARNOLT_NUMBER_SIZE] = "untouched";
    EXPECT_EQ(varnolt_complete(c.prefix.data(), c.prefix.size(), number), c.status);
    EXPECT_STREQ(number, c.status == VARNOLT_OK ? c.number : "untouched");
    if (c.status == VARNOLT_OK) {
        EXPECT_EQ(varnolt_is_valid(number, std::strlen(number)), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(CInterface, Complete, testing::ValuesIn(completeCases), testsupport::CaseName);

TEST(CInterfaceComplete, MisusesGetTheirStatus)
{
    char number[VARNOLT_NUMBER_SIZE];
    EXPECT_EQ(varnolt_complete("A12345678", 9, nullptr), VARNOLT_NULL_OUTPUT);
    EXPECT_EQ(varnolt_complete(nullptr, 9, number), VARNOLT_NULL_TEXT);
    EXPECT_EQ(varnolt_complete("A12345678", SIZE_MAX, number), VARNOLT_TEXT_TOO_LONG);
    // Null with length zero is an empty text, which is too short to be a prefix, so it gets that
    // status and not VARNOLT_NULL_TEXT.
    EXPECT_EQ(varnolt_complete(nullptr, 0, number), VARNOLT_NOT_A_PREFIX);
}

// --- generation ------------------------------------------------------------

struct GoldenCase : testsupport::NamedCase {
    // A list of letters parted by commas, in either case. Null, an empty text and "any" each leave
    // the choice of region open.
    const char* regions;
    int gender;
    int kind;
    std::uint64_t seed;
    std::vector<std::string> numbers;
    // This field and the next come last and have defaults, so that rows with no category and no
    // unique run can end early.
    int category = VARNOLT_CATEGORY_NONE;
    int unique = 0;
};

// What varnolt-cli generate --seed printed for the same options. The same
// list must come out on every platform and word size the library is built
// for, so it is written down, not computed.
const GoldenCase goldenCases[] = {
    {"AllRegionsEitherGender", nullptr, VARNOLT_GENDER_UNKNOWN, VARNOLT_KIND_NATIONAL_ID, 42,
     {"F103413005", "D213473595", "H109186714", "Y129099625", "E145019668"}},
    {"SeedZero", "", VARNOLT_GENDER_UNKNOWN, VARNOLT_KIND_NATIONAL_ID, 0,
     {"U236395249", "N164910196", "F174912679", "H192012978", "M108587970"}},
    {"LargestSeedResidentCertificates", "any", VARNOLT_GENDER_UNKNOWN, VARNOLT_KIND_RESIDENT_CERTIFICATE,
     UINT64_MAX, {"H804711024", "H973166135", "V904620781", "Z854388560"}},
    {"RepeatedSmallLettersCountOnce", "a,Z,a", VARNOLT_GENDER_FEMALE, VARNOLT_KIND_NATIONAL_ID, 7,
     {"Z213468476", "Z233935496", "A293831623", "Z225668824"}},
    {"OneRegionMaleResidents", "q", VARNOLT_GENDER_MALE, VARNOLT_KIND_RESIDENT_CERTIFICATE, 123456789012345,
     {"Q861267407", "Q841160096", "Q830381589"}},
    {"OneCategoryUnique", "B", VARNOLT_GENDER_FEMALE, VARNOLT_KIND_RESIDENT_CERTIFICATE, 99,
     {"B989835627", "B988040688", "B985912070", "B987571648"}, VARNOLT_CATEGORY_HONG_KONG_OR_MACAO, 1},
    {"UniqueDrawsOtherwiseThanRepeatsAllowed", "A", VARNOLT_GENDER_MALE, VARNOLT_KIND_NATIONAL_ID, 5,
     {"A167770871", "A119618146", "A122606507"}, VARNOLT_CATEGORY_NONE, 1},
};

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, GivesExactlyTheCompanionsNumbers)
{
    const GoldenCase& c = GetParam();
    varnolt_generation options = Options(c.regions, c.gender, c.kind, c.seed);
    options.category = c.category;
    options.unique = c.unique;
    EXPECT_EQ(Generate(options, c.numbers.size()), c.numbers);
}

// A program built against the first header hands a struct without category
// and unique: it still gets the numbers it got then.
TEST(CInterfaceGenerate, AStructOfTheFirstHeaderIsReadWithoutItsAdditions)
{
    varnolt_generation options = Options(nullptr, VARNOLT_GENDER_UNKNOWN, VARNOLT_KIND_NATIONAL_ID, 42);
    // The size ends just before category, so the two fields set below lie outside the struct as
    // the library knows it. 99 would be refused in either of them if it were read, and the numbers
    // are the first two of the AllRegionsEitherGender row.
    options.struct_size = offsetof(varnolt_generation, category);
    options.category = 99;
    options.unique = 99;
    EXPECT_EQ(Generate(options, 2), (std::vector<std::string>{"F103413005", "D213473595"}));
}

TEST(CInterfaceGenerate, AUniqueRunLargerThanItsOptionsAllowIsRefused)
{
    varnolt_generation options = Options("A", VARNOLT_GENDER_MALE, VARNOLT_KIND_RESIDENT_CERTIFICATE, 1);
    options.category = VARNOLT_CATEGORY_MAINLAND_CHINA;
    options.unique = 1;
    // A region, a gender and one serial digit fixed leave seven digits,
    // and the count is refused for that before the buffer is looked at.
    char buffer[VARNOLT_NUMBER_SIZE];
    EXPECT_EQ(varnolt_generate(&options, 10'000'001, buffer, 0), VARNOLT_NOT_ENOUGH_NUMBERS);
    // The same options with a count of one go through, so it was the count that was refused and
    // not the category.
    EXPECT_EQ(varnolt_generate(&options, 1, buffer, sizeof buffer), VARNOLT_OK);
}

INSTANTIATE_TEST_SUITE_P(CInterface, Golden, testing::ValuesIn(goldenCases), testsupport::CaseName);

TEST(CInterfaceGenerate, AShorterRunIsTheStartOfALongerOne)
{
    const varnolt_generation options = Options(nullptr, VARNOLT_GENDER_UNKNOWN, VARNOLT_KIND_NATIONAL_ID, 42);
    const std::vector<std::string> longer = Generate(options, 100);
    // The number at a place depends on the options and the seed but not on the count, so a caller
    // can raise the count and keep the numbers already handed out.
    EXPECT_EQ(Generate(options, 3), std::vector<std::string>(longer.begin(), longer.begin() + 3));
    for (const std::string& number : longer)
        EXPECT_EQ(varnolt_is_valid(number.data(), number.size()), 1) << number;
}

struct GenerateMisuseCase : testsupport::NamedCase {
    const char* regions;
    int gender;
    int kind;
    // Set by the row rather than by the initializer, so that one row can leave it at 0 while the
    // others pass the true size.
    std::size_t structSize;
    std::size_t count;
    // The size told to the library, which may be less than the 22 bytes the test really has.
    std::size_t bufferSize;
    int status;
    int category = VARNOLT_CATEGORY_NONE;
    int unique = 0;
};

// Each row has a single fault, so that no other check can give the status. Two numbers need 2 * 11
// = 22 bytes, so 21 is one short. In the last row count times 11 overflows: with a 64-bit size_t
// it wraps round to 6, which would seem to fit in 22, so the size must be checked without that
// product.
const GenerateMisuseCase generateMisuses[] = {
    {"StructSizeNotSet", nullptr, 0, VARNOLT_KIND_NATIONAL_ID, 0, 1, 11, VARNOLT_BAD_STRUCT_SIZE},
    {"NotARegionLetter", "A1", 0, VARNOLT_KIND_NATIONAL_ID, sizeof(varnolt_generation), 1, 11, VARNOLT_BAD_OPTION},
    {"AnyAmongLetters", "any,A", 0, VARNOLT_KIND_NATIONAL_ID, sizeof(varnolt_generation), 1, 11, VARNOLT_BAD_OPTION},
    {"CommasAlone", ",,", 0, VARNOLT_KIND_NATIONAL_ID, sizeof(varnolt_generation), 1, 11, VARNOLT_BAD_OPTION},
    {"GenderOutOfRange", nullptr, 3, VARNOLT_KIND_NATIONAL_ID, sizeof(varnolt_generation), 1, 11,
     VARNOLT_BAD_OPTION},
    {"LegacyCertificatesAreNotMade", nullptr, 0, VARNOLT_KIND_LEGACY_RESIDENT_CERTIFICATE,
     sizeof(varnolt_generation), 1, 11, VARNOLT_BAD_OPTION},
    {"CategoryOnNationalIds", nullptr, 0, VARNOLT_KIND_NATIONAL_ID, sizeof(varnolt_generation), 1, 11,
     VARNOLT_BAD_OPTION, VARNOLT_CATEGORY_MAINLAND_CHINA},
    {"CategoryOutOfRange", nullptr, 0, VARNOLT_KIND_RESIDENT_CERTIFICATE, sizeof(varnolt_generation), 1, 11,
     VARNOLT_BAD_OPTION, VARNOLT_CATEGORY_MAINLAND_CHINA + 1},
    {"UniqueNeitherZeroNorOne", nullptr, 0, VARNOLT_KIND_NATIONAL_ID, sizeof(varnolt_generation), 1, 11,
     VARNOLT_BAD_OPTION, VARNOLT_CATEGORY_NONE, 2},
    {"BufferOneByteShort", nullptr, 0, VARNOLT_KIND_NATIONAL_ID, sizeof(varnolt_generation), 2, 21,
     VARNOLT_BUFFER_TOO_SMALL},
    {"CountWhoseSizeWouldOverflow", nullptr, 0, VARNOLT_KIND_NATIONAL_ID, sizeof(varnolt_generation),
     SIZE_MAX / VARNOLT_NUMBER_SIZE + 1, 22, VARNOLT_BUFFER_TOO_SMALL},
};

class GenerateMisuse : public testing::TestWithParam<GenerateMisuseCase> {};

TEST_P(GenerateMisuse, GetsItsStatusAndWritesNothing)
{
    const GenerateMisuseCase& c = GetParam();
    varnolt_generation options = Options(c.regions, c.gender, c.kind, 42);
    options.struct_size = c.structSize;
    options.category = c.category;
    options.unique = c.unique;
    std::string buffer(22, '.');
    EXPECT_EQ(varnolt_generate(&options, c.count, buffer.data(), c.bufferSize), c.status);
    EXPECT_EQ(buffer, std::string(22, '.'));
}

INSTANTIATE_TEST_SUITE_P(CInterface, GenerateMisuse, testing::ValuesIn(generateMisuses), testsupport::CaseName);

TEST(CInterfaceGenerate, NullOptionsAndNullPlacesGetTheirOwnStatusAndNothingAskedForIsFine)
{
    const varnolt_generation options = Options(nullptr, 0, VARNOLT_KIND_NATIONAL_ID, 1);
    char buffer[VARNOLT_NUMBER_SIZE];
    EXPECT_EQ(varnolt_generate(nullptr, 1, buffer, sizeof buffer), VARNOLT_NULL_OPTIONS);
    EXPECT_EQ(varnolt_generate(&options, 1, nullptr, sizeof buffer), VARNOLT_NULL_OUTPUT);
    // With a count of zero nothing is to be written, so the null buffer is no fault.
    EXPECT_EQ(varnolt_generate(&options, 0, nullptr, 0), VARNOLT_OK);
}

// Nothing in the library is shared between calls: threads that read and
// generate at once get what one thread alone gets.
TEST(CInterface, CallsFromManyThreadsAtOnceAgreeWithOneThread)
{
    const varnolt_generation options = Options("A,B,C", 0, VARNOLT_KIND_RESIDENT_CERTIFICATE, 99);
    // Made before the threads start, and from then on only read, so they can share it without a
    // lock.
    const std::vector<std::string> expected = Generate(options, 200);
    std::vector<std::thread> threads;
    // int and not bool: a vector of bool may pack its elements into shared bytes, and threads
    // writing neighbouring results would then race. The vector has its full size from the start,
    // so the references given to the threads stay good.
    std::vector<int> agreed(4, 0);
    for (int& agrees : agreed) {
        // The thread holds references to locals of the test, so it has to be joined before they go
        // out of scope.
        threads.emplace_back([&options, &expected, &agrees] {
            std::vector<char> buffer(expected.size() * VARNOLT_NUMBER_SIZE);
            bool same = true;
            for (int round = 0; round < 20; ++round) {
                // Once something differs, same stays false and && skips the library calls that
                // would follow in this thread.
                same = same && varnolt_generate(&options, expected.size(), buffer.data(), buffer.size()) == VARNOLT_OK;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    varnolt_reading reading = FreshReading();
                    // The length is 10 without the NUL, and the array compares with the string by
                    // content, up to its NUL.
                    same = same && varnolt_read(&buffer[i * VARNOLT_NUMBER_SIZE], 10, &reading) == VARNOLT_OK
                        && reading.number == expected[i];
                }
            }
            // The outcome is kept and checked after the joins, so the assertion runs in the test's
            // own thread.
            agrees = same ? 1 : 0;
        });
    }
    // Joining also makes the threads' writes visible, so agreed may be read only after this loop.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(agreed, std::vector<int>(4, 1));
}

// --- names, codes and the version ------------------------------------------

TEST(CInterfaceNames, CodesAreTheCompanionsJsonIdentifiers)
{
    // The codes are written out as literals, so a renamed code fails here before it reaches a
    // program that compares them.
    EXPECT_STREQ(varnolt_reason_code(VARNOLT_REASON_WRONG_LENGTH), "wrong_length");
    EXPECT_STREQ(varnolt_reason_code(VARNOLT_REASON_NOT_A_REGION_LETTER), "not_a_region_letter");
    EXPECT_STREQ(varnolt_reason_code(VARNOLT_REASON_SECOND_CHARACTER_NOT_ALLOWED), "second_character_not_allowed");
    EXPECT_STREQ(varnolt_reason_code(VARNOLT_REASON_NOT_A_DIGIT), "not_a_digit");
    EXPECT_STREQ(varnolt_reason_code(VARNOLT_REASON_WRONG_CHECK_DIGIT), "wrong_check_digit");
    EXPECT_STREQ(varnolt_reason_code(VARNOLT_REASON_ROW_TOO_SHORT), "row_too_short");
    EXPECT_STREQ(varnolt_reason_code(VARNOLT_REASON_ROW_TOO_LONG), "row_too_long");
    EXPECT_STREQ(varnolt_reason_code(VARNOLT_REASON_EMPTY), "empty");
    EXPECT_STREQ(varnolt_kind_code(VARNOLT_KIND_NATIONAL_ID), "national_id");
    EXPECT_STREQ(varnolt_kind_code(VARNOLT_KIND_RESIDENT_CERTIFICATE), "resident_certificate");
    EXPECT_STREQ(varnolt_kind_code(VARNOLT_KIND_LEGACY_RESIDENT_CERTIFICATE), "legacy_resident_certificate");
    EXPECT_STREQ(varnolt_category_code(VARNOLT_CATEGORY_FOREIGN_OR_STATELESS), "foreign_or_stateless");
    EXPECT_STREQ(varnolt_category_code(VARNOLT_CATEGORY_NATIONAL_WITHOUT_HOUSEHOLD_REGISTRATION),
                 "national_without_household_registration");
    EXPECT_STREQ(varnolt_category_code(VARNOLT_CATEGORY_HONG_KONG_OR_MACAO), "hong_kong_or_macao");
    EXPECT_STREQ(varnolt_category_code(VARNOLT_CATEGORY_MAINLAND_CHINA), "mainland_china");
    EXPECT_STREQ(varnolt_gender_code(VARNOLT_GENDER_MALE), "male");
    EXPECT_STREQ(varnolt_gender_code(VARNOLT_GENDER_FEMALE), "female");
}

TEST(CInterfaceNames, NoneUnknownAndOutOfRangeValuesAreEmptyNeverNull)
{
    // One list serves four functions, so a value that gains a meaning in one of them has to leave
    // it. An empty string lets a caller print the result without a test for null.
    for (int value : {0, -1, 12, 99, INT32_MIN, INT32_MAX}) {
        EXPECT_STREQ(varnolt_reason_code(value), "") << value;
        EXPECT_STREQ(varnolt_kind_code(value), "") << value;
        EXPECT_STREQ(varnolt_category_code(value), "") << value;
        EXPECT_STREQ(varnolt_gender_code(value), "") << value;
    }
}

TEST(CInterfaceNames, EveryStatusHasItsOwnNameAndAMessage)
{
    // The list must name each status, because its size is used below as the first unknown value.
    // This counts on the statuses running from 0 without a gap: with nineteen rows, a new status
    // 19 without a row would fail the check for unknown ones.
    const std::vector<std::pair<int, std::string>> statuses = {
        {VARNOLT_OK, "VARNOLT_OK"},
        {VARNOLT_NULL_TEXT, "VARNOLT_NULL_TEXT"},
        {VARNOLT_NULL_OUTPUT, "VARNOLT_NULL_OUTPUT"},
        {VARNOLT_BUFFER_TOO_SMALL, "VARNOLT_BUFFER_TOO_SMALL"},
        {VARNOLT_BAD_STRUCT_SIZE, "VARNOLT_BAD_STRUCT_SIZE"},
        {VARNOLT_BAD_OPTION, "VARNOLT_BAD_OPTION"},
        {VARNOLT_NOT_A_PREFIX, "VARNOLT_NOT_A_PREFIX"},
        {VARNOLT_INTERNAL_ERROR, "VARNOLT_INTERNAL_ERROR"},
        {VARNOLT_TEXT_TOO_LONG, "VARNOLT_TEXT_TOO_LONG"},
        {VARNOLT_NULL_OPTIONS, "VARNOLT_NULL_OPTIONS"},
        {VARNOLT_NO_SUCH_REGION, "VARNOLT_NO_SUCH_REGION"},
        {VARNOLT_NULL_LINES, "VARNOLT_NULL_LINES"},
        {VARNOLT_UTF16_TEXT, "VARNOLT_UTF16_TEXT"},
        {VARNOLT_NOT_ENOUGH_NUMBERS, "VARNOLT_NOT_ENOUGH_NUMBERS"},
        {VARNOLT_BAD_KEY, "VARNOLT_BAD_KEY"},
        {VARNOLT_BAD_LINE, "VARNOLT_BAD_LINE"},
        {VARNOLT_NO_SUCH_COLUMN, "VARNOLT_NO_SUCH_COLUMN"},
        {VARNOLT_AMBIGUOUS_COLUMN, "VARNOLT_AMBIGUOUS_COLUMN"},
        {VARNOLT_HEADER_TOO_LONG, "VARNOLT_HEADER_TOO_LONG"},
    };
    std::set<std::string> messages;
    for (const auto& [status, name] : statuses) {
        EXPECT_EQ(varnolt_status_name(status), name);
        messages.insert(varnolt_status_message(status));
    }
    EXPECT_EQ(messages.size(), statuses.size());
    for (int unknown : {-1, static_cast<int>(statuses.size()), INT32_MAX}) {
        EXPECT_STREQ(varnolt_status_name(unknown), "VARNOLT_UNKNOWN_STATUS");
        // Even an unknown status gets some text, so a caller can show the message without looking
        // first.
        EXPECT_STRNE(varnolt_status_message(unknown), "");
    }
}

TEST(CInterfaceVersion, IsTheProjectsVersionInTheFunctionAndTheMacros)
{
    EXPECT_STREQ(varnolt_version(), VARNOLT_PROJECT_VERSION);
    EXPECT_STREQ(VARNOLT_VERSION_STRING, VARNOLT_PROJECT_VERSION);
    // Only major and minor are joined, so the project's version has to be of exactly these two
    // parts.
    EXPECT_EQ(std::to_string(VARNOLT_VERSION_MAJOR) + "." + std::to_string(VARNOLT_VERSION_MINOR),
              VARNOLT_PROJECT_VERSION);
}

} // namespace
