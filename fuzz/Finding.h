#pragma once

// How a fuzz target reports a finding: what went wrong and the head of the
// input that did it, then abort(), so that libFuzzer keeps the input as a
// crash file. Each target is a program of its own and sets the two
// variables below.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace finding {

inline const char* targetName = "fuzzer";
inline std::string_view currentInput; // the input being run

[[noreturn]] inline void Fail(const std::string& what)
{
    // The whole input is in the crash file; its head is enough to read here.
    const std::size_t shown = currentInput.size() < 96 ? currentInput.size() : 96;
    std::fprintf(stderr, "\n*** %s: %s\n*** input (%zu bytes):", targetName, what.c_str(), currentInput.size());
    for (unsigned char c : currentInput.substr(0, shown))
        std::fprintf(stderr, " %02X", c);
    std::fprintf(stderr, "%s\n", shown < currentInput.size() ? " ..." : "");
    std::abort();
}

inline void Require(bool holds, const std::string& what)
{
    if (!holds)
        Fail(what);
}

} // namespace finding
