// Drives the C interface with arbitrary bytes as a foreign caller would:
// varnolt_read and varnolt_is_valid must agree with each other and with
// the plain reference on the verdict, the first fault and its position and
// the plain form; a valid number's first nine characters must complete to
// it again; and numbers generated from options the input spells must each
// be valid by the reference.

#include "Finding.h"
#include "PlainReference.h"

#include "varnolt/varnolt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using finding::Require;

void CheckReading(std::string_view text)
{
    varnolt_reading reading{};
    reading.struct_size = sizeof reading;
    Require(varnolt_read(text.data(), text.size(), &reading) == VARNOLT_OK, "varnolt_read refused a text");
    const plain::Reading expected = plain::Read(text);
    Require(reading.valid == (expected.reason.empty() ? 1 : 0), "verdict differs from the reference");
    Require(varnolt_is_valid(text.data(), text.size()) == reading.valid, "varnolt_is_valid differs from varnolt_read");
    Require(varnolt_reason_code(reading.reason) == expected.reason,
            std::string("reason ") + varnolt_reason_code(reading.reason) + ", reference " + expected.reason);
    Require(reading.position == expected.position, "position " + std::to_string(reading.position) + ", reference "
                                                       + std::to_string(expected.position));
    Require(std::memchr(reading.region_name, '\0', sizeof reading.region_name) != nullptr, "region name not ended");
    Require(std::memchr(reading.number, '\0', sizeof reading.number) != nullptr, "number not ended");
    Require(reading.number == expected.number, std::string("plain form ") + reading.number + ", reference "
                                                   + expected.number);
    if (reading.valid == 1) {
        char completed[VARNOLT_NUMBER_SIZE];
        Require(varnolt_complete(reading.number, 9, completed) == VARNOLT_OK, "a valid number's prefix is refused");
        Require(expected.number == completed, "a valid number's prefix completes to another number");
    }
}

// Options from the head of the input: a seed, a gender and kind, and up to
// eight characters of region list.
void CheckGeneration(const std::uint8_t* data, std::size_t size)
{
    if (size < 10)
        return;
    varnolt_generation options{};
    options.struct_size = sizeof options;
    std::memcpy(&options.seed, data, sizeof options.seed);
    options.gender = data[8] % 4;                                   // 3 is out of range
    options.kind = data[9] % 4;                                     // unknown and legacy are refused
    const std::string regions(reinterpret_cast<const char*>(data + 10), std::min<std::size_t>(size - 10, 8));
    options.regions = regions.c_str();                              // up to its first NUL
    char buffer[4 * VARNOLT_NUMBER_SIZE];
    const int status = varnolt_generate(&options, 4, buffer, sizeof buffer);
    Require(status == VARNOLT_OK || status == VARNOLT_BAD_OPTION, std::string("generate: ") + varnolt_status_name(status));
    if (status != VARNOLT_OK)
        return;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string_view number(buffer + i * VARNOLT_NUMBER_SIZE, VARNOLT_NUMBER_SIZE - 1);
        Require(buffer[i * VARNOLT_NUMBER_SIZE + 10] == '\0', "a generated number is not ended");
        Require(plain::Read(number).reason.empty(), "a generated number is invalid: " + std::string(number));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    finding::targetName = "library_fuzzer";
    finding::currentInput = text;
    CheckReading(text);
    CheckGeneration(data, size);
    return 0;
}
