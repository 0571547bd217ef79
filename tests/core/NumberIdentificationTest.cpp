/*
 * Pins what IdentifyNumber makes of a text: which number types its shape fits, in which order,
 * whether each check passes and which check character was expected. One parameterized test walks a
 * table of texts and their findings. Two plain tests cover texts that must find nothing and the
 * flag that tells which sum rule a business number needs.
 */
#include "core/NumberIdentification.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace idcard;

namespace {

// What a row expects of one type found: the mainland check characters
// were worked out by hand with the MOD 11-2 weights.
struct Expected {
    NumberType type;
    CheckVerdict check;
    // Holds the right character even when the check fails: A123456788 still expects '9'. It stays
    // 0 in rows that give none, business numbers among them.
    char expectedCheck = 0;
    bool leadingZeroLost = false;
};

struct IdentificationCase : testsupport::NamedCase {
    std::string text;
    // Compared index by index, so the order of the findings is part of the expectation.
    std::vector<Expected> types;
};

using enum NumberType;
using enum CheckVerdict;

const IdentificationCase identificationCases[] = {
    {"NationalId", "A123456789", {{NationalId, Passes, '9'}}},
    {"NationalIdWrongCheckDigit", "a123456788", {{NationalId, Fails, '9'}}},
    {"ResidentCertificate", "A800000014", {{ResidentCertificate, Passes, '4'}}},
    {"LegacyResidentCertificate", "AA12345675", {{LegacyResidentCertificate, Passes, '5'}}},
    {"BusinessNumber", "04595257", {{BusinessNumber, Passes}}},
    {"BusinessNumberWrongSum", "04595258", {{BusinessNumber, Fails}}},
    {"FullWidthBusinessNumber", "　０４５９５２５７ ", {{BusinessNumber, Passes}}},
    {"ResidencePermitOfTaiwanResident", "830000199001010012", {{MainlandResidencePermit, Passes, '2'}}},
    {"ResidencePermitWrongCheck", "830000199001010011", {{MainlandResidencePermit, Fails, '2'}}},
    {"ResidencePermitOfHongKongResident", "810000199408230021", {{MainlandResidencePermit, Passes, '1'}}},
    {"MainlandIdentityCardCheckX", "11010519491231002X", {{MainlandIdentityCard, Passes, 'X'}}},
    {"MainlandSmallX", "11010519491231002x", {{MainlandIdentityCard, Passes, 'X'}}},
    {"MainlandWrongCheck", "440524188001010015", {{MainlandIdentityCard, Fails, '4'}}},
    {"CitizenDigitalCertificate", "AB12345678901234", {{CitizenDigitalCertificate, NoCheckDigit}}},
    {"MobileBarcode", "/AB+-.12", {{MobileBarcode, NoCheckDigit}}},
    {"DonationCodeShortest", "123", {{DonationCode, NoCheckDigit}}},
    {"DonationCodeLongest", "1234567", {{DonationCode, NoCheckDigit}}},
    // 04595257 with its 0 dropped by a spreadsheet: a donation code's
    // shape, and a business number once the 0 is back.
    {"SevenDigitsAlsoABusinessNumber", "4595257", {{DonationCode, NoCheckDigit}, {BusinessNumber, Passes, 0, true}}},
};

// The last literal is split because a hex escape takes in every hex digit that follows: joined,
// \xFE would swallow the 123.
const std::string nothingCases[] = {
    "",
    "   ",
    "12",
    "A323456789",          // no allowed second character
    "A12345678",           // nine characters
    "ab12345678901234",    // a certificate's letters are capitals
    "/ab12345",            // and so are a barcode's
    "/ABC123",             // seven characters
    "8300001990010100111", // nineteen digits
    "83000019900101001Y",
    std::string(100000, '1'),
    "\xFF\xFE" "123",
};

class Identification : public testing::TestWithParam<IdentificationCase> {};

} // namespace

TEST_P(Identification, NamesEveryTypeOfTheShapeMostLikelyFirst)
{
    const IdentificationCase& c = GetParam();
    const std::vector<NumberIdentity> found = IdentifyNumber(c.text);
    // Must stop the test on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(found.size(), c.types.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].Type, c.types[i].type) << i;
        EXPECT_EQ(found[i].Check, c.types[i].check) << i;
        EXPECT_EQ(found[i].ExpectedCheck, c.types[i].expectedCheck) << i;
        EXPECT_EQ(found[i].LeadingZeroLost, c.types[i].leadingZeroLost) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Identification, testing::ValuesIn(identificationCases), testsupport::CaseName);

TEST(Identification, ShapesOfNoTypeFindNothing)
{
    // Only the first 40 characters are printed, or a failure of the 100000-character text would
    // flood the output.
    for (const std::string& text : nothingCases)
        EXPECT_TRUE(IdentifyNumber(text).empty()) << text.substr(0, 40);
}

TEST(Identification, BusinessNumberSaysWhichRuleItNeeds)
{
    // Digits 0 4 5 9 5 2 5 7 times 1 2 1 2 1 2 4 1, with the digits of each product added up, give
    // 0+8+5+9+5+4+2+7 = 40, a multiple of 10. A last digit of 2 gives 35, a multiple of 5 only,
    // and that is what sets the flag.
    EXPECT_FALSE(IdentifyNumber("04595257").at(0).OnlySince2023);
    EXPECT_TRUE(IdentifyNumber("04595252").at(0).OnlySince2023);
}
