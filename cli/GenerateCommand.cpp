#include "cli/GenerateCommand.h"

#include "cli/Report.h"
#include "core/SeededGeneration.h"

#include <chrono>
#include <string>

namespace idcard::cli {
namespace {

// Nanoseconds where the clock has them, so that two runs started within
// the same second still differ.
std::uint64_t SeedFromClock()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

void Generate(const GenerateOptions& options, OutputBuffer& output)
{
    SeededGenerator generator(options.Choices, options.Seed ? *options.Seed : SeedFromClock());
    std::string record;
    if (options.Format == ReportFormat::Csv) {
        AppendNumberCsvHeading(record);
        output.Append(record);
    }
    for (std::uint64_t made = 0; made < options.Count; ++made) {
        const auto number = generator.Next();
        const std::string_view text(number.data(), number.size());
        if (options.Format == ReportFormat::Text) {
            output.Append(text);
            output.Append('\n');
            continue;
        }
        // What the number says is read back from it, as check reads it.
        record.clear();
        if (options.Format == ReportFormat::Csv)
            AppendNumberCsv(record, ReadIdNumberStrictly(text));
        else
            AppendNumberJson(record, ReadIdNumberStrictly(text));
        output.Append(record);
    }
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
