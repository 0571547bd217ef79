#pragma once

#include "cli/CommandTypes.h"
#include "cli/OutputBuffer.h"

namespace idcard::cli {

// Writes options.Count valid numbers, one per line or record, as they are
// made.
void Generate(const GenerateOptions& options, OutputBuffer& output);

// Writes the region table: letter, code and name, one region per line.
void ListRegions(OutputBuffer& output);

} // namespace idcard::cli
