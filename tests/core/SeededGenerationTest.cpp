#include "core/SeededGeneration.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>

using namespace idcard;

namespace {

struct RegionListCase : testsupport::NamedCase {
    std::string text;
    std::string letters; // the regions named, in order
    RegionListFault fault;
    std::size_t faultAt;
};

const RegionListCase regionListCases[] = {
    {"LettersRunTogether", "AFZ", "AFZ", RegionListFault::None, 0},
    {"CommasAndSmallLetters", "a,f,Z", "AFZ", RegionListFault::None, 0},
    {"EachOnceInTheOrderFirstNamed", "zAza,a", "ZA", RegionListFault::None, 0},
    {"AnyAloneInEitherCase", "AnY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", RegionListFault::None, 0},
    {"LettersThatSpellAnyBetweenCommas", "A,N,Y", "ANY", RegionListFault::None, 0},
    {"AnyAmongLetters", "B,any", "", RegionListFault::AnyAmongLetters, 2},
    {"AnyRunIntoLetters", "xANYa", "", RegionListFault::AnyAmongLetters, 1},
    {"ADigit", "A,1", "", RegionListFault::NotARegionLetter, 2},
    {"ASpace", "A B", "", RegionListFault::NotARegionLetter, 1},
    {"AFullWidthLetterIsNotOne", "Ａ", "", RegionListFault::NotARegionLetter, 0},
    {"Empty", "", "", RegionListFault::NoLetter, 0},
    {"CommasAlone", ",,", "", RegionListFault::NoLetter, 0},
};

class ReadRegionListTest : public testing::TestWithParam<RegionListCase> {};

TEST_P(ReadRegionListTest, NamesTheRegionsOrTheFirstFault)
{
    const RegionListCase& c = GetParam();
    const RegionList list = ReadRegionList(c.text);
    std::string letters;
    for (const RegionEntry* region : list.Regions)
        letters += region->Letter;
    EXPECT_EQ(letters, c.letters);
    EXPECT_EQ(list.Fault, c.fault);
    EXPECT_EQ(list.FaultAt, c.faultAt);
}

INSTANTIATE_TEST_SUITE_P(SeededGeneration, ReadRegionListTest, testing::ValuesIn(regionListCases),
                         testsupport::CaseName);

} // namespace
