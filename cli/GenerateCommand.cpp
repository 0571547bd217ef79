#include "cli/GenerateCommand.h"

#include "cli/Report.h"
#include "core/BusinessNumber.h"
#include "core/NumberIdentification.h"
#include "core/SeededGeneration.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace idcard::cli {
namespace {

// Nanoseconds where the clock has them, so that two runs started within
// the same second still differ.
std::uint64_t SeedFromClock()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Writes the generator's numbers, one a line in the text format, and in
// the others as record writes them.
template <typename Generator, typename WriteRecord>
void WriteNumbers(Generator& generator, const GenerateOptions& options, OutputBuffer& output,
                  WriteRecord&& writeRecord)
{
    for (std::uint64_t made = 0; made < options.Count; ++made) {
        const auto number = generator.Next();
        const std::string_view text(number.data(), number.size());
        if (options.Format == ReportFormat::Text) {
            output.Append(text);
            output.Append('\n');
        } else {
            writeRecord(text);
        }
    }
}

// Business numbers say nothing but which rule they need, so their records
// are written here, with the codes that identify and the library use.
void GenerateBusinessNumbers(const GenerateOptions& options, std::uint64_t seed, OutputBuffer& output)
{
    BusinessNumberGenerator generator({options.Choices.Unique, options.OldRuleToo}, seed);
    const std::string_view type = NamesOf(NumberType::BusinessNumber).Code;
    if (options.Format == ReportFormat::Csv)
        output.Append("number,type,only_since_2023\n");
    WriteNumbers(generator, options, output, [&](std::string_view text) {
        const std::string_view onlySince2023 = ReadBusinessNumber(text).OnlySince2023 ? "true" : "false";
        if (options.Format == ReportFormat::Csv) {
            output.Append(text);
            output.Append(',');
            output.Append(type);
            output.Append(',');
        } else {
            output.Append("{\"number\":\"");
            output.Append(text);
            output.Append("\",\"type\":\"");
            output.Append(type);
            output.Append("\",\"only_since_2023\":");
        }
        output.Append(onlySince2023);
        output.Append(options.Format == ReportFormat::Csv ? "\n" : "}\n");
    });
}

} // namespace

void Generate(const GenerateOptions& options, OutputBuffer& output)
{
    if (options.Type == TypeChoice::BusinessNumber)
        return GenerateBusinessNumbers(options, options.Seed ? *options.Seed : SeedFromClock(), output);
    SeededGenerator generator(options.Choices, options.Seed ? *options.Seed : SeedFromClock());
    std::string record;
    if (options.Format == ReportFormat::Csv) {
        AppendNumberCsvHeading(record);
        output.Append(record);
    }
    WriteNumbers(generator, options, output, [&](std::string_view text) {
        // What the number says is read back from it, as check reads it.
        record.clear();
        if (options.Format == ReportFormat::Csv)
            AppendNumberCsv(record, ReadIdNumberStrictly(text));
        else
            AppendNumberJson(record, ReadIdNumberStrictly(text));
        output.Append(record);
    });
}

void ListRegions(OutputBuffer& output)
{
    for (const RegionEntry& region : RegionTable) {
        // The list's text ends with the letter in brackets.
        const std::string_view name = region.ItemText.substr(0, region.ItemText.find('('));
        const char line[] = {region.Letter, ' ', ' ', static_cast<char>('0' + region.Tens),
                             static_cast<char>('0' + region.Units), ' ', ' '};
        output.Append(std::string_view(line, sizeof line));
        output.Append(name);
        output.Append('\n');
    }
}

} // namespace idcard::cli
