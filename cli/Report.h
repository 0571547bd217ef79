#pragma once

#include "cli/CommandTypes.h"
#include "core/CsvColumn.h"
#include "core/CsvReader.h"
#include "cli/OutputBuffer.h"
#include "core/RecordFormat.h"
#include "core/StrictReading.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace idcard::cli {

// What every format of a report needs to know before the first line.
struct ReportSettings {
    ReportFormat Format = ReportFormat::Text;
    bool NameInputs = false;  // several inputs: each line names its own
    std::string ColumnLabel;  // in column mode, the column as given: 3 or 'ID'
    bool EchoRows = false;    // CSV in column mode: each row's own fields first
    bool GuardFormulas = true; // CSV: a ' before a field a spreadsheet would run
    bool Duplicates = false;  // a field for the line where a number came first
    bool Typed = false;       // a check by type: each line's type is reported
};

// Writes what check found, one output line per line checked. BeginInput
// comes before the first line of each input ("-" is standard input); in
// column mode, BeginTable once before the first row of all, with the
// header's fields (none without a header) and the width the rows are
// padded to.
class Report {
public:
    virtual ~Report() = default;
    virtual void BeginInput(std::string_view name) = 0;
    virtual void BeginTable(const CsvFields* header, std::size_t width);
    // row: the row's own fields, given when EchoRows is set and the row
    // was kept.
    virtual void Add(const LineVerdict& verdict, const CsvFields* row) = 0;
};

std::unique_ptr<Report> MakeReport(const ReportSettings& settings, OutputBuffer& output);

// The fields that describe a number itself, its kind, category, region and
// gender, written as check's JSON and CSV write them, for generate.
void AppendNumberCsvHeading(std::string& csv);
void AppendNumberCsv(std::string& csv, const StrictReading& reading);
void AppendNumberJson(std::string& json, const StrictReading& reading);

} // namespace idcard::cli
