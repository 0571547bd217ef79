#pragma once

#include "core/Ascii.h"
#include "core/CsvReader.h"
#include "core/InputLine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace idcard {

// A spreadsheet program saves tab-separated values under this ending;
// every other file is read as commas.
inline char DelimiterForFileName(std::string_view name)
{
    const bool tabs = name.size() >= 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".tsv");
    return tabs ? '\t' : ',';
}

// The names Taiwanese sheets give the column of identity-card numbers: a
// header that holds one of them holds that column, whichever was asked for.
inline constexpr std::array<std::string_view, 4> IdNumberHeadings{"身分證字號", "身份證字號", "身分證號",
                                                                  "身分證統一編號"};

inline bool IsIdNumberHeading(std::string_view name)
{
    return std::find(IdNumberHeadings.begin(), IdNumberHeadings.end(), name) != IdNumberHeadings.end();
}

// The header's fields that name the column, from 0: as typed, blanks
// around it aside; failing that, in other capitals; failing that, another
// name of the identity-card column. More than one of the first kind found
// is an ambiguity for the caller to refuse, not a choice to make.
inline std::vector<std::size_t> FindColumn(const CsvFields& header, std::string_view name)
{
    const auto matches = [&](auto&& same) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < header.Size(); ++i) {
            if (same(TrimSurroundingBlanks(header[i]), name))
                found.push_back(i);
        }
        return found;
    };
    std::vector<std::size_t> found = matches(std::equal_to<std::string_view>());
    if (found.empty())
        found = matches(EqualsIgnoringAsciiCase);
    if (found.empty() && IsIdNumberHeading(name))
        found = matches([](std::string_view field, std::string_view) { return IsIdNumberHeading(field); });
    return found;
}

// What a row of a column check can be besides a number, as the reports
// name it.
inline constexpr std::string_view RowTooShortCode = "row_too_short"; // it has no such column
inline constexpr std::string_view RowTooLongCode = "row_too_long";   // longer than a kept row
inline constexpr std::string_view EmptyCode = "empty";               // its field is empty or blank

} // namespace idcard
