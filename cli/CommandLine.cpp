/*
 * Turns the arguments of a command line into a Command value, or throws UsageError with text that
 * names the option and the value at fault. ParseCommandLine settles help and version first, then
 * hands the remaining arguments to the parser of one command. That parser walks them through an
 * ArgumentList, splits each option at its '=' and converts values with the small Parse functions.
 * Rules that tie options together are tested after the walk, so they hold whatever order the
 * options were typed in.
 */
#include "cli/CommandLine.h"

#include "cli/Printable.h"
#include "core/Ascii.h"
#include "core/BusinessNumber.h"
#include "core/ReadingNames.h"
#include "core/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace idcard::cli {
namespace {

// A raw literal, so line breaks and quotes reach the user exactly as they stand here. It ends at
// the first closing parenthesis followed directly by a double quote, so that pair cannot occur
// inside the text. Nothing derives the wording from the parsers: a changed default, range or
// option name has to be changed here too.
constexpr std::string_view Help = R"(Usage: varnolt-cli generate [--count N] [--region LETTERS] [--gender G]
                            [--kind K] [--category C] [--unique] [--seed N]
                            [--json | --csv]
       varnolt-cli generate --type ubn [--count N] [--old-rule] [--unique]
                            [--seed N] [--json | --csv]
       varnolt-cli check [--type T] [--json | --csv [--bom] [--no-formula-guard]]
                         [--invalid-only] [--summary] [--duplicates]
                         [--column N|NAME [--header] [--delimiter D]]
                         [--encoding E] [FILE...]
       varnolt-cli identify [TEXT...]
       varnolt-cli regions
       varnolt-cli find [--valid-only] [--json | --csv] [--encoding E] [FILE...]
       varnolt-cli mask [--keep-first N] [--keep-last M] [--valid-only]
                        [--column N|NAME [--header] [--delimiter D]]
                        [--encoding E] [-o OUTPUT] [FILE...]
       varnolt-cli keygen KEYFILE
       varnolt-cli pseudonymize --key KEYFILE [--keep region] [--reverse]
                                [--valid-only]
                                [--column N|NAME [--header] [--delimiter D]]
                                [--encoding E] [-o OUTPUT] [FILE...]
       varnolt-cli --help | --version

Makes and checks Taiwanese identity-card numbers. Generated numbers follow
the rules and may belong to real people: use them for testing only.

generate writes valid numbers, one per line:
  --count N         how many (default 1); any count, written as they are made
  --region LETTERS  the region letters to draw from, as A, AFZ or A,F,Z;
                    any for all 26 (default), given alone: choose the
                    regions A, N and Y as A,N,Y
  --gender G        1 or male, 2 or female, or any (default)
  --kind K          national (default) or resident: the resident certificate
                    issued since 2021, second digit 8 or 9, third digit the
                    holder's category
  --category C      the holder's category of a resident certificate:
                    foreign_or_stateless,
                    national_without_household_registration,
                    hong_kong_or_macao, mainland_china or any (default);
                    implies --kind resident
  --unique          never the same number twice in one run; a count larger
                    than the numbers the options allow is refused
  --seed N          repeat a run: the same N and options give the same
                    numbers (default: seeded from the clock)
  --json            one JSON object per number, with its kind, category,
                    region and gender
  --csv             the same as comma-separated values under a heading row
  --type T          id (default) or ubn: business numbers (統一編號), valid
                    under the rule since April 2023 (a weighted sum that is
                    a multiple of 5); the options of IDs do not apply
  --old-rule        with --type ubn: only numbers the rule before 2023 (a
                    multiple of 10) accepts too, for testing older systems

check reads numbers, one per line, from each FILE, or from standard input
when there is none or FILE is -. For each line it prints the line number,
the number as typed and in its plain form, valid or invalid, the region, the
gender and the kind: national ID, resident certificate (since 2021, with the
holder's category) or legacy resident certificate (a letter A to D second);
for an invalid number, the first fault. Small letters, full-width letters
and digits, and surrounding blanks are accepted; otherwise a number must be
exactly ten characters. Blank lines are skipped.
  --type T          id (default), ubn or auto: ubn judges every line as a
                    business number (統一編號), saying the fault (length, a
                    non-digit and where, the check sum) or, for a valid one
                    the rule before 2023 refuses, that it is valid only
                    since April 2023; auto identifies each line's type
                    first and judges it by that type's rule, and says what
                    a text that is neither looks like. Both add the type to
                    every report
  --column N|NAME   read a spreadsheet's rows (CSV, quotes allowed) and check
                    the field in column N (from 1) or under the header NAME;
                    身分證字號, 身份證字號, 身分證號 and 身分證統一編號 are
                    one name when the header holds only one of them
  --header          the first row names the columns and is not checked
                    (implied by a column NAME)
  --delimiter D     the field separator: a character such as ; or tab
                    (default: a comma; a tab for a file ending in .tsv)
  --encoding E      utf-8 (default) or big5, for a file saved by an older
                    Traditional-Chinese Windows. A file that starts with a
                    byte-order mark is read as the mark says: UTF-8 or UTF-16
  --json            one JSON object per line
  --csv             comma-separated values under a heading row; with
                    --column, each row's own fields first, byte for byte,
                    every row reported (an empty field as reason empty)
  --bom             start the CSV with a UTF-8 byte-order mark, for
                    spreadsheet programs on Windows
  --no-formula-guard
                    write a field that begins with =, +, -, @, a tab or a
                    CR as it is, for an exact round trip; by default it
                    gets a leading ' so that a spreadsheet program shows it
                    instead of running it
  --invalid-only    report only the lines that fail
  --summary         print a count of lines, verdicts and faults to standard
                    error at the end
  --duplicates      for a valid number seen before in the same input (in
                    its plain form), give the line where it came first

identify says what each TEXT is, or each line of standard input when there
is none: by its shape, a national ID, a resident certificate, a business
number, a citizen digital certificate number, an e-invoice mobile barcode or
donation code, or a mainland residence permit or identity card (18
characters); where two types share a shape, both, the likelier first. For a
type with a check digit it says whether the check holds, and for one
without, that there is none to check.

regions prints the 26 region letters with their codes and names.

find, mask and pseudonymize read any text, as check reads it (UTF-8,
UTF-16 with a byte-order mark, --encoding big5), and look for every
number-shaped word in it: a region letter, 1, 2, 8, 9 or A to D, and eight
digits, in ASCII or full-width forms, not part of a longer run of letters
and digits. A number whose check digit fails counts too, unless
--valid-only is given.
find reports each one: file:line:column (in characters), the text, its kind
and whether its check digit holds; --json and --csv as for check. Exit
status 0 when something was found, 1 when nothing was, 2 on an error.
mask writes the text with part of each number hidden and every other byte
as it was, in the input's own encoding; full-width numbers get full-width
marks. Masking hides a number from readers of the output, nothing more.
  --keep-first N    characters left readable at the start (default 6)
  --keep-last M     characters left readable at the end (default 0), so by
                    default the last four are hidden: A12345****
  -o OUTPUT         write to this file, never the input (default: standard
                    output)
  --column N|NAME   change only the numbers in this column of a spreadsheet
                    (CSV, quotes allowed), chosen as check chooses it, with
                    --header and --delimiter; every other field, quote and
                    line end is written as it was
keygen writes a new random key to KEYFILE, readable by its owner alone. It
never overwrites a file, and nothing prints the key.
pseudonymize replaces each number with a keyed pseudonym (FF1 over AES) of
the same kind, gender and resident category; a valid number stays valid, a
wrong check digit stays wrong by as much. The same key gives the same
pseudonym everywhere, and only the key turns it back. Pseudonyms are valid
numbers that may belong to real people: never use one as anyone's number.
  --key KEYFILE     the key, from keygen; refused if others may read it
  --keep region     keep each number's region letter too
  --reverse         turn pseudonyms back into the numbers (with the same
                    key and --keep)
  --column N|NAME   as for mask

Exit status: 0 when every number is valid, 1 when some are not (for identify:
some text is of no known type or fails its check), 2 on a usage error, an
unreadable file, a missing column or output that cannot be written.
find: 0 found, 1 none, 2 error. mask, keygen, pseudonymize: 0 done, 2 error.
)";

// An option as typed: "--name value" or "--name=value".
struct Option {
    // A view into the argument, not a copy. It is the whole argument when nothing was split off.
    std::string_view Name;
    // Unset and empty differ: "--seed=" carries an empty value, which is then refused as a number,
    // while "--seed" alone takes its value from the following argument.
    std::optional<std::string_view> InlineValue; // the part after '='
};

// Splits at the first '=' and leaves later ones in the value, so "--column=a=b" gives the name
// --column and the value a=b. An argument with a single dash stays whole, so "-x=1" is later
// reported as one unknown option.
Option SplitOption(std::string_view argument)
{
    const std::size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string_view::npos)
        return {argument, std::nullopt};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// Flags go through here before they are set. "--json=" is refused as well, because the optional
// holds a value even when that value is empty.
void RefuseValue(const Option& option)
{
    if (option.InlineValue)
        throw UsageError(std::string(option.Name) + " takes no value");
}

// A cursor over the arguments. It holds a span and an index and owns no text, so the array behind
// the span must outlive it. The parsers take it by value, so each one advances its own copy.
class ArgumentList {
public:
    explicit ArgumentList(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    bool Done() const { return next_ >= arguments_.size(); }
    // Has no bounds check: call it only after Done() has returned false.
    std::string_view Next() { return arguments_[next_++]; }

    // The inline value wins; otherwise the next argument is consumed, whatever it looks like. A
    // leading dash does not stop it, so "--delimiter -" works, and "--count --seed" fails with
    // --seed quoted as the bad number. Call it once per option, since another call would swallow a
    // further argument when there is no inline value.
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

// Being noreturn lets the parsers end with this call and no return statement after it. The wanted
// text has to read well between "takes" and ", not".
[[noreturn]] void ThrowBadValue(std::string_view option, std::string_view value, std::string_view wanted)
{
    throw UsageError(std::string(option) + " takes " + std::string(wanted) + ", not " + Quoted(value));
}

// For an unsigned type from_chars accepts neither a sign nor leading blanks, so "+5" and " 5"
// fail. Comparing stop with end rejects trailing text such as "12x", and a number past the 64-bit
// range, such as 18446744073709551616, comes back as an error instead of wrapping round.
std::uint64_t ParseWholeNumber(std::string_view option, std::string_view text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        ThrowBadValue(option, text, "a whole number from 0 to 18446744073709551615");
    return value;
}

// The default choice for generate when no --region is given. The pointers refer to the entries of
// RegionTable itself, which is why the loop variable must be a reference: the address of a copy
// would dangle.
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
    RegionList list = ReadRegionList(text);
    const std::string wanted = "region letters A to Z or any";
    // ReadRegionList does the reading, and this switch only words its faults. FaultAt is a byte
    // offset into text, so the messages can quote the very piece that was refused.
    switch (list.Fault) {
    case RegionListFault::None:
        // The move is written out because a member of a local object is not moved implicitly on
        // return; without it the vector would be copied.
        return std::move(list.Regions);
    case RegionListFault::AnyAmongLetters:
        // The 3 is the length of "any", so the spelling the user typed is quoted. For "A,any" that
        // is the last three characters.
        throw UsageError(std::string(option) + " takes any alone, not among letters: "
                         + Quoted(text.substr(list.FaultAt, 3)) + " in " + Quoted(text)
                         + " (for the regions A, N and Y, give A,N,Y)");
    case RegionListFault::NotARegionLetter: {
        // Takes the length of the whole character, which may be several bytes in UTF-8. Quoting a
        // single byte would cut a Chinese or full-width character apart in the message.
        const std::size_t length = DecodeFirstCharacter(text.substr(list.FaultAt)).Length;
        throw UsageError(std::string(option) + " takes " + wanted + ", not "
                         + Quoted(text.substr(list.FaultAt, length)) + " in " + Quoted(text));
    }
    // Leaves the switch for the general message below, since there is no single character to point
    // at.
    case RegionListFault::NoLetter:
        break;
    }
    ThrowBadValue(option, text, wanted);
}

// Gives the gender digits to draw from, so "any" becomes both 1 and 2 rather than a value of its
// own. The words are compared with the codes in NamesOf, which keeps them the same as those names.
std::vector<int> ParseGenders(std::string_view option, std::string_view text)
{
    if (text == "1" || EqualsIgnoringAsciiCase(text, NamesOf(HolderGender::Male).Code))
        return {1};
    if (text == "2" || EqualsIgnoringAsciiCase(text, NamesOf(HolderGender::Female).Code))
        return {2};
    if (EqualsIgnoringAsciiCase(text, "any"))
        return {1, 2};
    ThrowBadValue(option, text, "1, 2, male, female or any");
}

NumberKind ParseKind(std::string_view option, std::string_view text)
{
    if (EqualsIgnoringAsciiCase(text, "national"))
        return NumberKind::NationalId;
    if (EqualsIgnoringAsciiCase(text, "resident"))
        return NumberKind::ResidentCertificate;
    ThrowBadValue(option, text, "national or resident");
}

// The categories by the codes check prints for them.
ResidentCategory ParseCategory(std::string_view option, std::string_view text)
{
    if (EqualsIgnoringAsciiCase(text, "any"))
        return ResidentCategory::None;
    std::string wanted;
    for (auto category : {ResidentCategory::ForeignOrStateless, ResidentCategory::NationalWithoutHouseholdRegistration,
                          ResidentCategory::HongKongOrMacao, ResidentCategory::MainlandChina}) {
        if (EqualsIgnoringAsciiCase(text, NamesOf(category).Code))
            return category;
        // Collects the names that did not match. By the time the loop has run out it holds all
        // four, each with a comma after it, ready for "or any" to complete the list.
        wanted += std::string(NamesOf(category).Code) + ", ";
    }
    ThrowBadValue(option, text, wanted + "or any");
}

// Repeating one of the flags is harmless, since each is a plain bool. Giving both is an error, and
// giving neither means text.
ReportFormat ChosenFormat(bool json, bool csv)
{
    if (json && csv)
        throw UsageError("choose one of --json and --csv");
    return json ? ReportFormat::Json : csv ? ReportFormat::Csv : ReportFormat::Text;
}

// Callers pass the argument as typed, not just the name, so "--foo=1" is quoted whole.
[[noreturn]] void ThrowUnknownOption(std::string_view command, std::string_view option)
{
    throw UsageError("unknown option " + Quoted(option) + " for " + std::string(command));
}

// The check command allows auto and generate does not, because a number to be made needs a
// definite type. The message lists just the values that the caller accepts.
TypeChoice ParseType(std::string_view option, std::string_view text, bool autoAllowed)
{
    if (EqualsIgnoringAsciiCase(text, "id"))
        return TypeChoice::Id;
    if (EqualsIgnoringAsciiCase(text, "ubn"))
        return TypeChoice::BusinessNumber;
    if (autoAllowed && EqualsIgnoringAsciiCase(text, "auto"))
        return TypeChoice::Auto;
    ThrowBadValue(option, text, autoAllowed ? "id, ubn or auto" : "id or ubn");
}

// Declared ahead because ParseGenerate calls it. It takes the first ID option seen, if there was
// one, to name it in the refusal.
GenerateOptions FinishBusinessGenerate(GenerateOptions& options, std::optional<std::string_view> idOption);

// The options that say which IDs to make, by name, so that business
// numbers can refuse them.
constexpr std::string_view IdOnlyGenerateOptions[] = {"--region", "--gender", "--kind", "--category"};

// Starts from the widest choice, all regions and both genders, and lets options narrow it. A value
// option given twice keeps the later value: "--count 5 --count 7" makes seven. What depends on
// more than one option waits until the loop is over.
GenerateOptions ParseGenerate(ArgumentList arguments)
{
    GenerateOptions options;
    options.Choices.Regions = AllRegions();
    options.Choices.Genders = {1, 2};
    // Kept apart from options because its absence matters: no --kind lets --category imply a
    // resident certificate, while an explicit national conflicts with it.
    std::optional<NumberKind> kind;
    bool json = false;
    bool csv = false;
    std::optional<std::string_view> idOption; // the first option only IDs take
    while (!arguments.Done()) {
        const std::string_view argument = arguments.Next();
        const Option option = SplitOption(argument);
        const std::string_view name = option.Name;
        // Only remembered here, not refused, because --type may still follow, as in "--gender 1
        // --type ubn". The first such option is kept, so the message names the one typed earliest.
        if (!idOption && std::ranges::find(IdOnlyGenerateOptions, name) != std::end(IdOnlyGenerateOptions))
            idOption = name;
        if (name == "--type") {
            options.Type = ParseType(name, arguments.ValueOf(option), false);
        } else if (name == "--old-rule") {
            RefuseValue(option);
            options.OldRuleToo = true;
        } else if (name == "--count") {
            options.Count = ParseWholeNumber(name, arguments.ValueOf(option));
        } else if (name == "--region") {
            options.Choices.Regions = ParseRegions(name, arguments.ValueOf(option));
        } else if (name == "--gender") {
            options.Choices.Genders = ParseGenders(name, arguments.ValueOf(option));
        } else if (name == "--kind") {
            kind = ParseKind(name, arguments.ValueOf(option));
        } else if (name == "--category") {
            options.Choices.Category = ParseCategory(name, arguments.ValueOf(option));
        } else if (name == "--seed") {
            options.Seed = ParseWholeNumber(name, arguments.ValueOf(option));
        } else if (name == "--unique" || name == "--json" || name == "--csv") {
            RefuseValue(option);
            // Each branch names a bool object, so the reference binds to the chosen flag itself
            // and the assignment reaches it. The final branch stands for --csv, so a name added to
            // the condition above needs its own branch here.
            bool& flag = name == "--unique" ? options.Choices.Unique : name == "--json" ? json : csv;
            flag = true;
        } else if (name.starts_with("-")) {
            // Must come after the known names, since they start with a dash too. A lone "-" also
            // lands here, as generate reads no input.
            ThrowUnknownOption("generate", argument);
        } else {
            throw UsageError("generate takes only options, not " + Quoted(argument));
        }
    }
    options.Format = ChosenFormat(json, csv);
    // Leaves before the rules for IDs below, so neither the kind nor CountOfNumbers plays a part
    // for business numbers.
    if (options.Type == TypeChoice::BusinessNumber)
        return FinishBusinessGenerate(options, idOption);
    if (options.OldRuleToo)
        throw UsageError("--old-rule goes with --type ubn");
    const bool categoryChosen = options.Choices.Category != ResidentCategory::None;
    if (categoryChosen && kind == NumberKind::NationalId)
        throw UsageError("--category is for resident certificates, not with --kind national");
    // An explicit kind wins; failing that, a chosen category means resident, and otherwise the
    // kind is national. So "--category mainland_china" alone gives resident certificates. This has
    // to be set before the count below, which is taken from the finished choices.
    options.Choices.Kind = kind.value_or(categoryChosen ? NumberKind::ResidentCertificate : NumberKind::NationalId);
    const std::uint64_t available = CountOfNumbers(options.Choices);
    // The limit applies to --unique alone; with repeats allowed, any count can be met. A count
    // equal to the number available still passes.
    if (options.Choices.Unique && options.Count > available)
        throw UsageError("--unique: the options allow " + std::to_string(available) + " different numbers, not "
                         + std::to_string(options.Count));
    return options;
}

GenerateOptions FinishBusinessGenerate(GenerateOptions& options, std::optional<std::string_view> idOption)
{
    // Tested before the count, so an option that does not apply is reported ahead of a count that
    // is too large.
    if (idOption)
        throw UsageError(std::string(*idOption) + " is for IDs, not with --type ubn");
    // The old rule is passed on because it narrows the set, and with it the largest count that
    // --unique can fill.
    const std::uint64_t available = CountOfBusinessNumbers({options.Choices.Unique, options.OldRuleToo});
    if (options.Choices.Unique && options.Count > available)
        throw UsageError("--unique: there are " + std::to_string(available) + " different business numbers"
                         + (options.OldRuleToo ? " under the old rule" : "") + ", not " + std::to_string(options.Count));
    return options;
}

} // namespace

// A position from 1 when the value is digits alone, else a header's name.
ColumnChoice ParseColumn(std::string_view option, std::string_view text)
{
    // Has to come first: all_of is true for an empty text, which would otherwise be taken for a
    // number.
    if (text.empty())
        ThrowBadValue(option, text, "a column number from 1 or a header's name");
    // One character that is not a digit makes the whole text a name, so "1a" and "-1" are looked
    // up in the header. The position 0 marks that case, and real positions start at 1.
    if (!std::ranges::all_of(text, IsDecimalDigit))
        return {0, std::string(text)};
    // Text of digits alone is always a position, so a header called 2024 cannot be chosen by that
    // name. "0" and "1000001" are refused, and a number past 64 bits already fails in
    // ParseWholeNumber. The position stays counted from 1 in the result.
    const std::uint64_t number = ParseWholeNumber(option, text);
    if (number == 0 || number > 1'000'000)
        ThrowBadValue(option, text, "a column number from 1 to 1000000 or a header's name");
    return {static_cast<std::size_t>(number), {}};
}

char ParseDelimiter(std::string_view option, std::string_view text)
{
    if (EqualsIgnoringAsciiCase(text, "tab"))
        return '\t';
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
    // as less than 0x80.
    const bool oneCharacter = text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80;
    // oneCharacter is tested first, so text[0] is not read from an empty value. The quote and the
    // line breaks are excluded because they already have a meaning of their own in CSV. A literal
    // tab passes, like the word.
    if (!oneCharacter || text[0] == '"' || text[0] == '\n' || text[0] == '\r')
        ThrowBadValue(option, text, "tab or one ASCII character other than a quote or a line break");
    return text[0];
}

namespace {

// Options and file names may be mixed freely, and inputs keep the order in which they were typed.
// Value options are handled first, each with its own continue, and what remains must be a flag.
CheckOptions ParseCheck(ArgumentList arguments)
{
    CheckOptions options;
    bool json = false;
    bool csv = false;
    bool noFormulaGuard = false;
    bool optionsEnded = false;
    while (!arguments.Done()) {
        const std::string_view argument = arguments.Next();
        // A lone "-" is an input, standing for standard input, although it starts with a dash.
        // After "--" everything is an input, so a file named --json can be checked.
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            options.Inputs.emplace_back(argument);
            continue;
        }
        const Option option = SplitOption(argument);
        const std::string_view name = option.Name;
        if (name == "--column") {
            options.Column = ParseColumn(name, arguments.ValueOf(option));
            continue;
        }
        if (name == "--delimiter") {
            options.Delimiter = ParseDelimiter(name, arguments.ValueOf(option));
            continue;
        }
        if (name == "--encoding") {
            options.Encoding = ParseEncoding(name, arguments.ValueOf(option));
            continue;
        }
        if (name == "--type") {
            options.Type = ParseType(name, arguments.ValueOf(option), true);
            continue;
        }
        // Maps the name to the flag it sets, with null for an unknown one. "--" is treated as a
        // flag too: setting optionsEnded changes how the following arguments are read. It
        // therefore also goes through RefuseValue, so "--=x" is an error.
        bool* flag = name == "--json"   ? &json
            : name == "--csv"           ? &csv
            : name == "--no-formula-guard" ? &noFormulaGuard
            : name == "--duplicates"    ? &options.Duplicates
            : name == "--header"        ? &options.Header
            : name == "--invalid-only"  ? &options.InvalidOnly
            : name == "--summary"       ? &options.Summary
            : name == "--bom"           ? &options.ByteOrderMark
            : name == "--"              ? &optionsEnded
                                        : nullptr;
        if (flag == nullptr)
            ThrowUnknownOption("check", argument);
        RefuseValue(option);
        *flag = true;
    }
    options.Format = ChosenFormat(json, csv);
    // Without --column lines are not split into fields, so these two would have nothing to act on.
    // When both were given, the message names --header.
    if (!options.Column && (options.Header || options.Delimiter))
        throw UsageError(std::string(options.Header ? "--header" : "--delimiter") + " goes with --column");
    // Compared with the final format, so "--bom --csv" and "--csv --bom" are equally good.
    if (options.ByteOrderMark && options.Format != ReportFormat::Csv)
        throw UsageError("--bom goes with --csv");
    if (noFormulaGuard && options.Format != ReportFormat::Csv)
        throw UsageError("--no-formula-guard goes with --csv");
    // The option is negative and the field positive, so the guard is on unless it was turned off.
    options.GuardFormulas = !noFormulaGuard;
    return options;
}

// Texts alone; "--" before a text that starts with a dash.
IdentifyOptions ParseIdentify(ArgumentList arguments)
{
    IdentifyOptions options;
    bool optionsEnded = false;
    while (!arguments.Done()) {
        const std::string_view argument = arguments.Next();
        // Only the first "--" is dropped. A second one is itself a text to identify, as is
        // anything after it that starts with a dash.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is let through as a text here, unlike in check, where it names an input.
        if (!optionsEnded && argument.starts_with("-") && argument != "-")
            ThrowUnknownOption("identify", argument);
        options.Texts.emplace_back(argument);
    }
    return options;
}

// Looks at all arguments before any parser runs, so help is given even when the rest of the line
// is wrong, as in "check --bogus --help". It stops at "--", since what follows may be file names
// or texts that happen to look like a request for help.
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

// Spellings differ, but the result does not: utf8 means utf-8, and cp950 gives the same Big5
// choice as big5.
InputEncoding ParseEncoding(std::string_view option, std::string_view text)
{
    if (EqualsIgnoringAsciiCase(text, "utf-8") || EqualsIgnoringAsciiCase(text, "utf8"))
        return InputEncoding::Utf8;
    if (EqualsIgnoringAsciiCase(text, "big5") || EqualsIgnoringAsciiCase(text, "cp950"))
        return InputEncoding::Big5;
    ThrowBadValue(option, text, "utf-8 or big5");
}

// The order matters: the empty case must be ruled out before arguments[0] is read, and help comes
// before the command is looked at. The option values and texts are views into the caller's
// arguments while parsing goes on, so those must stay alive throughout the call.
Command ParseCommandLine(std::span<const std::string_view> arguments)
{
    if (arguments.empty())
        throw UsageError("no command given: use generate, check, identify, regions, find, mask, keygen or pseudonymize");
    if (AsksForHelp(arguments))
        return HelpRequest{};
    // Recognized only in first place, and whatever follows it is ignored. After a command,
    // --version is an ordinary argument for that command's parser.
    if (arguments[0] == "--version")
        return VersionRequest{};
    // Drops the command's own name. The list is const because the parsers work on copies of it.
    const ArgumentList rest(arguments.subspan(1));
    if (arguments[0] == "generate")
        return ParseGenerate(rest);
    if (arguments[0] == "check")
        return ParseCheck(rest);
    if (arguments[0] == "identify")
        return ParseIdentify(rest);
    if (arguments[0] == "regions") {
        // Takes no options either, so the first extra argument is refused whatever it is.
        if (arguments.size() > 1)
            throw UsageError("regions takes nothing more, not " + Quoted(arguments[1]));
        return RegionsRequest{};
    }
    throw UsageError("unknown command " + Quoted(arguments[0])
                     + ": use generate, check, identify, regions, find, mask, keygen or pseudonymize");
}

// The view refers to a string literal, so it stays valid for the whole run and callers need not
// copy it.
std::string_view HelpText()
{
    return Help;
}

void PrintError(std::string_view message)
{
    // A string_view need not end in a null character, so the length is passed as the precision; a
    // plain %s could read past its end. The program name and the line break are added here, so
    // messages should carry neither.
    std::fprintf(stderr, "varnolt-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

} // namespace idcard::cli
