// Times the real program's start-up against the toolkit's floor: each is
// started as a whole process, again and again in turns (A B A B ...), and
// the figures are the time from start to its exit after the first paint
// of its main window, the CPU time it used, and its peak resident memory.
//
//   startup_driver [--runs N] [--xvfb] [--program PATH] [--floor PATH]
//
// Offscreen unless --xvfb (or VARNOLT_BENCH_XVFB=1): then an Xvfb of its
// own runs on a free display while it measures. The two programs are
// looked for next to this one. Prints medians and the ratios against the
// goals; exits 1 only when a program cannot be run or fails.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double Goal = 1.15;

void StopVirtualScreen();

[[noreturn]] void Fail(const std::string& message)
{
    StopVirtualScreen();
    std::fprintf(stderr, "startup_driver: %s\n", message.c_str());
    std::exit(1);
}

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Ms(const timeval& time)
{
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

struct Sample {
    double wallMs;
    double cpuMs;
    double peakMiB;
};

struct Program {
    std::string label;
    std::string path;
    std::vector<Sample> samples;
};

// A file that takes a run's messages; shown only when the run fails, so
// Qt's warnings about the environment do not bury the figures.
int OpenLog()
{
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/startup-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        Fail("cannot make a temporary file: " + std::string(std::strerror(errno)));
    unlink(name.c_str());
    return fd;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    return text;
}

Sample RunOnce(const Program& program, int log)
{
    if (ftruncate(log, 0) != 0 || lseek(log, 0, SEEK_SET) != 0)
        Fail("cannot reuse the temporary file");
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid < 0)
        Fail("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        std::fprintf(stderr, "cannot start: %s\n", std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            Fail("wait4: " + std::string(std::strerror(errno)));
    const double wall = NowMs() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                  : "signal " + std::to_string(WTERMSIG(status));
        Fail(program.path + " failed (" + how + "):\n" + ReadAll(log));
    }
    // ru_maxrss is in KiB on Linux.
    return {wall, Ms(usage.ru_utime) + Ms(usage.ru_stime), double(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Field>
double MedianOf(const Program& program, Field field)
{
    std::vector<double> values;
    for (const Sample& sample : program.samples)
        values.push_back(sample.*field);
    return Median(std::move(values));
}

double MinimumWall(const Program& program)
{
    double least = program.samples.front().wallMs;
    for (const Sample& sample : program.samples)
        least = std::min(least, sample.wallMs);
    return least;
}

// An X server with no client but ours, while the runs last.
pid_t virtualScreen = -1;

void StopVirtualScreen()
{
    if (virtualScreen <= 0)
        return;
    kill(virtualScreen, SIGTERM);
    while (waitpid(virtualScreen, nullptr, 0) < 0 && errno == EINTR) {
    }
    virtualScreen = -1;
}

// Returns the display's name. -displayfd makes Xvfb take the first free
// display and write its number once it accepts connections, so there is
// neither a race for a display nor a guess at when it is ready.
std::string StartVirtualScreen()
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        Fail("pipe: " + std::string(std::strerror(errno)));
    virtualScreen = fork();
    if (virtualScreen < 0)
        Fail("fork: " + std::string(std::strerror(errno)));
    if (virtualScreen == 0) {
        // Goes with us even when we are killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        fcntl(pipeEnds[1], F_SETFD, 0);
        const std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string number;
    const double deadline = NowMs() + 20'000;
    for (char c = 0; c != '\n';) {
        pollfd ready{pipeEnds[0], POLLIN, 0};
        const int wait = int(std::max(0.0, deadline - NowMs()));
        if (poll(&ready, 1, wait) <= 0 || read(pipeEnds[0], &c, 1) != 1)
            break;
        if (c >= '0' && c <= '9')
            number += c;
    }
    close(pipeEnds[0]);
    if (number.empty())
        Fail("Xvfb did not start (Debian's xvfb package provides it)");
    return ":" + number;
}

std::string OwnFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string self(path, size_t(length));
    return self.substr(0, self.find_last_of('/'));
}

void Usage(const char* self, int status)
{
    std::fprintf(status == 0 ? stdout : stderr,
                 "usage: %s [--runs N] [--xvfb] [--program PATH] [--floor PATH]\n"
                 "  --runs N        timed runs of each program, in turns (default 15)\n"
                 "  --xvfb          under an Xvfb of its own instead of offscreen\n"
                 "                  (or set VARNOLT_BENCH_XVFB=1)\n"
                 "  --program PATH  the real program's start-up (default: next to this one)\n"
                 "  --floor PATH    the toolkit's floor (default: next to this one)\n",
                 self);
    std::exit(status);
}

const char* Verdict(double ratio)
{
    return ratio <= Goal ? "met" : "MISSED";
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 15;
    const char* xvfbSetting = std::getenv("VARNOLT_BENCH_XVFB");
    bool xvfb = xvfbSetting != nullptr && *xvfbSetting != '\0' && std::strcmp(xvfbSetting, "0") != 0;
    const std::string folder = OwnFolder();
    Program program{"real program", folder + "/startup_program", {}};
    Program floor{"toolkit floor", folder + "/startup_floor", {}};

    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--runs" && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 1 || value > 10'000)
                Usage(argv[0], 2);
            runs = int(value);
        } else if (argument == "--xvfb") {
            xvfb = true;
        } else if (argument == "--program" && hasValue) {
            program.path = argv[++i];
        } else if (argument == "--floor" && hasValue) {
            floor.path = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            Usage(argv[0], 0);
        } else {
            Usage(argv[0], 2);
        }
    }
    for (const Program* each : {&program, &floor})
        if (access(each->path.c_str(), X_OK) != 0)
            Fail("'" + each->path + "' is not a program");

    std::string where = "offscreen";
    if (xvfb) {
        const std::string display = StartVirtualScreen();
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
        where = "Xvfb on display " + display;
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    const int log = OpenLog();
    // The first run of each fills the caches (files, fonts, the dynamic
    // loader's) so every timed run finds them as warm as the others.
    RunOnce(program, log);
    RunOnce(floor, log);
    for (int run = 0; run < runs; ++run) {
        program.samples.push_back(RunOnce(program, log));
        floor.samples.push_back(RunOnce(floor, log));
    }
    close(log);
    StopVirtualScreen();

    std::printf("Start-up to the first paint of the main window, %s\n", where.c_str());
    std::printf("%d runs of each in turns after one warm-up; medians\n\n", runs);
    std::printf("%-17s %14s %10s %12s %16s\n", "", "to first paint", "(fastest)", "CPU time", "peak memory");
    for (const Program* each : {&program, &floor})
        std::printf("%-17s %11.1f ms %7.1f ms %9.1f ms %12.1f MiB\n", each->label.c_str(),
                    MedianOf(*each, &Sample::wallMs), MinimumWall(*each), MedianOf(*each, &Sample::cpuMs),
                    MedianOf(*each, &Sample::peakMiB));
    const double wallRatio = MedianOf(program, &Sample::wallMs) / MedianOf(floor, &Sample::wallMs);
    const double fastestRatio = MinimumWall(program) / MinimumWall(floor);
    const double cpuRatio = MedianOf(program, &Sample::cpuMs) / MedianOf(floor, &Sample::cpuMs);
    const double memoryRatio = MedianOf(program, &Sample::peakMiB) / MedianOf(floor, &Sample::peakMiB);
    std::printf("%-17s %13.2fx %9.2fx %11.2fx %15.2fx\n", "program / floor", wallRatio, fastestRatio, cpuRatio,
                memoryRatio);
    std::printf("\ngoal: start-up at most %.2fx the floor's: %s; peak memory at most %.2fx: %s\n", Goal,
                Verdict(wallRatio), Goal, Verdict(memoryRatio));
    return 0;
}
