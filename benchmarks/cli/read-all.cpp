// The yardstick for check: reads a file (or standard input) in the same
// 64 KiB chunks and looks at every byte, counting the line ends so that
// the reading cannot be optimised away. Prints the count.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const int file = argc > 1 ? ::open(argv[1], O_RDONLY) : STDIN_FILENO;
    if (file < 0) {
        std::fprintf(stderr, "read-all: cannot open '%s': %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    static char chunk[64 * 1024];
    unsigned long long lines = 0;
    for (;;) {
        const ssize_t length = ::read(file, chunk, sizeof chunk);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0) {
            std::fprintf(stderr, "read-all: cannot read: %s\n", std::strerror(errno));
            return 2;
        }
        if (length == 0)
            break;
        for (ssize_t i = 0; i < length; ++i)
            lines += chunk[i] == '\n';
    }
    std::printf("%llu\n", lines);
    return 0;
}
