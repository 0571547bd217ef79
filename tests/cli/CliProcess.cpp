#include "CliProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One directory for the whole test process, removed when it ends.
class TempDirectoryOwner {
public:
    TempDirectoryOwner()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnolt-cli-test.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary directory");
        path_ = pattern;
    }
    ~TempDirectoryOwner()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& TempDirectory()
{
    static const TempDirectoryOwner owner;
    return owner.Path();
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Output goes to files, not pipes, so a child that writes much while the
// test is still feeding it can never wait on the test.
int OpenOutputFile(const std::filesystem::path& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        throw std::runtime_error("cannot create " + path.string());
    return file;
}

[[noreturn]] void ExecCli(const std::vector<std::string>& arguments, int input, int out, int err)
{
    ::dup2(input, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (::chdir(TempDirectory().c_str()) != 0)
        ::_exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VARNOLT_CLI_PATH));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(VARNOLT_CLI_PATH, argv.data());
    ::_exit(127);
}

void WriteAll(int file, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(file, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return; // the program stopped reading; what it did is checked by the test
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

CliRun RunProcess(const std::vector<std::string>& arguments, const InputFeeder& feed,
                  const std::filesystem::path& outPath)
{
    std::signal(SIGPIPE, SIG_IGN);
    static int runNumber = 0;
    const std::filesystem::path errPath = TempDirectory() / ("run" + std::to_string(++runNumber) + ".err");
    const int out = OpenOutputFile(outPath);
    const int err = OpenOutputFile(errPath);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");

    const pid_t child = ::fork();
    if (child == 0)
        ExecCli(arguments, pipeEnds[0], out, err);
    ::close(pipeEnds[0]);
    ::close(out);
    ::close(err);
    feed([&](std::string_view data) { WriteAll(pipeEnds[1], data); });
    ::close(pipeEnds[1]);

    CliRun run;
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMemoryKiB = usage.ru_maxrss;
    run.err = ReadWholeFile(errPath);
    std::filesystem::remove(errPath);
    return run;
}

} // namespace

std::vector<std::string> CliRun::OutLines() const
{
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

CliRun RunCliFed(const std::vector<std::string>& arguments, const InputFeeder& feed)
{
    const std::filesystem::path outPath = TempDirectory() / "run.out";
    CliRun run = RunProcess(arguments, feed, outPath);
    run.out = ReadWholeFile(outPath);
    std::filesystem::remove(outPath);
    return run;
}

CliRun RunCliWritingTo(const std::string& outputPath, const std::vector<std::string>& arguments)
{
    return RunProcess(arguments, [](const auto&) {}, outputPath);
}

CliRun RunCli(const std::vector<std::string>& arguments, std::string_view input)
{
    return RunCliFed(arguments, [input](const auto& write) { write(input); });
}

std::string WriteTempFile(std::string_view name, std::string_view contents)
{
    const std::filesystem::path path = TempDirectory() / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
}
