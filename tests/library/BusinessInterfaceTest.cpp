// Business numbers and the identification of a text through both faces of
// the shared library: the hand-worked table crosses the boundary intact,
// generation gives the rules' own numbers, and misuse gets its status.

#include "varnolt/varnolt.h"
#include "varnolt/varnolt.hpp"

#include "tests/support/BusinessNumberTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::BusinessInvalidCase;
using testsupport::BusinessValidCase;

varnolt_business_reading FreshBusinessReading()
{
    varnolt_business_reading reading{};
    reading.struct_size = sizeof reading;
    return reading;
}

class BusinessValid : public testing::TestWithParam<BusinessValidCase> {};
class BusinessInvalid : public testing::TestWithParam<BusinessInvalidCase> {};

} // namespace

TEST_P(BusinessValid, ReadsAsTheTableSays)
{
    const BusinessValidCase& c = GetParam();
    varnolt_business_reading reading = FreshBusinessReading();
    ASSERT_EQ(varnolt_read_business(c.text.data(), c.text.size(), &reading), VARNOLT_OK);
    EXPECT_EQ(reading.valid, 1);
    EXPECT_EQ(reading.reason, VARNOLT_BUSINESS_REASON_NONE);
    EXPECT_EQ(reading.only_since_2023, c.onlySince2023 ? 1 : 0);
    EXPECT_STREQ(reading.number, c.plain.c_str());
    EXPECT_EQ(varnolt_is_valid_business(c.text.data(), c.text.size()), 1);

    const varnolt::business_reading face = varnolt::read_business(c.text);
    EXPECT_TRUE(face);
    EXPECT_EQ(face.only_since_2023, c.onlySince2023);
    EXPECT_EQ(face.number, c.plain);
}

INSTANTIATE_TEST_SUITE_P(Table, BusinessValid, testing::ValuesIn(testsupport::businessValidCases),
                         testsupport::CaseName);

TEST_P(BusinessInvalid, ReadsAsTheTableSays)
{
    const BusinessInvalidCase& c = GetParam();
    varnolt_business_reading reading = FreshBusinessReading();
    ASSERT_EQ(varnolt_read_business(c.text.data(), c.text.size(), &reading), VARNOLT_OK);
    EXPECT_EQ(reading.valid, 0);
    EXPECT_STREQ(varnolt_business_reason_code(reading.reason), c.reason);
    EXPECT_EQ(reading.position, c.position);
    EXPECT_EQ(reading.only_since_2023, 0);
    EXPECT_STREQ(reading.number, "");
    EXPECT_EQ(varnolt_is_valid_business(c.text.data(), c.text.size()), 0);

    const varnolt::business_reading face = varnolt::read_business(c.text);
    EXPECT_FALSE(face);
    EXPECT_EQ(varnolt::code(face.reason), c.reason);
    EXPECT_EQ(face.position, c.position);
}

INSTANTIATE_TEST_SUITE_P(Table, BusinessInvalid, testing::ValuesIn(testsupport::businessInvalidCases),
                         testsupport::CaseName);

TEST(BusinessInterface, ReadMisusesGetTheirStatusAndLeaveTheReadingAlone)
{
    varnolt_business_reading reading = FreshBusinessReading();
    reading.position = 77;
    EXPECT_EQ(varnolt_read_business(nullptr, 3, &reading), VARNOLT_NULL_TEXT);
    EXPECT_EQ(varnolt_read_business("04595257", SIZE_MAX, &reading), VARNOLT_TEXT_TOO_LONG);
    EXPECT_EQ(varnolt_read_business("04595257", 8, nullptr), VARNOLT_NULL_OUTPUT);
    reading.struct_size = sizeof reading - 1;
    EXPECT_EQ(varnolt_read_business("04595257", 8, &reading), VARNOLT_BAD_STRUCT_SIZE);
    EXPECT_EQ(reading.position, 77);
    EXPECT_EQ(varnolt_is_valid_business(nullptr, 8), 0);
}

namespace {

varnolt_business_generation BusinessOptions(int unique, int oldRuleToo, std::uint64_t seed)
{
    varnolt_business_generation options{};
    options.struct_size = sizeof options;
    options.unique = unique;
    options.old_rule_too = oldRuleToo;
    options.seed = seed;
    return options;
}

} // namespace

// The seed's numbers are the rules' pinned ones, so the companion and the
// library hand out the same test data.
TEST(BusinessInterface, GeneratesTheRulesNumbersForASeed)
{
    EXPECT_EQ(varnolt::generate_business({false, false, 42}, 3),
              (std::vector<std::string>{"30720081", "70918671", "84649195"}));
    EXPECT_EQ(varnolt::generate_business({true, true, 42}, 3),
              (std::vector<std::string>{"67841880", "41585132", "90872553"}));
    for (const std::string& number : varnolt::generate_business({true, true, 5}, 2000)) {
        const varnolt::business_reading reading = varnolt::read_business(number);
        EXPECT_TRUE(reading.valid && !reading.only_since_2023) << number;
    }
}

TEST(BusinessInterface, GenerateMisusesGetTheirStatusAndWriteNothing)
{
    std::string buffer(2 * VARNOLT_BUSINESS_NUMBER_SIZE, '.');
    const auto generate = [&buffer](varnolt_business_generation options, std::size_t count, std::size_t size) {
        return varnolt_generate_business(&options, count, buffer.data(), size);
    };
    EXPECT_EQ(generate(BusinessOptions(2, 0, 1), 1, buffer.size()), VARNOLT_BAD_OPTION);
    EXPECT_EQ(generate(BusinessOptions(0, -1, 1), 1, buffer.size()), VARNOLT_BAD_OPTION);
    EXPECT_EQ(generate(BusinessOptions(1, 1, 1), 11'000'001, buffer.size()), VARNOLT_BAD_OPTION);
    EXPECT_EQ(generate(BusinessOptions(0, 0, 1), 2, buffer.size() - 1), VARNOLT_BUFFER_TOO_SMALL);
    varnolt_business_generation unsized = BusinessOptions(0, 0, 1);
    unsized.struct_size = 0;
    EXPECT_EQ(generate(unsized, 1, buffer.size()), VARNOLT_BAD_STRUCT_SIZE);
    EXPECT_EQ(buffer, std::string(2 * VARNOLT_BUSINESS_NUMBER_SIZE, '.'));
    EXPECT_EQ(varnolt_generate_business(nullptr, 1, buffer.data(), buffer.size()), VARNOLT_NULL_OUTPUT);
    const varnolt_business_generation options = BusinessOptions(0, 0, 1);
    EXPECT_EQ(varnolt_generate_business(&options, 0, nullptr, 0), VARNOLT_OK);
}

TEST(IdentifyInterface, TellsAResidencePermitFromAnIdOfTheWrongLength)
{
    const std::string text = "830000199001010011";
    varnolt_identification found{};
    found.struct_size = sizeof found;
    ASSERT_EQ(varnolt_identify(text.data(), text.size(), &found), VARNOLT_OK);
    ASSERT_EQ(found.count, 1u);
    EXPECT_STREQ(varnolt_type_code(found.types[0].type), "mainland_residence_permit");
    EXPECT_EQ(found.types[0].check, VARNOLT_CHECK_FAILS);
    EXPECT_EQ(found.types[0].expected_check, '2');
}

TEST(IdentifyInterface, CppFaceListsEveryTypeMostLikelyFirst)
{
    const std::vector<varnolt::identity> found = varnolt::identify("4595257");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].type, varnolt::number_type::donation_code);
    EXPECT_EQ(found[0].check, varnolt::check::no_check_digit);
    EXPECT_EQ(found[1].type, varnolt::number_type::business_number);
    EXPECT_TRUE(found[1].leading_zero_lost);
    EXPECT_EQ(varnolt::identify("A123456789").at(0).expected_check, '9');
    EXPECT_TRUE(varnolt::identify("04595252").at(0).only_since_2023);
    EXPECT_TRUE(varnolt::identify("not a number").empty());
}

TEST(IdentifyInterface, MisusesGetTheirStatus)
{
    varnolt_identification found{};
    EXPECT_EQ(varnolt_identify("123", 3, &found), VARNOLT_BAD_STRUCT_SIZE);
    found.struct_size = sizeof found;
    EXPECT_EQ(varnolt_identify(nullptr, 3, &found), VARNOLT_NULL_TEXT);
    EXPECT_EQ(varnolt_identify("123", 3, nullptr), VARNOLT_NULL_OUTPUT);
    EXPECT_EQ(varnolt_identify(nullptr, 0, &found), VARNOLT_OK);
    EXPECT_EQ(found.count, 0u);
}

TEST(IdentifyInterface, CodesAreTheCompanionsJsonIdentifiers)
{
    const std::set<std::string> expected{
        "national_id", "resident_certificate", "legacy_resident_certificate", "business_number",
        "citizen_digital_certificate", "mobile_barcode", "donation_code", "mainland_residence_permit",
        "mainland_identity_card"};
    std::set<std::string> codes;
    for (int type = VARNOLT_TYPE_NATIONAL_ID; type <= VARNOLT_TYPE_MAINLAND_IDENTITY_CARD; ++type)
        codes.insert(varnolt_type_code(type));
    EXPECT_EQ(codes, expected);
    for (int outside : {static_cast<int>(VARNOLT_TYPE_UNKNOWN), -1, VARNOLT_TYPE_MAINLAND_IDENTITY_CARD + 1})
        EXPECT_STREQ(varnolt_type_code(outside), "");
    EXPECT_STREQ(varnolt_business_reason_code(VARNOLT_BUSINESS_REASON_WRONG_CHECK_SUM), "wrong_check_sum");
    EXPECT_STREQ(varnolt_business_reason_code(VARNOLT_BUSINESS_REASON_NONE), "");
    EXPECT_STREQ(varnolt_business_reason_code(4), "");
}
