// The C++ face: that each C value arrives as its C++ type, and that a
// status becomes an exception carrying it.

#include "varnolt/varnolt.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace {

TEST(CppFace, ReadsIntoTypedFields)
{
    // Full-width characters, a small letter and spaces around them are all accepted; number gives
    // the same value in plain capitals and digits.
    const varnolt::reading valid = varnolt::read(" ｂ９７００００００９ ");
    EXPECT_TRUE(valid);
    EXPECT_EQ(valid.kind, varnolt::kind::resident_certificate);
    EXPECT_EQ(valid.category, varnolt::category::national_without_household_registration);
    EXPECT_EQ(valid.gender, varnolt::gender::female);
    EXPECT_EQ(valid.region_letter, 'B');
    EXPECT_EQ(valid.region_name, "台中市");
    EXPECT_EQ(valid.number, "B970000009");
    EXPECT_EQ(varnolt::code(valid.category), "national_without_household_registration");

    // A stands for 10, its digits weighed 1 and 9, and the next eight digits are weighed 8 down to
    // 1: 1 + 120 = 121. The last digit must bring this to a multiple of 10, so 9 is expected where
    // 8 was typed.
    const varnolt::reading wrong = varnolt::read("A123456788");
    EXPECT_FALSE(wrong);
    EXPECT_EQ(wrong.reason, varnolt::reason::wrong_check_digit);
    EXPECT_EQ(varnolt::code(wrong.reason), "wrong_check_digit");
    EXPECT_EQ(wrong.position, 10);
    EXPECT_EQ(wrong.expected_check_digit, 9);
    EXPECT_EQ(wrong.number, "");

    // No text at all counts as a wrong length, and values that could not be found arrive as
    // nullopt, not as a number or letter with a special meaning.
    const varnolt::reading empty = varnolt::read("");
    EXPECT_EQ(empty.reason, varnolt::reason::wrong_length);
    EXPECT_EQ(empty.region_letter, std::nullopt);
    EXPECT_EQ(empty.expected_check_digit, std::nullopt);
    EXPECT_EQ(varnolt::code(empty.kind), "");
}

TEST(CppFace, IsValidTakesAnyStringView)
{
    const std::string typed = "a123456789";
    EXPECT_TRUE(varnolt::is_valid(typed));
    // The tenth character still lies in memory right behind this view, so code that read past the
    // view's length would find a valid number.
    EXPECT_FALSE(varnolt::is_valid(std::string_view(typed).substr(0, 9)));
    EXPECT_FALSE(varnolt::is_valid({}));
}

TEST(CppFace, GeneratesTheCompanionsNumbersAsAVectorOrIntoAnyContainer)
{
    // Both forms of generate get the same options, so they must give the same numbers in the same
    // order.
    const varnolt::options options{"a,z", varnolt::gender::female, varnolt::kind::national_id, 7};
    const std::vector<std::string> expected = {"Z213468476", "Z233935496", "A293831623"};
    EXPECT_EQ(varnolt::generate(options, 3), expected);
    std::list<std::string> into;
    varnolt::generate(options, 3, std::back_inserter(into));
    EXPECT_EQ(std::vector<std::string>(into.begin(), into.end()), expected);
    EXPECT_TRUE(varnolt::generate({}, 0).empty());
}

TEST(CppFace, StatusesBecomeAnErrorThatCarriesThem)
{
    try {
        varnolt::generate({"A1"}, 1);
        FAIL() << "no error for a region list with a digit in it";
    } catch (const varnolt::error& e) {
        EXPECT_EQ(e.status(), VARNOLT_BAD_OPTION);
        EXPECT_EQ(e.name(), "VARNOLT_BAD_OPTION");
        EXPECT_STREQ(e.what(), varnolt_status_message(VARNOLT_BAD_OPTION));
    }
    // The nine leading characters get their check digit added; with only eight there is nothing to
    // complete, and the status is thrown.
    EXPECT_EQ(varnolt::complete("A12345678"), "A123456789");
    EXPECT_THROW(varnolt::complete("A1234567"), varnolt::error);
}

// A count no memory could hold must not be the first thing tried: the
// options are refused before anything is made for them.
TEST(CppFace, BadOptionsAreRefusedBeforeRoomIsMadeForTheNumbers)
{
    // The middle count is the largest whose size in bytes still fits in size_t, and SIZE_MAX would
    // overflow it. Were room made first, a standard library exception would come out instead,
    // which the handler below does not catch.
    for (const std::size_t count : {std::size_t{1}, SIZE_MAX / VARNOLT_NUMBER_SIZE, SIZE_MAX}) {
        try {
            varnolt::generate({"A1"}, count);
            FAIL() << "no error for " << count << " numbers of a bad region list";
        } catch (const varnolt::error& e) {
            EXPECT_EQ(e.status(), VARNOLT_BAD_OPTION) << count;
        }
    }
}

TEST(CppFace, VersionIsTheLibrarys)
{
    EXPECT_EQ(varnolt::version(), VARNOLT_VERSION_STRING);
}

} // namespace
