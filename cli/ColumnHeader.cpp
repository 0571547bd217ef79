/*
 * Resolves a column name against a CSV header to one zero-based index, or builds the tail of an
 * error message. The number of matches from FindColumn decides: one gives the index, several give
 * their positions to choose from, and none gives the names the header does hold. Faults are
 * returned as text, so the caller adds the command and input in front.
 */
#include "cli/ColumnHeader.h"

#include "cli/Printable.h"
#include "core/CsvColumn.h"
#include "core/Utf8.h"

#include <vector>

namespace idcard::cli {
namespace {

// "1, 3 and 5", counted from 1.
std::string ColumnNumbers(const std::vector<std::size_t>& columns)
{
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        text += i == 0 ? "" : i + 1 == columns.size() ? " and " : ", ";
        text += std::to_string(columns[i] + 1);
    }
    return text;
}

} // namespace

// Several columns of the name are an ambiguity to refuse, not a choice to
// make.
HeaderColumn FindHeaderColumn(const CsvFields& header, std::string_view name, bool readsUtf8)
{
    const std::vector<std::size_t> found = FindColumn(header, name);
    if (found.size() == 1)
        return {found.front(), {}};
    if (found.size() > 1)
        return {std::nullopt, "its header has " + std::to_string(found.size()) + " columns named " + Quoted(name)
                                  + ", columns " + ColumnNumbers(found) + "; choose one by its number, as --column "
                                  + std::to_string(found.front() + 1)};
    // One malformed field is enough to clear utf8, and the encoding hint needs readsUtf8 as well,
    // since it would mislead when another encoding was chosen.
    std::string names;
    bool utf8 = true;
    for (std::size_t i = 0; i < header.Size(); ++i) {
        names += (names.empty() ? "" : ", ") + Quoted(header[i]);
        utf8 = utf8 && IsWellFormedUtf8(header[i]);
    }
    std::string fault = "it has no column " + Quoted(name) + "; its header has " + names;
    if (!utf8 && readsUtf8)
        fault += "; the header is not UTF-8: if the file comes from an older Traditional-Chinese Windows, "
                 "try --encoding big5";
    return {std::nullopt, fault};
}

std::string HeaderTooLongFault()
{
    return "its header row is longer than " + std::to_string(CsvReader::KeptRowLength)
        + " bytes, the most a header may hold";
}

} // namespace idcard::cli
