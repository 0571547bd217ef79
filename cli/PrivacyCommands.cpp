/*
 * Parses the arguments of four commands and carries them out: reporting the identity numbers in
 * text, masking them, replacing them with pseudonyms, and making a key file. ParsePrivacyCommand
 * turns the arguments into one alternative of a variant, and RunPrivacyCommand dispatches on it,
 * so usage errors are raised before a file is opened. Find and Rewrite both drive InputRun, which
 * reads the inputs in chunks and feeds each to a NumberStream of its own; the callbacks given to
 * that stream decide what reaches the output buffer. A file-level failure ends in ExitTrouble,
 * while a key that cannot be used raises Exception.
 */
#include "cli/PrivacyCommands.h"

#include "cli/ColumnHeader.h"
#include "cli/CommandLine.h"
#include "cli/NumberStream.h"
#include "cli/Platform.h"
#include "cli/Printable.h"
#include "core/CsvColumn.h"
#include "core/ReadingNames.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

namespace idcard::cli {
namespace {

// The most bytes one read asks for, 65,536, and so the size of the buffer that InputRun reuses for
// its inputs.
constexpr std::size_t ChunkSize = 64 * 1024;

// An option as typed: "--name value" or "--name=value".
struct Option {
    std::string_view Name;
    // Empty when no "=" was typed, which differs from an empty text: "--key=" holds an empty
    // value, while "--key" leaves ValueOf to take the next argument.
    std::optional<std::string_view> InlineValue;
};

// Cuts at the first equals sign only, so "--output=a=b" gives the name --output and the value a=b.
// A short option is not cut: "-o=x" stays whole as a name, which no parser here knows.
Option SplitOption(std::string_view argument)
{
    const std::size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string_view::npos)
        return {argument, std::nullopt};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// Walks the arguments of one command: options in any order, the rest
// input files; after "--" everything is a file.
class Arguments {
public:
    // Keeps views only, so the argument texts must outlive this object and every Option it
    // returns.
    Arguments(std::string_view command, std::span<const std::string_view> arguments)
        : command_(command), arguments_(arguments)
    {
    }

    // The next option, or nothing once the arguments are done; a file name
    // on the way goes to files.
    std::optional<Option> NextOption(std::vector<std::string>& files)
    {
        while (next_ < arguments_.size()) {
            const std::string_view argument = arguments_[next_++];
            // Only the first "--" ends the options. A second one falls through to the next test
            // and is taken as a file named "--".
            if (argument == "--" && !optionsEnded_) {
                optionsEnded_ = true;
                continue;
            }
            // A lone "-" stands for standard input, so it counts as a file although it starts with
            // a dash.
            if (optionsEnded_ || argument == "-" || !argument.starts_with("-")) {
                files.emplace_back(argument);
                continue;
            }
            return SplitOption(argument);
        }
        return std::nullopt;
    }

    // Gives the value written after "=", or else consumes the next argument whatever it looks
    // like, even one that starts with a dash. Call it once for an option and before the next
    // NextOption; a second call would swallow another argument, and a skipped call would leave the
    // value to be read as a file or an option.
    std::string_view ValueOf(const Option& option)
    {
        if (option.InlineValue)
            return *option.InlineValue;
        if (next_ >= arguments_.size())
            throw UsageError(std::string(option.Name) + " needs a value");
        return arguments_[next_++];
    }

    // Refuses an inline value, so "--json=no" is an error and does not quietly switch the flag on.
    void Flag(const Option& option, bool& flag) const
    {
        if (option.InlineValue)
            throw UsageError(std::string(option.Name) + " takes no value");
        flag = true;
    }

    [[noreturn]] void Unknown(const Option& option) const
    {
        throw UsageError("unknown option " + Quoted(option.Name) + " for " + std::string(command_));
    }

private:
    std::string_view command_;
    std::span<const std::string_view> arguments_;
    // The index of the first argument not yet consumed. NextOption and ValueOf both advance it,
    // which is how a value is kept out of the file names.
    std::size_t next_ = 0;
    bool optionsEnded_ = false;
};

ReportFormat ChosenFormat(bool json, bool csv)
{
    if (json && csv)
        throw UsageError("choose one of --json and --csv");
    return json ? ReportFormat::Json : csv ? ReportFormat::Csv : ReportFormat::Text;
}

// Demands that the whole text is a number: from_chars stops at the first character it cannot use,
// so "3x" fails because stop is not at the end. It reads "-1" as a number, which the range test
// then refuses.
int ParseKept(std::string_view option, std::string_view text)
{
    int value = -1;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0 || value > 10)
        throw UsageError(std::string(option) + " takes a count of characters from 0 to 10, not " + Quoted(text));
    return value;
}

// Options every command that reads text shares: the encoding, and the
// files, which the walk gathers.
bool TakeInputOption(Arguments& arguments, const Option& option, TextInputs& inputs)
{
    // The Take functions share one contract: false means the option is not theirs and nothing was
    // consumed, so the caller may offer it to the next one; true means the option and its value
    // are done with.
    if (option.Name != "--encoding")
        return false;
    inputs.Encoding = ParseEncoding(option.Name, arguments.ValueOf(option));
    return true;
}

bool TakeColumnOption(Arguments& arguments, const Option& option, ColumnOptions& columns)
{
    if (option.Name == "--column")
        columns.Column = ParseColumn(option.Name, arguments.ValueOf(option));
    else if (option.Name == "--delimiter")
        columns.Delimiter = ParseDelimiter(option.Name, arguments.ValueOf(option));
    else if (option.Name == "--header")
        arguments.Flag(option, columns.Header);
    else
        return false;
    return true;
}

// Runs after all the arguments are read, since --column may come after --header or --delimiter.
// With both of them stray, the message names --header.
void RefuseStrayColumnOptions(const ColumnOptions& columns)
{
    if (!columns.Column && (columns.Header || columns.Delimiter))
        throw UsageError(std::string(columns.Header ? "--header" : "--delimiter") + " goes with --column");
}

bool TakeOutputOption(Arguments& arguments, const Option& option, std::optional<std::string>& output)
{
    if (option.Name != "-o" && option.Name != "--output")
        return false;
    const std::string_view name = arguments.ValueOf(option);
    // Refuses an empty name here, which "--output=" or an empty argument would give, before any
    // input is read.
    if (name.empty() || name == "-")
        throw UsageError(std::string(option.Name) + " takes a file name; without it the output goes to standard output");
    output = std::string(name);
    return true;
}

// Takes its own copy of the walk, so advancing it leaves the caller's untouched. The column and
// output options are not offered here, so for find they end in Unknown.
FindOptions ParseFind(Arguments arguments)
{
    FindOptions options;
    bool json = false;
    bool csv = false;
    while (const std::optional<Option> option = arguments.NextOption(options.Inputs.Names)) {
        if (TakeInputOption(arguments, *option, options.Inputs))
            continue;
        if (option->Name == "--valid-only")
            arguments.Flag(*option, options.ValidOnly);
        else if (option->Name == "--json")
            arguments.Flag(*option, json);
        else if (option->Name == "--csv")
            arguments.Flag(*option, csv);
        else
            arguments.Unknown(*option);
    }
    // Decided after the loop, so that --json and --csv conflict in either order.
    options.Format = ChosenFormat(json, csv);
    return options;
}

MaskOptions ParseMask(Arguments arguments)
{
    MaskOptions options;
    while (const std::optional<Option> option = arguments.NextOption(options.Inputs.Names)) {
        // The || stops at the first function that takes the option, so a value is consumed once
        // only.
        if (TakeInputOption(arguments, *option, options.Inputs) || TakeOutputOption(arguments, *option, options.Output)
            || TakeColumnOption(arguments, *option, options.Columns))
            continue;
        if (option->Name == "--keep-first")
            options.Rule.KeepFirst = ParseKept(option->Name, arguments.ValueOf(*option));
        else if (option->Name == "--keep-last")
            options.Rule.KeepLast = ParseKept(option->Name, arguments.ValueOf(*option));
        else if (option->Name == "--valid-only")
            arguments.Flag(*option, options.Rule.ValidOnly);
        else
            arguments.Unknown(*option);
    }
    // At least one character must stay hidden. Keeping 4 and 5 leaves one of ten masked and
    // passes; 4 and 6 add up to 10 and are refused. Both counts are at most 10 by ParseKept, so
    // the sum cannot overflow.
    if (options.Rule.KeepFirst + options.Rule.KeepLast >= static_cast<int>(IdNumberLength))
        throw UsageError("--keep-first " + std::to_string(options.Rule.KeepFirst) + " and --keep-last "
                         + std::to_string(options.Rule.KeepLast) + " would hide nothing of a ten-character number");
    RefuseStrayColumnOptions(options.Columns);
    return options;
}

KeygenOptions ParseKeygen(Arguments arguments)
{
    std::vector<std::string> files;
    // One call is enough: NextOption gathers files until it meets an option, and any option at all
    // makes Unknown throw. A key file whose name starts with a dash can be given after "--".
    if (const std::optional<Option> option = arguments.NextOption(files))
        arguments.Unknown(*option);
    if (files.size() != 1 || files[0] == "-")
        throw UsageError("keygen takes the name of one new key file");
    return {files[0]};
}

PseudonymizeOptions ParsePseudonymize(Arguments arguments)
{
    PseudonymizeOptions options;
    // Tracked apart from KeyFile so that an empty name still counts as given and is left for
    // ReadKeyFile to report.
    bool keyGiven = false;
    while (const std::optional<Option> option = arguments.NextOption(options.Inputs.Names)) {
        if (TakeInputOption(arguments, *option, options.Inputs) || TakeOutputOption(arguments, *option, options.Output)
            || TakeColumnOption(arguments, *option, options.Columns))
            continue;
        if (option->Name == "--key") {
            options.KeyFile = std::string(arguments.ValueOf(*option));
            keyGiven = true;
        } else if (option->Name == "--keep") {
            const std::string_view kept = arguments.ValueOf(*option);
            if (kept != "region")
                throw UsageError("--keep takes region, not " + Quoted(kept));
            options.Rule.KeepRegion = true;
        } else if (option->Name == "--reverse") {
            arguments.Flag(*option, options.Reverse);
        } else if (option->Name == "--valid-only") {
            arguments.Flag(*option, options.Rule.ValidOnly);
        } else {
            arguments.Unknown(*option);
        }
    }
    if (!keyGiven)
        throw UsageError("pseudonymize needs --key FILE (make one with varnolt-cli keygen FILE)");
    RefuseStrayColumnOptions(options.Columns);
    return options;
}

std::string ShownName(std::string_view name)
{
    return name == "-" ? std::string("standard input") : Quoted(name);
}

// An input open for reading, closed when done with; standard input is
// left open.
class OpenInput {
public:
    // Never throws for a file that cannot be opened: File() is then negative and errno holds the
    // reason, so callers test it straight after construction.
    explicit OpenInput(const std::string& name)
        : file_(name == "-" ? StandardInput : OpenForReading(name)), owned_(name != "-")
    {
    }
    ~OpenInput()
    {
        if (owned_ && file_ >= 0)
            CloseFile(file_);
    }
    // A copy would close the same descriptor a second time.
    OpenInput(const OpenInput&) = delete;
    OpenInput& operator=(const OpenInput&) = delete;

    int File() const { return file_; }

private:
    int file_;
    bool owned_;
};

// Feeds every input through a number stream, one after another. An input
// that cannot be opened or read is named on standard error and the others
// are still read; the status is then ExitTrouble.
class InputRun {
public:
    // Keeps a reference to the inputs, which must outlive the run. The buffer starts
    // uninitialised; only the bytes a read has just filled are passed on.
    explicit InputRun(const TextInputs& inputs) : inputs_(inputs), chunk_(std::make_unique_for_overwrite<char[]>(ChunkSize)) {}

    // Calls makeStream once for each input that opens, with the name as given, "-" included.
    // Returns true only when every input was opened, was read to its end and did not stop its
    // stream.
    template <typename MakeStream>
    bool ReadAll(MakeStream makeStream)
    {
        std::vector<std::string> names = inputs_.Names;
        if (names.empty())
            names.emplace_back("-");
        bool trouble = false;
        for (const std::string& name : names) {
            const OpenInput input(name);
            if (input.File() < 0) {
                PrintError("cannot open " + ShownName(name) + ": " + std::strerror(errno));
                trouble = true;
                continue;
            }
            NumberStream stream = makeStream(name);
            while (!stream.Stopped()) {
                const std::ptrdiff_t length = ReadSome(input.File(), chunk_.get(), ChunkSize);
                // A signal interrupted the read before any data came, so the same read is tried
                // again.
                if (length < 0 && errno == EINTR)
                    continue;
                if (length < 0) {
                    PrintError("cannot read " + ShownName(name) + ": " + std::strerror(errno));
                    trouble = true;
                    break;
                }
                if (length == 0)
                    break;
                stream.Feed(std::string_view(chunk_.get(), static_cast<std::size_t>(length)));
            }
            // Finish also runs after a failed read or a stop. Stopped is asked after it, so a stop
            // counts as trouble whichever step caused it.
            stream.Finish();
            trouble = trouble || stream.Stopped();
        }
        return !trouble;
    }

private:
    const TextInputs& inputs_;
    std::unique_ptr<char[]> chunk_;
};

// Escapes the printable form, not the raw bytes. A backslash in that form is doubled, so a JSON
// reader gets the printable form back exactly.
void AppendJsonText(std::string& json, std::string_view text)
{
    json += '"';
    for (char c : Printable(text)) {
        if (c == '"' || c == '\\')
            json += '\\';
        json += c;
    }
    json += '"';
}

// A spreadsheet runs a field that starts with one of these as a formula.
void AppendCsvText(std::string& csv, std::string_view text)
{
    const std::string shown = Printable(text);
    // Tests the printable form, since that is what gets written. A field =1+1 comes out as "'=1+1"
    // with its double quotes, and a double quote inside a field is doubled.
    const bool formula = !shown.empty() && std::string_view("=+-@").find(shown[0]) != std::string_view::npos;
    csv += '"';
    if (formula)
        csv += '\'';
    for (char c : shown) {
        if (c == '"')
            csv += '"';
        csv += c;
    }
    csv += '"';
}

// The status tells whether anything was reported: ExitAllValid when at least one record was
// written, ExitSomeInvalid when none was, and ExitTrouble over both when an input failed, even if
// other inputs gave records.
ExitStatus Find(const FindOptions& options, OutputBuffer& output)
{
    if (options.Format == ReportFormat::Csv)
        output.Append("input,line,column,text,kind,valid\n");
    bool any = false;
    // Shared by all the records so that its storage is reused; each record begins by assigning the
    // prefix over the last one.
    std::string record;
    InputRun run(options.Inputs);
    const bool read = run.ReadAll([&](const std::string& name) {
        // What every record of this input starts with, made once.
        std::string shownName = name == "-" ? std::string("(standard input)") : name;
        std::string prefix;
        switch (options.Format) {
        case ReportFormat::Text: prefix = Printable(shownName) + ':'; break;
        case ReportFormat::Json:
            prefix = "{\"input\":";
            AppendJsonText(prefix, shownName);
            prefix += ",\"line\":";
            break;
        case ReportFormat::Csv:
            AppendCsvText(prefix, shownName);
            prefix += ',';
            break;
        }
        return NumberStream(
            options.Inputs.Encoding, true,
            [&, prefix](std::string_view number, const FoundNumber& found,
                        const NumberPlace& place, std::string&) {
                if (!IsCovered(found, options.ValidOnly))
                    return false;
                // Set only after the IsCovered test, so numbers passed over do not count towards
                // the exit status.
                any = true;
                const bool valid = found.Reading.IsValid();
                const ValueNames& kind = NamesOf(found.Reading.Kind);
                record.assign(prefix);
                record += std::to_string(place.Line);
                switch (options.Format) {
                case ReportFormat::Text:
                    record += ':';
                    record += std::to_string(place.Column);
                    record += ": ";
                    AppendPrintable(record, number);
                    record += ' ';
                    record += kind.Text;
                    record += valid ? ", valid\n" : ", check digit fails\n";
                    break;
                case ReportFormat::Json:
                    record += ",\"column\":";
                    record += std::to_string(place.Column);
                    record += ",\"text\":";
                    AppendJsonText(record, number);
                    record += ",\"kind\":\"";
                    record += kind.Code;
                    record += valid ? "\",\"valid\":true}\n" : "\",\"valid\":false}\n";
                    break;
                case ReportFormat::Csv:
                    record += ',';
                    record += std::to_string(place.Column);
                    record += ',';
                    AppendCsvText(record, number);
                    record += ',';
                    record += kind.Code;
                    record += valid ? ",true\n" : ",false\n";
                    break;
                }
                output.Append(record);
                // False asks for no replacement, and the last callback drops the passing text, so
                // the records are all that reaches the output.
                return false;
            },
            [](std::string_view) {});
    });
    output.Flush();
    if (!read)
        return ExitTrouble;
    return any ? ExitAllValid : ExitSomeInvalid;
}

// Where a rewrite looks in an input: its column, when one is asked for.
// A header that names no column stops the input, with a message that
// says so as check says it.
void SearchColumn(NumberStream& stream, std::string_view command, const ColumnOptions& columns, const std::string& name)
{
    if (!columns.Column)
        return;
    ColumnSearch search;
    search.Delimiter = columns.Delimiter ? *columns.Delimiter : DelimiterForFileName(name);
    // A column chosen by name has Number 0 and can be found only in a header row, so the name
    // implies --header.
    search.Header = columns.Header || columns.Column->Number == 0;
    if (columns.Column->Number > 0) {
        // The user counts columns from 1 and the search from 0: --column 3 becomes index 2.
        search.Column = columns.Column->Number - 1;
    } else {
        // Runs later, once the stream has the header row, so it keeps its own copy of the name;
        // columns is held by reference and must outlive the stream. A null header means the row
        // was too long to hold. Both returns must have the same optional type for the lambda to
        // compile.
        search.ColumnOf = [command, &columns, name](const CsvFields* header, bool readsUtf8) {
            std::string cannot = "cannot ";
            cannot.append(command).append(" ").append(ShownName(name)).append(": ");
            if (header == nullptr) {
                PrintError(cannot + HeaderTooLongFault());
                return std::optional<std::size_t>();
            }
            const HeaderColumn found = FindHeaderColumn(*header, columns.Column->Name, readsUtf8);
            if (!found.Column)
                PrintError(cannot + found.Fault);
            return found.Column;
        };
    }
    stream.SearchColumn(std::move(search));
}

// Writes every input with its numbers replaced, into the output file or
// standard output. The output file is checked against every input before
// it is opened, since opening it empties it.
template <typename Options, typename Replace>
ExitStatus Rewrite(std::string_view command, const Options& options, OutputBuffer& standardOutput, Replace replace)
{
    const TextInputs& inputs = options.Inputs;
    std::unique_ptr<OutputBuffer> fileOutput;
    int outputFile = -1;
    if (options.Output) {
        const std::string& outputName = *options.Output;
        std::vector<std::string> names = inputs.Names;
        if (names.empty())
            names.emplace_back("-");
        for (const std::string& name : names) {
            const OpenInput input(name);
            // An input that cannot be opened is passed over here and reported later by ReadAll.
            // Comparing the open file with the output name, not the two names, also catches one
            // file reached by two paths, or standard input redirected from the output file.
            if (input.File() >= 0 && IsSameFile(input.File(), outputName)) {
                PrintError("will not write over the input " + ShownName(name) + ": give -o another file");
                return ExitTrouble;
            }
        }
        outputFile = OpenForWriting(outputName);
        if (outputFile < 0) {
            PrintError("cannot write " + Quoted(outputName) + ": " + std::strerror(errno));
            return ExitTrouble;
        }
        fileOutput = std::make_unique<OutputBuffer>(outputFile);
    }
    OutputBuffer& output = fileOutput ? *fileOutput : standardOutput;
    InputRun run(inputs);
    const bool read = run.ReadAll([&](const std::string& name) {
        NumberStream stream(
            inputs.Encoding, false,
            [&](std::string_view number, const FoundNumber& found, const NumberPlace&, std::string& replacement) {
                // Returning false leaves the number in the text as it was; true puts the
                // replacement in its place.
                if (!IsCovered(found, options.Rule.ValidOnly))
                    return false;
                replace(replacement, number, found);
                return true;
            },
            [&output](std::string_view bytes) { output.Append(bytes); });
        // Set before the stream is handed over, since the column must be known before the first
        // bytes are fed.
        SearchColumn(stream, command, options.Columns, name);
        return stream;
    });
    // The buffer must be emptied while its descriptor is still open.
    output.Flush();
    if (outputFile >= 0)
        CloseFile(outputFile);
    return read ? ExitAllValid : ExitTrouble;
}

ExitStatus Keygen(const KeygenOptions& options)
{
    // The key is drawn before the file is created, so a failing random source leaves no empty key
    // file behind.
    std::vector<std::uint8_t> key(GeneratedKeySize);
    if (!FillSecureRandom(key)) {
        PrintError("the system's secure random source gave no key");
        return ExitTrouble;
    }
    const int file = CreatePrivateFile(options.File);
    if (file < 0) {
        // CreatePrivateFile fails with EEXIST when the name is taken, and only that case gets the
        // added explanation.
        const bool exists = errno == EEXIST;
        PrintError("cannot create the key file " + Quoted(options.File) + ": " + std::strerror(errno)
                   + (exists ? " (keygen never overwrites a key: without it no pseudonym can be turned back)" : ""));
        return ExitTrouble;
    }
    OutputBuffer output(file);
    output.Append(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    output.Flush();
    CloseFile(file);
    return ExitAllValid;
}

} // namespace

bool IsPrivacyCommand(std::string_view name)
{
    return name == "find" || name == "mask" || name == "keygen" || name == "pseudonymize";
}

// Needs at least one argument, and a first one that IsPrivacyCommand accepts: any name other than
// the three tested below is parsed as pseudonymize.
PrivacyCommand ParsePrivacyCommand(std::span<const std::string_view> arguments)
{
    const std::string_view command = arguments.front();
    // Looks for a help request before any parsing, so it wins over usage errors elsewhere on the
    // line. After "--" the same words are file names.
    for (std::string_view argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h")
            return HelpRequest{};
    }
    const Arguments rest(command, arguments.subspan(1));
    if (command == "find")
        return ParseFind(rest);
    if (command == "mask")
        return ParseMask(rest);
    if (command == "keygen")
        return ParseKeygen(rest);
    return ParsePseudonymize(rest);
}

std::vector<std::uint8_t> ReadKeyFile(const std::string& name)
{
    const OpenInput input(name);
    if (name == "-" || input.File() < 0)
        throw Exception("cannot open the key file " + Quoted(name) + ": "
                        + (name == "-" ? std::string("a key is read from a file") : std::strerror(errno)));
    // Asks about the open file, not its name, so the file checked is the very one read below.
    const std::string others = AccessByOthers(input.File());
    if (!others.empty())
        throw Exception("will not use the key file " + Quoted(name) + ": " + others
                        + "; make it readable by its owner alone (chmod 600 on Linux)");
    // Larger than the longest key, so that a file too long shows itself: a 100-byte file fills all
    // 64 bytes and is refused, where a 32-byte buffer would have passed its first part off as a
    // key.
    std::vector<std::uint8_t> key(64);
    std::size_t filled = 0;
    for (;;) {
        const std::ptrdiff_t length = ReadSome(input.File(), reinterpret_cast<char*>(key.data() + filled), key.size() - filled);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            throw Exception("cannot read the key file " + Quoted(name) + ": " + std::strerror(errno));
        // Reads may come short, so the count grows until the end of the file or a full buffer. A
        // 32-byte file takes one read of 32 and another of 0, leaving filled at 32.
        if (length == 0 || (filled += static_cast<std::size_t>(length)) == key.size())
            break;
    }
    if (!Aes::IsKeySize(filled))
        throw Exception("the key file " + Quoted(name) + " holds " + std::to_string(filled)
                        + " bytes; a key has 16, 24 or 32 (make one with varnolt-cli keygen FILE)");
    key.resize(filled);
    return key;
}

ExitStatus RunPrivacyCommand(const PrivacyCommand& command, OutputBuffer& output)
{
    if (std::holds_alternative<HelpRequest>(command)) {
        output.Append(HelpText());
        output.Flush();
        return ExitAllValid;
    }
    if (const auto* find = std::get_if<FindOptions>(&command))
        return Find(*find, output);
    if (const auto* keygen = std::get_if<KeygenOptions>(&command))
        return Keygen(*keygen);
    if (const auto* mask = std::get_if<MaskOptions>(&command)) {
        return Rewrite("mask", *mask, output,
                       [&mask](std::string& replacement, std::string_view number, const FoundNumber&) {
                           AppendMaskedNumber(replacement, number, mask->Rule);
                       });
    }
    const auto& pseudonymize = std::get<PseudonymizeOptions>(command);
    // The key is read before Rewrite opens the output, so a bad key raises Exception while an
    // existing output file still has its contents.
    const Pseudonymizer pseudonymizer(ReadKeyFile(pseudonymize.KeyFile), pseudonymize.Rule);
    return Rewrite("pseudonymize", pseudonymize, output, [&](std::string& replacement, std::string_view number,
                                                                   const FoundNumber& found) {
        // Both directions share the rewrite and the key; --reverse only changes which method
        // supplies the replacement.
        replacement += pseudonymize.Reverse ? pseudonymizer.Original(number, found.Reading)
                                            : pseudonymizer.Pseudonym(number, found.Reading);
    });
}

} // namespace idcard::cli
