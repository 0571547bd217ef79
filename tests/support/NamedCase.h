#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace testsupport {

// A row of a parameterised test's table. Its name names the test, and it is
// all a failure prints of the row: the rest may be long or not printable.
struct NamedCase {
    const char* name;
};

template <typename Case>
    requires std::derived_from<Case, NamedCase>
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The last argument of INSTANTIATE_TEST_SUITE_P: each test is called after
// its row.
inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace testsupport
