#pragma once

#include "cli/CommandTypes.h"
#include "cli/OutputBuffer.h"
#include "core/NumberIdentification.h"

#include <string>
#include <string_view>

namespace idcard::cli {

// What one text is, as identify says it: the text as typed, then every
// type it has the shape of, most likely first, with what that type's check
// says. False when the text has no known shape or fails every check.
bool DescribeText(std::string_view text, std::string& line);

// What one type's check says of a text of its shape, as identify says it:
// "has the form of an e-invoice mobile barcode, which carries no check
// digit".
void DescribeIdentity(const NumberIdentity& identity, std::string& line);

// Says what each text is, one line each: the texts given, or each line of
// standard input that is not blank. ExitSomeInvalid when some text is of
// no known type or fails its check.
ExitStatus Identify(const IdentifyOptions& options, OutputBuffer& output);

} // namespace idcard::cli
