#include "CliProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>
#else
#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// File names travel as UTF-8 on every system; on Windows a narrow path
// would be read in the system code page instead.
std::filesystem::path PathFromUtf8(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// One directory for the whole test process, removed when it ends.
class TempDirectoryOwner {
public:
    TempDirectoryOwner()
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::temp_directory_path() / ("varnolt-cli-test." + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                path_ = candidate;
        }
        if (path_.empty())
            throw std::runtime_error("cannot make a temporary directory");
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

#ifdef _WIN32

// The program's path as the build wrote it. One without a drive letter (a
// cross build run under an emulator) lies on the drive the test starts on,
// which the child, started in the temporary directory, may not share.
const std::filesystem::path& CliPath()
{
    static const std::filesystem::path path = std::filesystem::absolute(PathFromUtf8(VARNOLT_CLI_PATH));
    return path;
}

// Quoted so that the child's runtime splits the line back into exactly
// these arguments: backslashes count only before a quote.
void AppendArgument(std::wstring& line, const std::wstring& argument)
{
    line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    HANDLE Get() const { return handle_; }
    HANDLE* Out() { return &handle_; }
    void Close()
    {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_;
};

SECURITY_ATTRIBUTES Inheritable()
{
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.bInheritHandle = TRUE;
    return attributes;
}

// Output goes to files, not pipes, so a child that writes much while the
// test is still feeding it can never wait on the test.
HANDLE OpenOutputFile(const std::filesystem::path& path)
{
    SECURITY_ATTRIBUTES attributes = Inheritable();
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + Utf8FromPath(path));
    return file;
}

void WriteAll(HANDLE pipe, std::string_view data)
{
    while (!data.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1 << 20));
        if (!::WriteFile(pipe, data.data(), size, &written, nullptr))
            return; // the program stopped reading; what it did is checked by the test
        data.remove_prefix(written);
    }
}

CliRun RunProcess(const std::vector<std::string>& arguments, const InputFeeder& feed,
                  const std::filesystem::path& outPath, const std::filesystem::path& errTarget = {})
{
    static int runNumber = 0;
    const std::filesystem::path errPath =
        errTarget.empty() ? TempDirectory() / ("run" + std::to_string(++runNumber) + ".err") : errTarget;
    Handle out(OpenOutputFile(outPath));
    Handle err(OpenOutputFile(errPath));
    Handle inputRead;
    Handle inputWrite;
    SECURITY_ATTRIBUTES attributes = Inheritable();
    if (!::CreatePipe(inputRead.Out(), inputWrite.Out(), &attributes, 0)
        || !::SetHandleInformation(inputWrite.Get(), HANDLE_FLAG_INHERIT, 0))
        throw std::runtime_error("cannot make a pipe");

    std::wstring commandLine = L"varnolt-cli";
    for (const std::string& argument : arguments)
        AppendArgument(commandLine, PathFromUtf8(argument).native());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead.Get();
    startup.hStdOutput = out.Get();
    startup.hStdError = err.Get();
    PROCESS_INFORMATION process{};
    const auto start = [&] {
        return ::CreateProcessW(CliPath().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                TempDirectory().c_str(), &startup, &process);
    };
    bool started = start();
    // Wine under load now and then fails to make a process with an internal
    // error, before any of the program has run: that alone earns one more
    // try, in the open. A program that started and failed is never rerun.
    if (!started && ::GetLastError() == ERROR_INTERNAL_ERROR) {
        std::fprintf(stderr, "cannot start %s: Windows error %lu (internal error); starting it once more\n",
                     Utf8FromPath(CliPath()).c_str(), static_cast<unsigned long>(ERROR_INTERNAL_ERROR));
        started = start();
    }
    if (!started)
        throw std::runtime_error("cannot start " + Utf8FromPath(CliPath()) + ": Windows error "
                                 + std::to_string(::GetLastError()));
    Handle child(process.hProcess);
    ::CloseHandle(process.hThread);
    inputRead.Close();
    out.Close();
    err.Close();
    feed([&](std::string_view data) { WriteAll(inputWrite.Get(), data); });
    inputWrite.Close();

    CliRun run;
    ::WaitForSingleObject(child.Get(), INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(child.Get(), &exitCode);
    // A crash ends the process with an exception code, not a status.
    run.exitStatus = (exitCode & 0xC0000000u) == 0xC0000000u ? -1 : static_cast<int>(exitCode);
    PROCESS_MEMORY_COUNTERS memory{};
    if (::GetProcessMemoryInfo(child.Get(), &memory, sizeof memory))
        run.peakMemoryKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    if (errTarget.empty()) {
        run.err = ReadWholeFile(errPath);
        std::filesystem::remove(errPath);
    }
    return run;
}

#else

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
                  const std::filesystem::path& outPath, const std::filesystem::path& errTarget = {})
{
    std::signal(SIGPIPE, SIG_IGN);
    static int runNumber = 0;
    const std::filesystem::path errPath =
        errTarget.empty() ? TempDirectory() / ("run" + std::to_string(++runNumber) + ".err") : errTarget;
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
    if (errTarget.empty()) {
        run.err = ReadWholeFile(errPath);
        std::filesystem::remove(errPath);
    }
    return run;
}

#endif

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
    return RunProcess(arguments, [](const auto&) {}, PathFromUtf8(outputPath));
}

CliRun RunCliWithErrorsTo(const std::string& errorPath, const std::vector<std::string>& arguments)
{
    const std::filesystem::path outPath = TempDirectory() / "run.out";
    CliRun run = RunProcess(arguments, [](const auto&) {}, outPath, PathFromUtf8(errorPath));
    run.out = ReadWholeFile(outPath);
    std::filesystem::remove(outPath);
    return run;
}

CliRun RunCli(const std::vector<std::string>& arguments, std::string_view input)
{
    return RunCliFed(arguments, [input](const auto& write) { write(input); });
}

std::string WriteTempFile(std::string_view name, std::string_view contents)
{
    const std::filesystem::path path = TempDirectory() / PathFromUtf8(name);
    std::ofstream(path, std::ios::binary) << contents;
    return Utf8FromPath(path);
}
