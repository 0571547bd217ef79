#pragma once

#include "cli/CommandTypes.h"
#include "cli/LineSplitter.h"
#include "cli/OutputBuffer.h"
#include "core/StrictReading.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace idcard::cli {

// Each format writes what check found, one output line per input line.
// BeginInput comes before the first line of each input ("-" is standard
// input); Add once for every line.

// Aligned columns: the input as typed, the number in its plain form,
// verdict, region, gender, description. Names its inputs only when there
// are several.
class TextReport {
public:
    TextReport(OutputBuffer& output, bool nameInputs);

    void BeginInput(std::string_view name);

    // Kept in the header so that the line loop can inline it: a valid
    // number needs so little work that a call for each line would show.
    void Add(std::uint64_t, const InputLine& line, const StrictReading& result)
    {
        if (prefix_.empty() && result.IsValid() && line.Text.size() == IdNumberLength)
            return AddValid(line.Text, result.PlainNumber(), ValidColumns(result));
        AddAnyLine(line, result);
    }

private:
    static constexpr std::size_t KindCount = 4;
    static constexpr std::size_t GenderCount = 3;
    static constexpr std::size_t CategoryCount = 5;
    static_assert(static_cast<std::size_t>(NumberKind::LegacyResidentCertificate) + 1 == KindCount);
    static_assert(static_cast<std::size_t>(HolderGender::Female) + 1 == GenderCount);
    static_assert(static_cast<std::size_t>(ResidentCategory::MainlandChina) + 1 == CategoryCount);
    static constexpr std::size_t ValidCombinations = RegionTable.size() * KindCount * GenderCount * CategoryCount;

    // Where the columns of a valid number with this region, kind, gender
    // and category are kept.
    static std::size_t ValidColumnsIndex(const StrictReading& result)
    {
        std::size_t index = static_cast<std::size_t>(result.Region->ListPosition);
        index = index * KindCount + static_cast<std::size_t>(result.Kind);
        index = index * GenderCount + static_cast<std::size_t>(result.Gender);
        return index * CategoryCount + static_cast<std::size_t>(result.Category);
    }

    // Everything after the number on the line of a valid one. A list
    // repeats few combinations of region, kind, gender and category, so
    // each one's columns are made once, when first needed.
    const std::string& ValidColumns(const StrictReading& result)
    {
        std::string& columns = validColumns_[ValidColumnsIndex(result)];
        if (columns.empty())
            MakeValidColumns(columns, result);
        return columns;
    }

    // A valid number typed in ten bytes is ten ASCII letters and digits,
    // with nothing to escape or pad, so its line is put together right in
    // the output. The plain form is copied in the two pieces the reading
    // has just written it in, its two letters or digits and then its eight
    // digits: a read that matches a fresh write is served from that write
    // at once, while one that spans several must wait for all of them.
    void AddValid(std::string_view typed, std::string_view plain, const std::string& columns)
    {
        char* const out = output_.Extend(2 * IdNumberLength + 2 + columns.size());
        std::memcpy(out, typed.data(), IdNumberLength);
        std::memcpy(out + IdNumberLength, "  ", 2);
        char* const plainOut = out + IdNumberLength + 2;
        plainOut[0] = plain[0];
        plainOut[1] = plain[1];
        std::memcpy(plainOut + 2, plain.data() + 2, IdNumberLength - 2);
        std::memcpy(plainOut + IdNumberLength, columns.data(), columns.size());
    }

    // A name before the line, a number in other forms, or an invalid one.
    void AddAnyLine(const InputLine& line, const StrictReading& result);
    static void MakeValidColumns(std::string& columns, const StrictReading& result);

    OutputBuffer& output_;
    bool nameInputs_;
    std::string prefix_;
    std::vector<std::string> validColumns_;
    std::string scratch_; // kept to reuse its memory
};

// One JSON object per line.
class JsonReport {
public:
    explicit JsonReport(OutputBuffer& output) : output_(output) {}

    void BeginInput(std::string_view name);
    void Add(std::uint64_t lineNumber, const InputLine& line, const StrictReading& result);

private:
    OutputBuffer& output_;
    std::string quotedName_;
    std::string input_; // scratch, kept to reuse its memory
    std::string json_;  // likewise
};

// Comma-separated values under a heading row.
class CsvReport {
public:
    explicit CsvReport(OutputBuffer& output);

    void BeginInput(std::string_view name);
    void Add(std::uint64_t lineNumber, const InputLine& line, const StrictReading& result);

private:
    void Field(std::string_view text);
    void OptionalNumberField(std::optional<int> number);

    OutputBuffer& output_;
    std::string name_;
    std::string input_; // scratch, kept to reuse its memory
    std::string csv_;   // likewise
};

// The format is chosen once; check visits it once per input, so the loop
// over the lines is compiled for each format and calls its Add directly.
using Report = std::variant<TextReport, JsonReport, CsvReport>;

Report MakeReport(ReportFormat format, OutputBuffer& output, bool severalInputs);

} // namespace idcard::cli
