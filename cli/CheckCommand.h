#pragma once

#include "cli/CommandTypes.h"
#include "cli/OutputBuffer.h"

namespace idcard::cli {

// Checks every line of the inputs in turn and reports it. An input that
// cannot be read gets a message naming it, and the others are still
// checked. Returns the exit status.
ExitStatus Check(const CheckOptions& options, OutputBuffer& output);

} // namespace idcard::cli
