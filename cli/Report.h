#pragma once

#include "cli/CommandTypes.h"
#include "core/InputLine.h"
#include "cli/OutputBuffer.h"
#include "core/StrictReading.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace idcard::cli {

// What check found on one line, or on the chosen field of one row.
struct LineVerdict {
    std::uint64_t LineNumber = 0; // the file's own, blank lines counted
    InputLine Input;
    StrictReading Reading;
    bool RowTooShort = false; // the row has no such column: nothing was read

    bool IsValid() const { return !RowTooShort && Reading.IsValid(); }
};

// The reason of a row too short for its column, beside those of a reading.
inline constexpr std::string_view RowTooShortCode = "row_too_short";

// What every format of a report needs to know before the first line.
struct ReportSettings {
    ReportFormat Format = ReportFormat::Text;
    bool NameInputs = false;  // several inputs: each line names its own
    std::string ColumnLabel;  // in column mode, the column as given: 3 or 'ID'
    bool EchoRows = false;    // CSV in column mode: each row's own fields first
};

// Writes what check found, one output line per line checked. BeginInput
// comes before the first line of each input ("-" is standard input); in
// column mode, BeginTable before its first row, with the header's fields
// (none without a header) and the width the rows are padded to.
class Report {
public:
    virtual ~Report() = default;
    virtual void BeginInput(std::string_view name) = 0;
    virtual void BeginTable(std::span<const std::string> header, std::size_t width);
    // row: the row's own fields, given when EchoRows is set.
    virtual void Add(const LineVerdict& verdict, std::span<const std::string> row) = 0;
};

std::unique_ptr<Report> MakeReport(const ReportSettings& settings, OutputBuffer& output);

// The fields that describe a number itself, its kind, category, region and
// gender, written as check's JSON and CSV write them, for generate.
void AppendNumberCsvHeading(std::string& csv);
void AppendNumberCsv(std::string& csv, const StrictReading& reading);
void AppendNumberJson(std::string& json, const StrictReading& reading);

} // namespace idcard::cli
