#include "cli/GenerateCommand.h"

#include "core/SeededGeneration.h"

#include <chrono>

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
    for (std::uint64_t made = 0; made < options.Count; ++made) {
        const auto number = generator.Next();
        output.Append(std::string_view(number.data(), number.size()));
        output.Append('\n');
    }
}

} // namespace idcard::cli
