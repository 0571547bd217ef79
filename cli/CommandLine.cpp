#include "cli/CommandLine.h"

#include "cli/Printable.h"
#include "core/Ascii.h"
#include "core/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace idcard::cli {
namespace {

constexpr std::string_view Help = R"(Usage: varnolt-cli generate [--count N] [--region LETTERS] [--gender G] [--kind K] [--seed N]
       varnolt-cli check [--json | --csv] [FILE...]
       varnolt-cli --help | --version

Makes and checks Taiwanese identity-card numbers.

generate writes valid numbers, one per line:
  --count N         how many (default 1); any count, written as they are made
  --region LETTERS  the region letters to draw from, as A, AFZ or A,F,Z;
                    any for all 26 (default), given alone: choose the
                    regions A, N and Y as A,N,Y
  --gender G        1 (male), 2 (female) or any (default)
  --kind K          national (default) or resident: the resident certificate
                    issued since 2021, second digit 8 or 9, third digit the
                    holder's category
  --seed N          repeat a run: the same N and options give the same
                    numbers (default: seeded from the clock)

check reads numbers, one per line, from each FILE, or from standard input
when there is none or FILE is -. For each line it prints the number, valid or
invalid, the region, the gender and the kind: national ID, resident
certificate (since 2021, with the holder's category) or legacy resident
certificate (a letter A to D second); for an invalid number, the first fault.
Small letters, full-width letters and digits, and surrounding blanks are
accepted, and each report gives the number in its plain form; otherwise a
number must be exactly ten characters. Blank lines are skipped. A file must
be UTF-8 (a byte-order mark is skipped); one in UTF-16 is refused.
  --json            one JSON object per line
  --csv             comma-separated values under a heading row

Exit status: 0 when every number is valid, 1 when some are not, 2 on a usage
error, an unreadable file or output that cannot be written.
)";

// An option as typed: "--name value" or "--name=value".
struct Option {
    std::string_view Name;
    std::optional<std::string_view> InlineValue; // the part after '='
};

Option SplitOption(std::string_view argument)
{
    const std::size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string_view::npos)
        return {argument, std::nullopt};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

void RefuseValue(const Option& option)
{
    if (option.InlineValue)
        throw UsageError(std::string(option.Name) + " takes no value");
}

class ArgumentList {
public:
    explicit ArgumentList(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    bool Done() const { return next_ >= arguments_.size(); }
    std::string_view Next() { return arguments_[next_++]; }

    std::string_view ValueOf(const Option& option)
    {
        if (option.InlineValue)
            return *option.InlineValue;
        if (Done())
            throw UsageError(std::string(option.Name) + " needs a value");
        return Next();
    }

private:
    std::span<const std::string_view> arguments_;
    std::size_t next_ = 0;
};

[[noreturn]] void ThrowBadValue(std::string_view option, std::string_view value, std::string_view wanted)
{
    throw UsageError(std::string(option) + " takes " + std::string(wanted) + ", not " + Quoted(value));
}

std::uint64_t ParseWholeNumber(std::string_view option, std::string_view text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        ThrowBadValue(option, text, "a whole number from 0 to 18446744073709551615");
    return value;
}

std::vector<const RegionEntry*> AllRegions()
{
    std::vector<const RegionEntry*> regions;
    for (const RegionEntry& region : RegionTable)
        regions.push_back(&region);
    return regions;
}

// "any" alone, in either case, or letters in either case, run together or
// with commas between them; each region once, so that repeating a letter
// does not make it likelier. Since "any" is spelt with region letters, a
// value that holds it among others (any,A or anyA) could mean either and
// is refused: A, N and Y are chosen as A,N,Y or NAY.
std::vector<const RegionEntry*> ParseRegions(std::string_view option, std::string_view text)
{
    if (EqualsIgnoringAsciiCase(text, "any"))
        return AllRegions();
    const std::string wanted = "region letters A to Z or any";
    for (std::size_t at = 0; at + 3 <= text.size(); ++at) {
        if (EqualsIgnoringAsciiCase(text.substr(at, 3), "any"))
            throw UsageError(std::string(option) + " takes any alone, not among letters: " + Quoted(text.substr(at, 3))
                             + " in " + Quoted(text) + " (for the regions A, N and Y, give A,N,Y)");
    }
    std::vector<const RegionEntry*> regions;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == ',')
            continue;
        const RegionEntry* region = FindRegionByLetter(ToUpperAscii(text[at]));
        if (region == nullptr) {
            const std::size_t length = DecodeFirstCharacter(text.substr(at)).Length;
            throw UsageError(std::string(option) + " takes " + wanted + ", not " + Quoted(text.substr(at, length))
                             + " in " + Quoted(text));
        }
        if (std::ranges::find(regions, region) == regions.end())
            regions.push_back(region);
    }
    if (regions.empty())
        ThrowBadValue(option, text, wanted);
    return regions;
}

std::vector<int> ParseGenders(std::string_view option, std::string_view text)
{
    if (text == "1")
        return {1};
    if (text == "2")
        return {2};
    if (EqualsIgnoringAsciiCase(text, "any"))
        return {1, 2};
    ThrowBadValue(option, text, "1, 2 or any");
}

NumberKind ParseKind(std::string_view option, std::string_view text)
{
    if (EqualsIgnoringAsciiCase(text, "national"))
        return NumberKind::NationalId;
    if (EqualsIgnoringAsciiCase(text, "resident"))
        return NumberKind::ResidentCertificate;
    ThrowBadValue(option, text, "national or resident");
}

[[noreturn]] void ThrowUnknownOption(std::string_view command, std::string_view option)
{
    throw UsageError("unknown option " + Quoted(option) + " for " + std::string(command));
}

GenerateOptions ParseGenerate(ArgumentList arguments)
{
    GenerateOptions options;
    options.Choices.Regions = AllRegions();
    options.Choices.Genders = {1, 2};
    while (!arguments.Done()) {
        const std::string_view argument = arguments.Next();
        const Option option = SplitOption(argument);
        const std::string_view name = option.Name;
        if (name == "--count")
            options.Count = ParseWholeNumber(name, arguments.ValueOf(option));
        else if (name == "--region")
            options.Choices.Regions = ParseRegions(name, arguments.ValueOf(option));
        else if (name == "--gender")
            options.Choices.Genders = ParseGenders(name, arguments.ValueOf(option));
        else if (name == "--kind")
            options.Choices.Kind = ParseKind(name, arguments.ValueOf(option));
        else if (name == "--seed")
            options.Seed = ParseWholeNumber(name, arguments.ValueOf(option));
        else if (name.starts_with("-"))
            ThrowUnknownOption("generate", argument);
        else
            throw UsageError("generate takes only options, not " + Quoted(argument));
    }
    return options;
}

CheckOptions ParseCheck(ArgumentList arguments)
{
    CheckOptions options;
    bool json = false;
    bool csv = false;
    bool optionsEnded = false;
    while (!arguments.Done()) {
        const std::string_view argument = arguments.Next();
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            options.Inputs.emplace_back(argument);
            continue;
        }
        const Option option = SplitOption(argument);
        bool* flag = option.Name == "--json" ? &json
            : option.Name == "--csv"         ? &csv
            : option.Name == "--"            ? &optionsEnded
                                             : nullptr;
        if (flag == nullptr)
            ThrowUnknownOption("check", argument);
        RefuseValue(option);
        *flag = true;
    }
    if (json && csv)
        throw UsageError("choose one of --json and --csv");
    options.Format = json ? ReportFormat::Json : csv ? ReportFormat::Csv : ReportFormat::Text;
    return options;
}

bool AsksForHelp(std::span<const std::string_view> arguments)
{
    for (std::string_view argument : arguments) {
        if (argument == "--")
            return false;
        if (argument == "--help" || argument == "-h")
            return true;
    }
    return false;
}

} // namespace

Command ParseCommandLine(std::span<const std::string_view> arguments)
{
    if (arguments.empty())
        throw UsageError("no command given: use generate or check");
    if (AsksForHelp(arguments))
        return HelpRequest{};
    if (arguments[0] == "--version")
        return VersionRequest{};
    const ArgumentList rest(arguments.subspan(1));
    if (arguments[0] == "generate")
        return ParseGenerate(rest);
    if (arguments[0] == "check")
        return ParseCheck(rest);
    throw UsageError("unknown command " + Quoted(arguments[0]) + ": use generate or check");
}

std::string_view HelpText()
{
    return Help;
}

void PrintError(std::string_view message)
{
    std::fprintf(stderr, "varnolt-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

} // namespace idcard::cli
