#pragma once

#include <array>
#include <string_view>

namespace idcard {

// One household-registration region. The two digits of its code are kept
// apart because the check-digit sum weighs them separately.
struct RegionEntry {
    int ListPosition;
    std::string_view ItemText; // UTF-8, as the region list shows it
    char Letter;
    int Tens;
    int Units;
};

// The 26 regions in list order. The codes are not in letter order: the
// twenty ordinary letters count up from 10, and I, O, W, X, Y, Z were
// added later with 30 to 35.
inline constexpr std::array<RegionEntry, 26> RegionTable{{
    {0, "台北市(A)", 'A', 1, 0},
    {1, "台中市(B)", 'B', 1, 1},
    {2, "基隆市(C)", 'C', 1, 2},
    {3, "台南市(D)", 'D', 1, 3},
    {4, "高雄市(E)", 'E', 1, 4},
    {5, "台北縣(F)", 'F', 1, 5},
    {6, "宜蘭縣(G)", 'G', 1, 6},
    {7, "桃園縣(H)", 'H', 1, 7},
    {8, "嘉義市(I)", 'I', 3, 4},
    {9, "新竹縣(J)", 'J', 1, 8},
    {10, "苗栗縣(K)", 'K', 1, 9},
    {11, "台中縣(L)", 'L', 2, 0},
    {12, "南投縣(M)", 'M', 2, 1},
    {13, "彰化縣(N)", 'N', 2, 2},
    {14, "新竹市(O)", 'O', 3, 5},
    {15, "雲林縣(P)", 'P', 2, 3},
    {16, "嘉義縣(Q)", 'Q', 2, 4},
    {17, "台南縣(R)", 'R', 2, 5},
    {18, "高雄縣(S)", 'S', 2, 6},
    {19, "屏東縣(T)", 'T', 2, 7},
    {20, "花蓮縣(U)", 'U', 2, 8},
    {21, "台東縣(V)", 'V', 2, 9},
    {22, "金門縣(W)", 'W', 3, 2},
    {23, "澎湖縣(X)", 'X', 3, 0},
    {24, "陽明山(Y)", 'Y', 3, 1},
    {25, "連江縣(Z)", 'Z', 3, 3},
}};

// The entry at a list position, or nullptr. The position is tested as an
// unsigned number so that -1, the index of a list with nothing chosen, and
// every other negative value fail the same single test as 26 does.
constexpr const RegionEntry* FindRegionByIndex(int position)
{
    if (static_cast<unsigned>(position) >= RegionTable.size())
        return nullptr;
    return &RegionTable[static_cast<unsigned>(position)];
}

// The entry of a capital letter, or nullptr. Exact and case-sensitive:
// callers that accept small letters fold them first.
constexpr const RegionEntry* FindRegionByLetter(char letter)
{
    if (letter < 'A' || letter > 'Z')
        return nullptr;
    return &RegionTable[static_cast<unsigned>(letter - 'A')];
}

} // namespace idcard
