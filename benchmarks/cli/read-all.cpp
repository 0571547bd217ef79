// The yardstick for check: reads a file (or standard input) in the same
// 64 KiB chunks and looks at every byte, counting the line ends so that
// the reading cannot be optimised away. Prints the count.

#include "cli/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace idcard::cli;

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments = StartProcess(argc, argv);
    const int file = !arguments.empty() ? OpenForReading(arguments[0]) : StandardInput;
    if (file < 0) {
        std::fprintf(stderr, "read-all: cannot open '%s': %s\n", arguments[0].c_str(), std::strerror(errno));
        return 2;
    }
    static char chunk[64 * 1024];
    unsigned long long lines = 0;
    for (;;) {
        const std::ptrdiff_t length = ReadSome(file, chunk, sizeof chunk);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0) {
            std::fprintf(stderr, "read-all: cannot read: %s\n", std::strerror(errno));
            return 2;
        }
        if (length == 0)
            break;
        for (std::ptrdiff_t i = 0; i < length; ++i)
            lines += chunk[i] == '\n';
    }
    std::printf("%llu\n", lines);
    return 0;
}
