// varnolt-cli: makes many numbers at once and checks whole lists of them,
// saying why each bad one fails, and says what type of number a text is.
// Built on the number rules alone.

#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/GenerateCommand.h"
#include "cli/IdentifyCommand.h"
#include "cli/OutputBuffer.h"
#include "cli/Platform.h"
#include "cli/PrivacyCommands.h"

#include <exception>
#include <string>
#include <vector>

using namespace idcard;
using namespace idcard::cli;

namespace {

// Picks the handler by the alternative the command holds. Identify and Check return their own exit
// status; the other branches share the flush and ExitAllValid at the end.
ExitStatus Run(const Command& command, OutputBuffer& output)
{
    if (std::holds_alternative<HelpRequest>(command)) {
        output.Append(HelpText());
    } else if (std::holds_alternative<VersionRequest>(command)) {
        output.Append("varnolt-cli " VARNOLT_VERSION "\n");
    } else if (std::holds_alternative<RegionsRequest>(command)) {
        ListRegions(output);
    } else if (const auto* generate = std::get_if<GenerateOptions>(&command)) {
        Generate(*generate, output);
    } else if (const auto* identify = std::get_if<IdentifyOptions>(&command)) {
        return Identify(*identify, output);
    } else {
        // The last branch takes whatever is left to be CheckOptions: an alternative added to
        // Command without a branch of its own would make std::get throw here.
        return Check(std::get<CheckOptions>(command), output);
    }
    output.Flush();
    return ExitAllValid;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> argumentText = StartProcess(argc, argv);
    // These views point into argumentText, which must stay alive and unchanged while they are
    // used.
    const std::vector<std::string_view> arguments(argumentText.begin(), argumentText.end());
    try {
        // Declared inside the try, so that an exception destroys it before a handler prints the
        // message.
        OutputBuffer output(StandardOutput);
        // The test for empty must come first, since arguments[0] does not exist without arguments.
        if (!arguments.empty() && IsPrivacyCommand(arguments[0]))
            return RunPrivacyCommand(ParsePrivacyCommand(arguments), output);
        return Run(ParseCommandLine(arguments), output);
    } catch (const UsageError& error) {
        PrintError(error.Message() + "\nTry 'varnolt-cli --help' for more information.");
    } catch (const Exception& error) {
        PrintError(error.Message());
    } catch (const std::exception& error) {
        PrintError(error.what());
    }
    // Reached only after a handler has printed its message.
    return ExitTrouble;
}
