#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Runs the built varnolt-cli as a separate process, the way a shell would,
// in the directory where WriteTempFile puts its files.
struct CliRun {
    int exitStatus = -1; // -1 when the program did not exit by itself
    std::string out;
    std::string err;
    long peakMemoryKiB = 0;

    std::vector<std::string> OutLines() const;
};

// Standard input holds the text given.
CliRun RunCli(const std::vector<std::string>& arguments, std::string_view input = {});

// Standard input is a pipe that feed writes into (through the write
// function it is given), so the input can be far larger than the test
// would want to hold.
using InputFeeder = std::function<void(const std::function<void(std::string_view)>& write)>;
CliRun RunCliFed(const std::vector<std::string>& arguments, const InputFeeder& feed);

// Standard output goes to the file or device named, not to CliRun::out.
CliRun RunCliWritingTo(const std::string& outputPath, const std::vector<std::string>& arguments);

// Standard error goes to the file or device named, not to CliRun::err.
CliRun RunCliWithErrorsTo(const std::string& errorPath, const std::vector<std::string>& arguments);

// A file in a fresh directory of the test's own, holding the text given;
// returns its full path.
std::string WriteTempFile(std::string_view name, std::string_view contents);
