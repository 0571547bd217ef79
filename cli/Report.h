#pragma once

#include "cli/CommandLine.h"
#include "cli/LineSplitter.h"
#include "cli/OutputBuffer.h"
#include "core/Validation.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace idcard::cli {

// Writes what check found, one output line per input line, in one of the
// formats.
class Report {
public:
    virtual ~Report() = default;

    // Called before the first line of each input; "-" is standard input.
    virtual void BeginInput(std::string_view name) = 0;
    virtual void Add(std::uint64_t lineNumber, const InputLine& line, const ValidationResult& result) = 0;
};

// Aligned columns: number, verdict, region, gender, description. Unlike
// the other formats it is declared here, so that check, which writes text
// unless told otherwise, can have the common case of Add inlined into its
// loop over the lines: a valid number needs so little work that a call
// for each line would add markedly to it.
class TextReport final : public Report {
public:
    TextReport(OutputBuffer& output, bool nameInputs);

    void BeginInput(std::string_view name) override;

    void Add(std::uint64_t, const InputLine& line, const ValidationResult& result) override
    {
        if (prefix_.empty() && result.IsValid()) {
            const std::string& columns = validColumns_[ValidColumnsIndex(result)];
            if (!columns.empty())
                return AddValid(line.Text, columns);
        }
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
    static std::size_t ValidColumnsIndex(const ValidationResult& result)
    {
        std::size_t index = static_cast<std::size_t>(result.Region->ListPosition);
        index = index * KindCount + static_cast<std::size_t>(result.Kind);
        index = index * GenderCount + static_cast<std::size_t>(result.Gender);
        return index * CategoryCount + static_cast<std::size_t>(result.Category);
    }

    // A valid number is exactly ten letters and digits, with nothing to
    // escape or pad, so its line is put together right in the output, the
    // number copied as a block of known size.
    void AddValid(std::string_view number, const std::string& columns)
    {
        char* const out = output_.Extend(IdNumberLength + columns.size());
        std::memcpy(out, number.data(), IdNumberLength);
        std::memcpy(out + IdNumberLength, columns.data(), columns.size());
    }

    // Everything Add leaves aside: the first valid number of its kind, a
    // name before each line, an invalid number.
    void AddAnyLine(const InputLine& line, const ValidationResult& result);
    void AddInvalid(const InputLine& line, const ValidationResult& result);
    const std::string& ValidColumns(const ValidationResult& result);

    OutputBuffer& output_;
    bool nameInputs_;
    std::string prefix_;
    // A list of valid numbers repeats few combinations of region, kind,
    // gender and category, so their columns are made once each, when first
    // needed: making them anew for every line would cost more than checking
    // the number.
    std::vector<std::string> validColumns_;
    std::string scratch_; // kept to reuse its memory
};

// Text names its inputs only when there are several; JSON and CSV always.
std::unique_ptr<Report> MakeReport(ReportFormat format, OutputBuffer& output, bool severalInputs);

} // namespace idcard::cli
