/*
 * Names the kinds of number each text could be and whether its check holds, one output line per
 * text. Texts come from the arguments or, when there are none, from standard input, which is read
 * in blocks and cut into lines of bounded length. Both routes pass through DescribeLine to
 * DescribeText, which words each candidate from IdentifyNumber with DescribeIdentity and turns to
 * DescribeUnknown when there is none. One flag, passed by reference, starts true and is only ever
 * cleared, so a single failing text decides the exit status.
 */
#include "cli/IdentifyCommand.h"

#include "cli/Platform.h"
#include "core/BusinessNumber.h"
#include "core/Exceptions.h"
#include "core/NumberIdentification.h"
#include "core/Printable.h"
#include "core/StrictReading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace idcard::cli {
namespace {

// A line longer than this is of no known shape whatever it holds, so no
// more of it is kept: input without line breaks costs no memory.
constexpr std::size_t LongestLineKept = 256;

// The article goes by the first letter, not the sound; an empty name gets "a ".
std::string WithArticle(std::string_view name)
{
    const bool vowel = !name.empty() && std::string_view("aeiouAEIOU").find(name.front()) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + std::string(name);
}

bool IsMainland(NumberType type)
{
    return type == NumberType::MainlandResidencePermit || type == NumberType::MainlandIdentityCard;
}


// A text that is no known shape, but looks meant as an ID or a business
// number, gets the fault that reading finds.
void DescribeUnknown(std::string_view text, std::string& line)
{
    line += "not a number of any known type";
    const std::string_view trimmed = TrimSurroundingBlanks(text);
    const StrictReading id = ReadTrimmedIdNumberStrictly(trimmed);
    // A wrong length rules out the ID reading, and only then is the business number tried, so at
    // most one guess is written.
    if (id.Reason != InvalidReason::WrongLength) {
        line += "; as an ID: ";
        line += NamesOf(id.Reason).Text;
        // The wording for this reason ends where the position belongs, so the number is joined
        // straight on.
        if (id.Reason == InvalidReason::NotADigit)
            line += std::to_string(id.Position);
        return;
    }
    const BusinessNumberReading business = ReadBusinessNumber(trimmed);
    if (business.Reason == BusinessNumberFault::NotADigit)
        line += "; as a business number: " + std::string(NamesOf(business.Reason).Text)
            + std::to_string(business.Position);
}

// When tooLong is set, text is only the kept start of a line, so it is shown but not identified.
void DescribeLine(std::string_view text, bool tooLong, OutputBuffer& output, bool& allKnown)
{
    std::string line;
    if (tooLong) {
        AppendPrintable(line, text);
        line += "...: longer than any number of a known type\n";
        allKnown = false;
    } else {
        // DescribeText stands on the left because it also writes the line: after a first failure,
        // the other order would skip it for every later text.
        allKnown = DescribeText(text, line) && allKnown;
    }
    output.Append(line);
}

bool IsBlankLine(std::string_view text)
{
    return TrimSurroundingBlanks(text).empty();
}

void IdentifyStandardInput(OutputBuffer& output, bool& allKnown)
{
    std::string line;
    bool tooLong = false;
    bool first = true;
    const auto finishLine = [&] {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the input's first line can carry the UTF-8 mark; left in place, it would count as
        // part of the number.
        if (first && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        first = false;
        // tooLong is tested first, so a line of 300 spaces is reported although what was kept of
        // it is blank.
        if (tooLong || !IsBlankLine(line))
            DescribeLine(line, tooLong, output, allKnown);
        line.clear();
        tooLong = false;
    };
    char buffer[64 * 1024];
    for (;;) {
        const std::ptrdiff_t length = ReadSome(StandardInput, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            throw Exception(std::string("cannot read standard input: ") + std::strerror(errno));
        if (length == 0)
            break;
        for (std::string_view rest(buffer, static_cast<std::size_t>(length)); !rest.empty();) {
            const std::size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            // With 250 bytes held, room is 6: a piece of 10 adds 6 and marks the line too long,
            // and later pieces of that line add nothing.
            const std::size_t room = LongestLineKept - std::min(line.size(), LongestLineKept);
            line.append(piece.substr(0, room));
            tooLong = tooLong || piece.size() > room;
            if (end == std::string_view::npos)
                break;
            finishLine();
            rest.remove_prefix(end + 1);
        }
    }
    // Input that ends without a newline leaves its last line here; after a final newline there is
    // nothing left to finish.
    if (!line.empty() || tooLong)
        finishLine();
}

} // namespace

void DescribeIdentity(const NumberIdentity& identity, std::string& line)
{
    const std::string_view name = NamesOf(identity.Type).Text;
    switch (identity.Check) {
    case CheckVerdict::NoCheckDigit:
        line += "has the form of " + WithArticle(name) + ", which carries no check digit";
        return;
    case CheckVerdict::Passes:
        line += name;
        if (identity.LeadingZeroLost)
            line += " missing its leading 0, valid once it is put back";
        else
            line += ", valid";
        // By this rule a sum of 45 gets the remark and a sum of 40 does not.
        if (identity.OnlySince2023)
            line += " only under the rule since April 2023 (its sum is a multiple of 5, not of 10)";
        return;
    case CheckVerdict::Fails:
        line += name;
        if (identity.Type == NumberType::BusinessNumber) {
            line += ", wrong check sum (not a multiple of 5)";
            return;
        }
        line += IsMainland(identity.Type) ? ", wrong check character, expected " : ", wrong check digit, expected ";
        line += identity.ExpectedCheck;
        return;
    }
}

bool DescribeText(std::string_view text, std::string& line)
{
    AppendPrintable(line, text);
    line += ": ";
    const std::vector<NumberIdentity> found = IdentifyNumber(text);
    if (found.empty()) {
        DescribeUnknown(text, line);
        line += '\n';
        return false;
    }
    bool anyHolds = false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i > 0)
            line += "; or ";
        DescribeIdentity(found[i], line);
        // One type that does not fail is enough, and a type without a check digit counts as
        // holding.
        anyHolds = anyHolds || found[i].Check != CheckVerdict::Fails;
    }
    line += '\n';
    return anyHolds;
}

ExitStatus Identify(const IdentifyOptions& options, OutputBuffer& output)
{
    bool allKnown = true;
    if (options.Texts.empty()) {
        IdentifyStandardInput(output, allKnown);
    } else {
        // Arguments are already whole in memory, so the length limit does not apply, and a blank
        // one is described too.
        for (const std::string& text : options.Texts)
            DescribeLine(text, false, output, allKnown);
    }
    output.Flush();
    return allKnown ? ExitAllValid : ExitSomeInvalid;
}

} // namespace idcard::cli
