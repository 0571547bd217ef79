#pragma once

#include "core/CsvReader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace idcard::cli {

// How the commands that read one column of a delimited file find it under
// its header, and what they say when they cannot: each fault follows
// "cannot <command> <input>: " in a message.

// The column under a name, from 0, or why the header has none.
struct HeaderColumn {
    std::optional<std::size_t> Column;
    std::string Fault; // when there is no column: none of that name, or several
};

// readsUtf8: the input is read as UTF-8, so a header that is not may have
// come from an older Traditional-Chinese Windows, which the fault says.
HeaderColumn FindHeaderColumn(const CsvFields& header, std::string_view name, bool readsUtf8);

// Why a header too long to keep names no column.
std::string HeaderTooLongFault();

} // namespace idcard::cli
