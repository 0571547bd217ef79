// Calls one reading of a number the given number of times, and nothing
// else worth counting, so that callgrind's count of two runs of different
// lengths gives the instructions of one call (scripts/bench-instructions).
// Each reading is a call into another unit or the shared library, which
// the compiler cannot take out of the loop.
//
//   instruction_driver strict|is_valid|read TEXT CALLS

#include "core/StrictReading.h"
#include "varnolt/varnolt.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    long calls = 0;
    const std::string_view count = argc == 4 ? argv[3] : "";
    if (std::from_chars(count.data(), count.data() + count.size(), calls).ec != std::errc() || calls < 0) {
        std::fputs("usage: instruction_driver strict|is_valid|read TEXT CALLS\n", stderr);
        return 2;
    }
    const std::string_view what = argv[1];
    const std::string text = argv[2];
    long sum = 0;
    if (what == "strict") {
        for (long i = 0; i < calls; ++i) {
            sum += static_cast<int>(idcard::ReadIdNumberStrictly(text).Reason);
        }
    } else if (what == "is_valid") {
        for (long i = 0; i < calls; ++i) {
            sum += varnolt_is_valid(text.data(), text.size());
        }
    } else if (what == "read") {
        varnolt_reading reading{};
        reading.struct_size = sizeof reading;
        for (long i = 0; i < calls; ++i) {
            sum += varnolt_read(text.data(), text.size(), &reading);
        }
    } else {
        std::fprintf(stderr, "instruction_driver: no reading called %s\n", argv[1]);
        return 2;
    }
    return sum == -1 ? 1 : 0;
}
