/*
 * Checks the table of the 26 region letters and its two lookups, by position and by letter. Each
 * entry is compared with a separately written list of codes, and both lookups must return null for
 * anything outside the table.
 */
#include "core/RegionTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

using namespace idcard;

TEST(RegionTable, EveryLetterHasItsPositionTextAndCode)
{
    // The published codes, letter by letter from A to Z.
    const int codes[26] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21,
                           22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33};
    std::set<int> seen;
    for (int p = 0; p < 26; ++p) {
        const char letter = static_cast<char>('A' + p);
        SCOPED_TRACE(std::string(1, letter));
        const RegionEntry* byIndex = FindRegionByIndex(p);
        ASSERT_NE(byIndex, nullptr);
        // Compares addresses: both lookups must give the same table entry, not equal copies.
        EXPECT_EQ(byIndex, FindRegionByLetter(letter));
        EXPECT_EQ(byIndex->ListPosition, p);
        EXPECT_EQ(byIndex->Letter, letter);
        EXPECT_EQ(byIndex->Tens * 10 + byIndex->Units, codes[p]);
        const std::string suffix = std::string("(") + letter + ")";
        EXPECT_TRUE(byIndex->ItemText.ends_with(suffix)) << byIndex->ItemText;
        // Three Chinese characters of three UTF-8 bytes each, then "(X)".
        EXPECT_EQ(byIndex->ItemText.size(), 12u);
        seen.insert(codes[p]);
    }
    // With 26 distinct codes, a lowest of 10 and a highest of 35, each value in that range is used
    // exactly once.
    EXPECT_EQ(seen.size(), 26u);
    EXPECT_EQ(*seen.begin(), 10);
    EXPECT_EQ(*seen.rbegin(), 35);
}

TEST(RegionTable, ItemTextsAreTheRegionNames)
{
    EXPECT_EQ(RegionTable.front().ItemText, "台北市(A)");
    EXPECT_EQ(RegionTable[8].ItemText, "嘉義市(I)");
    EXPECT_EQ(RegionTable[24].ItemText, "陽明山(Y)");
    EXPECT_EQ(RegionTable.back().ItemText, "連江縣(Z)");
}

TEST(RegionTable, PositionsOutsideTheListFindNothing)
{
    for (int position : {-1, -26, 26, 27, INT_MIN, INT_MAX})
        EXPECT_EQ(FindRegionByIndex(position), nullptr) << position;
}

TEST(RegionTable, OnlyCapitalLettersFindARegion)
{
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', and '\xE5' is negative where char is
    // signed. Small letters find nothing, so callers must capitalize first.
    for (char c : {'a', 'z', '1', ' ', '\0', '@', '[', '\xE5'})
        EXPECT_EQ(FindRegionByLetter(c), nullptr) << int(c);
}
