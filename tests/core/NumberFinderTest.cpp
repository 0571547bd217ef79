/*
 * Checks which tokens in a text are found as ID numbers, and that replacing them leaves the other
 * bytes alone. Finding goes by shape and by what stands on either side, while validity is reported
 * separately, so a number with a wrong check digit is still a hit. Results are turned into Hit
 * values, which can be compared and printed.
 */
#include "core/NumberFinder.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace idcard;

namespace {

// What a found number is, by where it stands in characters and its text.
struct Hit {
    // Counted in characters, not bytes: after three Chinese characters it is 3, though they take
    // nine bytes in UTF-8. A broken byte counts as one.
    std::size_t characterOffset;
    std::string text;
    bool valid;

    bool operator==(const Hit&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Hit.
// Without it a failure would show raw bytes.
void PrintTo(const Hit& hit, std::ostream* os)
{
    *os << hit.characterOffset << ":" << hit.text << (hit.valid ? " valid" : " invalid");
}

struct FindCase : testsupport::NamedCase {
    std::string text;
    std::vector<Hit> hits;
};

const FindCase findCases[] = {
    {"AloneOnALine", "A123456789", {{0, "A123456789", true}}},
    {"EveryKind", "A123456789 A800000014 B970000009 AA12345675 YD13579134",
     {{0, "A123456789", true}, {11, "A800000014", true}, {22, "B970000009", true}, {33, "AA12345675", true},
      {44, "YD13579134", true}}},
    {"WrongCheckDigitIsStillFound", "id A123456788.", {{3, "A123456788", false}}},
    {"SmallLetters", "zc02468022", {{0, "zc02468022", true}}},
    {"FullWidthForms", "Ｂ９７００００００９", {{0, "Ｂ９７００００００９", true}}},
    {"MixedForms", "Ａ１23456789", {{0, "Ａ１23456789", true}}},
    {"RightAfterAChineseLabel", "身分證字號：A123456789。", {{6, "A123456789", true}}},
    {"RightAfterChineseCharacters", "身分證A123456789", {{3, "A123456789", true}}},
    {"BetweenPunctuation", "(A123456789),\"B970000009\";A800000014_x",
     {{1, "A123456789", true}, {14, "B970000009", true}, {26, "A800000014", true}}},
    {"AfterABrokenByte", "\xFF" "A123456789\xC3", {{1, "A123456789", true}}},
    {"AcrossTabsAndLines", "1\tA123456789\r\nB970000009\n",
     {{2, "A123456789", true}, {14, "B970000009", true}}},
    {"LetterBeforeIsOneLongerRun", "XA123456789", {}},
    {"DigitAfterIsOneLongerRun", "A1234567890", {}},
    {"LetterAfterIsOneLongerRun", "A123456789b", {}},
    {"FullWidthDigitAfterIsOneLongerRun", "A123456789０", {}},
    {"SecondCharacterNotAllowed", "A323456789 AE12345678", {}},
    {"NotARegionLetter", "1123456789", {}},
    {"TooShort", "A12345678", {}},
    {"ArabicIndicDigitsAreNoDigits", "A12345678\xD9\xA9", {}},
    {"Empty", "", {}},
};

class NumberFinderTest : public testing::TestWithParam<FindCase> {};

TEST_P(NumberFinderTest, FindsWholeTokensOfTheNumbersShape)
{
    const FindCase& c = GetParam();
    std::vector<Hit> hits;
    for (const FoundNumber& found : FindNumbers(c.text))
        hits.push_back({found.CharacterOffset, std::string(found.In(c.text)), found.Reading.IsValid()});
    EXPECT_EQ(hits, c.hits);
}

INSTANTIATE_TEST_SUITE_P(Tokens, NumberFinderTest, testing::ValuesIn(findCases), testsupport::CaseName);

TEST(NumberFinderTest, ReplaceNumbersKeepsEveryOtherByteAndSkipsInvalidWhenAsked)
{
    // The literal is split because a hex escape takes in as many hex digits as follow, and the
    // letter a is one.
    const std::string text = "\xEF\xBB\xBF" "a\xFF A123456789 x A123456788\r\n";
    // The callback appends its replacement to the result; text between numbers is not its concern.
    const auto bracket = [](std::string& result, std::string_view number, const FoundNumber&) {
        result += '[';
        result += number;
        result += ']';
    };
    EXPECT_EQ(ReplaceNumbers(text, false, bracket), "\xEF\xBB\xBF" "a\xFF [A123456789] x [A123456788]\r\n");
    EXPECT_EQ(ReplaceNumbers(text, true, bracket), "\xEF\xBB\xBF" "a\xFF [A123456789] x A123456788\r\n");
}

} // namespace
