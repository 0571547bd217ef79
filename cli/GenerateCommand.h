#pragma once

#include "cli/CommandTypes.h"
#include "cli/OutputBuffer.h"

namespace idcard::cli {

// Writes options.Count valid numbers, one per line, as they are made.
void Generate(const GenerateOptions& options, OutputBuffer& output);

} // namespace idcard::cli
