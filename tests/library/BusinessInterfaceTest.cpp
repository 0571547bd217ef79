// Business numbers and the identification of a text through both faces of
// the shared library: the hand-worked table crosses the boundary intact,
// generation gives the rules' own numbers, and misuse gets its status.

#include "varnolt/varnolt.h"
#include "varnolt/varnolt.hpp"

#include "tests/support/BusinessNumberTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::BusinessInvalidCase;
using testsupport::BusinessValidCase;

// The size tells the library which struct its caller was built with, and a wrong one is refused,
// so each reading starts here. The other fields start at zero.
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

    // The same text goes through the C++ wrapper, whose reading can be tested like a bool, and
    // must give the same answers as the C struct.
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
    // An invalid number is still a reading that worked: the status tells of the call, while valid
    // and reason tell of the text.
    ASSERT_EQ(varnolt_read_business(c.text.data(), c.text.size(), &reading), VARNOLT_OK);
    EXPECT_EQ(reading.valid, 0);
    // The reason is compared by its code text, so the table does not depend on the numbers of the
    // enumeration.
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
    // 77 is a position that no text of eight characters could have, so it shows at the end that
    // none of the refused calls touched the reading.
    reading.position = 77;
    EXPECT_EQ(varnolt_read_business(nullptr, 3, &reading), VARNOLT_NULL_TEXT);
    // The literal has eight characters, so the length has to be refused before the text is read.
    EXPECT_EQ(varnolt_read_business("04595257", SIZE_MAX, &reading), VARNOLT_TEXT_TOO_LONG);
    EXPECT_EQ(varnolt_read_business("04595257", 8, nullptr), VARNOLT_NULL_OUTPUT);
    reading.struct_size = sizeof reading - 1;
    EXPECT_EQ(varnolt_read_business("04595257", 8, &reading), VARNOLT_BAD_STRUCT_SIZE);
    EXPECT_EQ(reading.position, 77);
    // This function has no status to return, so a null text counts as no valid number.
    EXPECT_EQ(varnolt_is_valid_business(nullptr, 8), 0);
}

namespace {

// The switches are int, as in the C struct, so that a test can pass values such as 2 and -1 that a
// bool could not hold.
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
    // With the older rule asked for as well, a number that only the rule of 2023 accepts must not
    // turn up in the run.
    for (const std::string& number : varnolt::generate_business({true, true, 5}, 2000)) {
        const varnolt::business_reading reading = varnolt::read_business(number);
        EXPECT_TRUE(reading.valid && !reading.only_since_2023) << number;
    }
}

TEST(BusinessInterface, GenerateMisusesGetTheirStatusAndWriteNothing)
{
    std::string buffer(2 * VARNOLT_BUSINESS_NUMBER_SIZE, '.');
    // The options are taken by value, so each call works on its own copy. Count and size are
    // passed apart from the real buffer so that they can disagree with it.
    const auto generate = [&buffer](varnolt_business_generation options, std::size_t count, std::size_t size) {
        return varnolt_generate_business(&options, count, buffer.data(), size);
    };
    EXPECT_EQ(generate(BusinessOptions(2, 0, 1), 1, buffer.size()), VARNOLT_BAD_OPTION);
    EXPECT_EQ(generate(BusinessOptions(0, -1, 1), 1, buffer.size()), VARNOLT_BAD_OPTION);
    // Numbers whose digit sum divides by ten come to 11,000,000: nine million whose seventh digit
    // is not 7, and two million where it is 7, as either of two sums may then pass. One more
    // cannot all differ, and the count is refused before the buffer, which holds two, is measured.
    EXPECT_EQ(generate(BusinessOptions(1, 1, 1), 11'000'001, buffer.size()), VARNOLT_BAD_OPTION);
    EXPECT_EQ(generate(BusinessOptions(0, 0, 1), 2, buffer.size() - 1), VARNOLT_BUFFER_TOO_SMALL);
    varnolt_business_generation unsized = BusinessOptions(0, 0, 1);
    unsized.struct_size = 0;
    EXPECT_EQ(generate(unsized, 1, buffer.size()), VARNOLT_BAD_STRUCT_SIZE);
    EXPECT_EQ(buffer, std::string(2 * VARNOLT_BUSINESS_NUMBER_SIZE, '.'));
    // Null options get the status of a null output here, while varnolt_generate has
    // VARNOLT_NULL_OPTIONS for them.
    EXPECT_EQ(varnolt_generate_business(nullptr, 1, buffer.data(), buffer.size()), VARNOLT_NULL_OUTPUT);
    const varnolt_business_generation options = BusinessOptions(0, 0, 1);
    EXPECT_EQ(varnolt_generate_business(&options, 0, nullptr, 0), VARNOLT_OK);
}

TEST(IdentifyInterface, TellsAResidencePermitFromAnIdOfTheWrongLength)
{
    // The first seventeen digits, weighted by ISO 7064 MOD 11-2, sum to 164, which leaves 10 on
    // division by 11 and calls for the check character 2. The text ends in 1, so its shape is
    // recognized while its check fails.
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
    // Seven digits fit a donation code as they stand. With a zero in front they are 04595257,
    // whose weighted digit sum 0+8+5+9+5+4+2+7 is 40, so a business number that lost its zero is
    // the second reading.
    const std::vector<varnolt::identity> found = varnolt::identify("4595257");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].type, varnolt::number_type::donation_code);
    EXPECT_EQ(found[0].check, varnolt::check::no_check_digit);
    EXPECT_EQ(found[1].type, varnolt::number_type::business_number);
    EXPECT_TRUE(found[1].leading_zero_lost);
    EXPECT_EQ(varnolt::identify("A123456789").at(0).expected_check, '9');
    // The last digit 2 instead of 7 brings the sum to 35, which divides by five but not by ten, so
    // only the later rule accepts it.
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
    // A null pointer with length zero is an empty text, so the call succeeds and finds no type.
    EXPECT_EQ(varnolt_identify(nullptr, 0, &found), VARNOLT_OK);
    EXPECT_EQ(found.count, 0u);
}

TEST(IdentifyInterface, CodesAreTheCompanionsJsonIdentifiers)
{
    // Both sides are sets, so order does not matter, but a code given twice or left empty makes
    // them differ.
    const std::set<std::string> expected{
        "national_id", "resident_certificate", "legacy_resident_certificate", "business_number",
        "citizen_digital_certificate", "mobile_barcode", "donation_code", "mainland_residence_permit",
        "mainland_identity_card"};
    std::set<std::string> codes;
    // The loop counts on the type values following each other without a gap from the first to the
    // last.
    for (int type = VARNOLT_TYPE_NATIONAL_ID; type <= VARNOLT_TYPE_MAINLAND_IDENTITY_CARD; ++type)
        codes.insert(varnolt_type_code(type));
    EXPECT_EQ(codes, expected);
    for (int outside : {static_cast<int>(VARNOLT_TYPE_UNKNOWN), -1, VARNOLT_TYPE_MAINLAND_IDENTITY_CARD + 1})
        EXPECT_STREQ(varnolt_type_code(outside), "");
    EXPECT_STREQ(varnolt_business_reason_code(VARNOLT_BUSINESS_REASON_WRONG_CHECK_SUM), "wrong_check_sum");
    EXPECT_STREQ(varnolt_business_reason_code(VARNOLT_BUSINESS_REASON_NONE), "");
    EXPECT_STREQ(varnolt_business_reason_code(4), "");
}

namespace {

// Every result of one list, checked by the type given, with the sizes a
// caller built against this header passes.
std::vector<varnolt_line> CheckedList(const std::string& list, int type)
{
    varnolt_lines* lines = varnolt_lines_new();
    EXPECT_EQ(varnolt_lines_set_type(lines, type), VARNOLT_OK);
    // Check and finish share this room, so a list of more than 64 results needs a larger vector.
    std::vector<varnolt_line> results(64);
    size_t consumed = 0;
    size_t written = 0;
    EXPECT_EQ(varnolt_lines_check(lines, list.data(), list.size(), &consumed, results.data(), sizeof(varnolt_line),
                                  results.size(), &written),
              VARNOLT_OK);
    // Finish hands over a last line that no line break closed. Its result goes behind those
    // already written, and the vector is then cut to the sum of both counts.
    size_t last = 0;
    EXPECT_EQ(varnolt_lines_finish(lines, results.data() + written, sizeof(varnolt_line), results.size() - written,
                                   &last),
              VARNOLT_OK);
    varnolt_lines_free(lines);
    results.resize(written + last);
    return results;
}

// Tells whether a text can stand as one line of a list. A line break inside would split the case
// in two, and a text of blanks only is left out with the empty one. The search works on bytes: E3
// 80 80 is the ideographic blank, and its three bytes are looked for singly.
bool IsOneLine(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos && text.find_first_not_of(" \xE3\x80\x80") != std::string::npos;
}

} // namespace

// The table as one list checked as business numbers: each line's result
// carries its type, the one enumeration of reasons and the business reading.
TEST(CheckByTypeInterface, ListOfBusinessNumbersGivesTheTablesVerdicts)
{
    std::string list;
    // The pointers keep the order in which the texts were put in the list, valid ones first, so
    // result i belongs to valid[i] and result valid.size() + i to invalid[i].
    std::vector<const BusinessValidCase*> valid;
    std::vector<const BusinessInvalidCase*> invalid;
    for (const BusinessValidCase& c : testsupport::businessValidCases) {
        if (IsOneLine(c.text)) {
            list += c.text + "\n";
            valid.push_back(&c);
        }
    }
    for (const BusinessInvalidCase& c : testsupport::businessInvalidCases) {
        if (IsOneLine(c.text)) {
            list += c.text + "\n";
            invalid.push_back(&c);
        }
    }
    const std::vector<varnolt_line> results = CheckedList(list, VARNOLT_CHECK_TYPE_BUSINESS);
    ASSERT_EQ(results.size(), valid.size() + invalid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        SCOPED_TRACE(valid[i]->name);
        EXPECT_EQ(results[i].valid, 1);
        EXPECT_EQ(results[i].type, VARNOLT_TYPE_BUSINESS_NUMBER);
        EXPECT_STREQ(results[i].number, valid[i]->plain.c_str());
        EXPECT_EQ(results[i].only_since_2023, valid[i]->onlySince2023 ? 1 : 0);
    }
    for (std::size_t i = 0; i < invalid.size(); ++i) {
        const varnolt_line& result = results[valid.size() + i];
        SCOPED_TRACE(invalid[i]->name);
        EXPECT_EQ(result.valid, 0);
        EXPECT_EQ(result.type, VARNOLT_TYPE_BUSINESS_NUMBER);
        EXPECT_STREQ(varnolt_reason_code(result.reason), invalid[i]->reason);
        EXPECT_EQ(result.position, invalid[i]->position);
        EXPECT_STREQ(result.number, "");
    }
}

TEST(CheckByTypeInterface, ListByShapeJudgesEachLineByItsOwnType)
{
    // The last line has no line break and so comes from finish. 04595258 sums to 41 and fails
    // under both rules; the barcode is recognized but gets other_type.
    const std::vector<varnolt_line> results
        = CheckedList("A123456789\n04595258\n/AB+-.12\nhello\nA12345678X", VARNOLT_CHECK_TYPE_AUTO);
    ASSERT_EQ(results.size(), 5u);
    const int types[] = {VARNOLT_TYPE_NATIONAL_ID, VARNOLT_TYPE_BUSINESS_NUMBER, VARNOLT_TYPE_MOBILE_BARCODE,
                         VARNOLT_TYPE_UNKNOWN, VARNOLT_TYPE_NATIONAL_ID};
    const char* reasons[] = {"", "wrong_check_sum", "other_type", "unknown_type", "not_a_digit"};
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].type, types[i]) << i;
        EXPECT_STREQ(varnolt_reason_code(results[i].reason), reasons[i]) << i;
    }
    EXPECT_EQ(results[0].region_letter, 'A');
    EXPECT_EQ(results[4].position, 10);
}

// A program built when the structs ended before their type still checks
// IDs as it did, and is refused a check whose type it could not read.
TEST(CheckByTypeInterface, OlderStructsCheckIdsAndAreRefusedATypedCheck)
{
    // The offset of type is the size of a struct that ends before that field, which is what a
    // program built against the older header passes.
    constexpr size_t olderLine = offsetof(varnolt_line, type);
    varnolt_lines* lines = varnolt_lines_new();
    varnolt_line results[2];
    size_t consumed = 0;
    size_t written = 0;
    EXPECT_EQ(varnolt_lines_check(lines, "A123456789\n", 11, &consumed, results, olderLine, 2, &written), VARNOLT_OK);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(varnolt_lines_set_type(lines, VARNOLT_CHECK_TYPE_AUTO + 1), VARNOLT_BAD_OPTION);
    EXPECT_EQ(varnolt_lines_set_type(nullptr, VARNOLT_CHECK_TYPE_ID), VARNOLT_NULL_LINES);
    // Setting the type is accepted, as this call does not see the struct size; the refusal comes
    // with the check that passes it.
    EXPECT_EQ(varnolt_lines_set_type(lines, VARNOLT_CHECK_TYPE_AUTO), VARNOLT_OK);
    EXPECT_EQ(varnolt_lines_check(lines, "04595252\n", 9, &consumed, results, olderLine, 2, &written),
              VARNOLT_BAD_STRUCT_SIZE);
    varnolt_lines_free(lines);

    // A header and three rows: an ID, a business number that only the later rule accepts, and a
    // row without the second field.
    const std::string sheet = "名稱,編號\n甲,A123456789\n乙,04595252\n丙\n";
    varnolt_column_options options = VARNOLT_COLUMN_OPTIONS_INIT;
    options.column = 2;
    options.header = 1;
    options.type = VARNOLT_CHECK_TYPE_BUSINESS;
    // The type set one line above lies beyond this size, so the library must not read it.
    options.struct_size = offsetof(varnolt_column_options, type);
    varnolt_columns* columns = nullptr;
    ASSERT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_OK);
    varnolt_record records[4];
    constexpr size_t olderRecord = offsetof(varnolt_record, type);
    // The size is also the distance between results, so the shorter one packs them more tightly
    // than the array's own elements.
    EXPECT_EQ(varnolt_columns_check(columns, sheet.data(), sheet.size(), &consumed, records, olderRecord, 4, &written),
              VARNOLT_OK);
    ASSERT_EQ(written, 3u);
    EXPECT_EQ(records[0].valid, 1); // read as an ID: the type was beyond the options' size
    varnolt_record second{}; // the results lie the older size apart
    std::memcpy(&second, reinterpret_cast<const char*>(records) + olderRecord, olderRecord);
    // Eight characters are the wrong length for an ID, which shows that the type was not read.
    EXPECT_EQ(second.reason, VARNOLT_REASON_WRONG_LENGTH);
    varnolt_columns_free(columns);

    options.struct_size = sizeof options;
    ASSERT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_OK);
    EXPECT_EQ(varnolt_columns_check(columns, sheet.data(), sheet.size(), &consumed, records, olderRecord, 4, &written),
              VARNOLT_BAD_STRUCT_SIZE);
    // The refused call took nothing in: the same object now gets the whole sheet again and gives
    // each row once.
    EXPECT_EQ(varnolt_columns_check(columns, sheet.data(), sheet.size(), &consumed, records, sizeof records[0], 4,
                                    &written),
              VARNOLT_OK);
    size_t last = 0;
    EXPECT_EQ(varnolt_columns_finish(columns, records + written, sizeof records[0], 4 - written, &last), VARNOLT_OK);
    ASSERT_EQ(written + last, 3u);
    // The ID's ten characters are the wrong length for a business number. The last row has no
    // field to judge, so it has no type either.
    const int reasons[] = {VARNOLT_REASON_WRONG_LENGTH, VARNOLT_REASON_NONE, VARNOLT_REASON_ROW_TOO_SHORT};
    const int types[] = {VARNOLT_TYPE_BUSINESS_NUMBER, VARNOLT_TYPE_BUSINESS_NUMBER, VARNOLT_TYPE_UNKNOWN};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].reason, reasons[i]) << i;
        EXPECT_EQ(records[i].type, types[i]) << i;
    }
    EXPECT_EQ(records[1].only_since_2023, 1);
    varnolt_columns_free(columns);

    options.type = -1;
    EXPECT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_BAD_OPTION);
}

// A report must not pass on a verdict that no reading could have made.
TEST(CheckByTypeInterface, ReportRefusesAResultWhoseFieldsContradictEachOther)
{
    std::vector<varnolt_line> results = CheckedList("04595252\n/AB+-.12\n", VARNOLT_CHECK_TYPE_AUTO);
    ASSERT_EQ(results.size(), 2u);
    char buffer[1024];
    const auto format = [&buffer](const varnolt_line& line, unsigned flags) {
        return varnolt_format_line(VARNOLT_FORMAT_JSON, flags, &line, "-", 1, "x", 1, buffer, sizeof buffer, nullptr);
    };
    // Both unchanged results must be accepted first, so that the refusals below come from the flag
    // or the field that was changed.
    EXPECT_EQ(format(results[0], VARNOLT_FORMAT_TYPE), VARNOLT_OK);
    EXPECT_EQ(format(results[1], VARNOLT_FORMAT_TYPE), VARNOLT_OK);
    // An ID's report knows no business number, nor a reason of a type.
    EXPECT_EQ(format(results[0], 0), VARNOLT_BAD_LINE);
    EXPECT_EQ(format(results[1], 0), VARNOLT_BAD_LINE);
    varnolt_line changed = results[0];
    changed.kind = VARNOLT_KIND_NATIONAL_ID;
    EXPECT_EQ(format(changed, VARNOLT_FORMAT_TYPE), VARNOLT_BAD_LINE);
    changed = results[0];
    changed.number[3] = 'X';
    EXPECT_EQ(format(changed, VARNOLT_FORMAT_TYPE), VARNOLT_BAD_LINE);
    changed = results[1];
    // The barcode's line says other_type, which cannot hold for a type that has a check of its
    // own.
    changed.type = VARNOLT_TYPE_NATIONAL_ID;
    EXPECT_EQ(format(changed, VARNOLT_FORMAT_TYPE), VARNOLT_BAD_LINE);
    changed.type = VARNOLT_TYPE_MAINLAND_IDENTITY_CARD + 1;
    EXPECT_EQ(format(changed, VARNOLT_FORMAT_TYPE), VARNOLT_BAD_LINE);
}

// The column's report of a table checked by type is the companion's, with
// the type's fields.
TEST(CheckByTypeInterface, ColumnReportCarriesTheType)
{
    const std::string sheet = "名稱,編號\n乙,04595252\n";
    varnolt_column_options options = VARNOLT_COLUMN_OPTIONS_INIT;
    options.column = 2;
    options.header = 1;
    options.type = VARNOLT_CHECK_TYPE_AUTO;
    varnolt_columns* columns = nullptr;
    ASSERT_EQ(varnolt_columns_new(&options, &columns), VARNOLT_OK);
    // The report is asked for before the text goes in, so that it covers the header row too.
    ASSERT_EQ(varnolt_columns_report(columns, 0, "t.csv", 5), VARNOLT_OK);
    varnolt_record records[2];
    size_t consumed = 0;
    size_t written = 0;
    ASSERT_EQ(varnolt_columns_check(columns, sheet.data(), sheet.size(), &consumed, records, sizeof records[0], 2,
                                    &written),
              VARNOLT_OK);
    size_t length = 0;
    const char* text = varnolt_columns_report_text(columns, &length);
    // The header is line and record 1, so the row is 2 in both. A valid business number leaves the
    // seven fields from kind to expected_check_digit empty and fills only_since_2023.
    EXPECT_EQ(std::string(text, length),
              "名稱,編號,file,line,record,type,number,valid,kind,category,region,gender,reason,position,"
              "expected_check_digit,only_since_2023\n乙,04595252,t.csv,2,2,business_number,04595252,true,,,,,,,,true\n");
    varnolt_columns_free(columns);
}
