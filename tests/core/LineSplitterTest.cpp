// The line model that every check of a list shares: where lines end, what
// is kept of them, and that neither depends on how the stream was cut
// into chunks.

#include "core/LineSplitter.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using idcard::InputLine;
using idcard::LineSplitter;

// A line as the test compares it: its text, whether it was cut, where it
// starts in the stream.
struct Seen {
    std::string text;
    bool truncated;
    std::uint64_t start;

    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "'" << s.text << "' " << s.truncated << " @" << s.start;
}

std::vector<Seen> Split(const std::string& stream, const std::vector<std::size_t>& cuts)
{
    std::vector<Seen> seen;
    const auto onLine = [&](const InputLine& line) {
        seen.push_back({std::string(line.Text), line.Truncated, line.Text.empty() ? 0 : line.Start});
    };
    LineSplitter splitter;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        splitter.Feed(std::string_view(stream).substr(from, cut - from), onLine);
        from = cut;
    }
    splitter.Feed(std::string_view(stream).substr(from), onLine);
    splitter.Finish(onLine);
    return seen;
}

struct SplitCase : testsupport::NamedCase {
    std::string stream;
    std::vector<Seen> lines;
};

const SplitCase splits[] = {
    {{"LfCrLfAndLoneCrEachEndOneLine"}, "A\nB\r\nC\rD", {{"A", false, 0}, {"B", false, 2}, {"C", false, 5}, {"D", false, 7}}},
    {{"BlankLinesComeEmptySoLaterLinesKeepTheirNumbers"}, "\r\n\r\rA\n\n", {{"", false, 0}, {"", false, 0}, {"", false, 0}, {"A", false, 4}, {"", false, 0}}},
    {{"AnLfAfterACrLfIsAnotherLineEnd"}, "A\r\n\nB", {{"A", false, 0}, {"", false, 0}, {"B", false, 4}}},
    {{"NumberSizedLinesEndAtACrToo"}, "A123456789\rB123456789\r\n", {{"A123456789", false, 0}, {"B123456789", false, 11}}},
    {{"BlanksAroundAreTrimmedAndTheStartIsTheContents"}, " \t\u3000A \u00A0\n", {{"A", false, 5}}},
    {{"ALongLineIsCutBetweenCharacters"}, std::string(63, 'x') + "\u00E9\u00E9\n", {{std::string(63, 'x'), true, 0}}},
};

class Splitting : public testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, GivesTheSameLinesHoweverTheStreamIsCut)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(Split(c.stream, {}), c.lines);
    for (std::size_t cut = 0; cut <= c.stream.size(); ++cut)
        EXPECT_EQ(Split(c.stream, {cut}), c.lines) << "cut at " << cut;
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < c.stream.size(); ++cut)
        everyByte.push_back(cut);
    EXPECT_EQ(Split(c.stream, everyByte), c.lines);
}

INSTANTIATE_TEST_SUITE_P(LineSplitter, Splitting, testing::ValuesIn(splits), testsupport::CaseName);

// A caller whose room for results is full stops the chunk after a line
// and gives the rest again: a CR LF split so is still one line end.
TEST(LineSplitter, StopsAfterALineWhenAskedAndTakesTheRestLater)
{
    const std::string stream = "A\r\nB\r\nC";
    LineSplitter splitter;
    std::vector<std::string> lines;
    std::string_view rest = stream;
    while (!rest.empty()) {
        const std::size_t used = splitter.Feed(rest, [&](const InputLine& line) {
            lines.emplace_back(line.Text);
            return false;
        });
        ASSERT_GT(used, 0u);
        rest.remove_prefix(used);
    }
    splitter.Finish([&](const InputLine& line) { lines.emplace_back(line.Text); });
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "B", "C"}));
}

} // namespace
