// What the JavaScript side needs beyond the library's C interface: the
// region list as the window shows it, and the check of a whole list in one
// call. A call into WebAssembly costs more than reading a number, so a
// pasted list crosses once, not once per line. Every verdict comes from
// the rules' strict reading, as varnolt_read's does. Lines are cut, trimmed
// and shown as `varnolt-cli check` does, so that a list checked here gives
// the same report; the companion's line splitter needs a newer C++ library
// than the WebAssembly compiler brings, so the cutting is done here again,
// and the web tests compare the two reports byte for byte.

#include "varnolt/varnolt.h"

#include "core/Printable.h"
#include "core/RegionTable.h"
#include "core/StrictReading.h"

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The enumerations of the header are the rules' own, value for value, so
// a list's results carry the rules' values.
static_assert(VARNOLT_REASON_WRONG_CHECK_DIGIT == static_cast<int>(idcard::InvalidReason::WrongCheckDigit));
static_assert(VARNOLT_KIND_LEGACY_RESIDENT_CERTIFICATE == static_cast<int>(idcard::NumberKind::LegacyResidentCertificate));
static_assert(VARNOLT_CATEGORY_MAINLAND_CHINA == static_cast<int>(idcard::ResidentCategory::MainlandChina));
static_assert(VARNOLT_GENDER_FEMALE == static_cast<int>(idcard::HolderGender::Female));

// The JavaScript side reads varnolt_reading at these offsets. Fields are
// only ever added at the end, so these hold for every later version.
static_assert(sizeof(std::size_t) == 4);
static_assert(offsetof(varnolt_reading, valid) == 4);
static_assert(offsetof(varnolt_reading, reason) == 8);
static_assert(offsetof(varnolt_reading, position) == 12);
static_assert(offsetof(varnolt_reading, kind) == 16);
static_assert(offsetof(varnolt_reading, category) == 20);
static_assert(offsetof(varnolt_reading, gender) == 24);
static_assert(offsetof(varnolt_reading, expected_check_digit) == 28);
static_assert(offsetof(varnolt_reading, region_letter) == 32);
static_assert(offsetof(varnolt_reading, region_name) == 33);
static_assert(offsetof(varnolt_reading, number) == 49);
static_assert(offsetof(varnolt_generation, regions) == 4);
static_assert(offsetof(varnolt_generation, gender) == 8);
static_assert(offsetof(varnolt_generation, kind) == 12);
static_assert(offsetof(varnolt_generation, seed) == 16);
static_assert(sizeof(varnolt_generation) == 24);

// One reported line, packed into four 32-bit words so that a list of a
// million lines stays a few megabytes:
//   [0] the line's number, counting blank lines;
//   [1] the reading's small values, in the bit fields below;
//   [2] the 1-based place of the fault, 0 for none;
//   [3] where the line's text starts, in bytes: in the input when the line
//       is shown as it was typed (InInputBit), else in the text stream.
// The text stream holds, for each line shown otherwise, the line as the
// companion shows it and a newline; and for a valid line whose plain
// number differs from what is shown, the plain number and a newline. The
// input is kept with the results, so the usual line is not copied at all.
constexpr int RecordWords = 4;

enum Field : unsigned {
    ValidBit = 0,         // 1 bit
    ReasonShift = 1,      // 3 bits
    KindShift = 4,        // 2 bits
    CategoryShift = 6,    // 3 bits
    GenderShift = 9,      // 2 bits
    ExpectedShift = 11,   // 4 bits: the expected check digit + 1, 0 for none
    RegionShift = 15,     // 5 bits: the region's list position + 1, 0 for none
    PlainShownBit = 20,   // 1 bit: the plain number is the line as shown
    InInputBit = 21,      // 1 bit: the line is shown from the input
};

struct LineResults {
    std::vector<std::int32_t> Records;
    std::string Text;
    std::unique_ptr<char, decltype(&std::free)> Input{nullptr, &std::free};
};

// A line is kept to this many bytes: anything longer than ten characters
// of four bytes is wrong for its length alone, and a little more shows
// the reader what it held.
constexpr std::size_t KeptLength = 64;

struct Line {
    std::string_view Text; // trimmed, and cut to KeptLength
    bool Truncated = false;
};

std::string Shown; // scratch, kept to reuse its memory

// A line too long to be kept whole is too long to be a number, and the
// companion reports it so without reading it.
idcard::StrictReading ReadLine(const Line& line)
{
    if (!line.Truncated)
        return idcard::ReadTrimmedIdNumberStrictly(line.Text);
    idcard::StrictReading result;
    result.Reason = idcard::InvalidReason::WrongLength;
    return result;
}

template <typename Enum>
std::uint32_t Bits(Enum value, unsigned shift)
{
    return static_cast<std::uint32_t>(value) << shift;
}

void AddLine(LineResults& results, std::uint64_t lineNumber, const Line& line)
{
    const idcard::StrictReading result = ReadLine(line);
    const bool asTyped = !line.Truncated && idcard::IsPrintableAsItIs(line.Text);
    std::string_view shown = line.Text;
    if (!asTyped) {
        Shown.clear();
        idcard::AppendPrintable(Shown, line.Text);
        if (line.Truncated)
            Shown += "...";
        shown = Shown;
    }
    const std::string_view plain = result.PlainNumber();
    const bool plainShown = result.IsValid() && plain == shown;
    // Shown from the input when it ends there at a newline, and no plain
    // number must follow it.
    const bool inInput = asTyped && line.Text.data()[line.Text.size()] == '\n'
        && (!result.IsValid() || plainShown);
    const std::uint32_t fields = Bits(result.IsValid(), ValidBit) | Bits(result.Reason, ReasonShift)
        | Bits(result.Kind, KindShift) | Bits(result.Category, CategoryShift) | Bits(result.Gender, GenderShift)
        | Bits(result.ExpectedCheckDigit.value_or(-1) + 1, ExpectedShift)
        | Bits(result.Region ? result.Region->ListPosition + 1 : 0, RegionShift) | Bits(plainShown, PlainShownBit)
        | Bits(inInput, InInputBit);
    const std::size_t textAt = inInput ? static_cast<std::size_t>(line.Text.data() - results.Input.get())
                                       : results.Text.size();
    results.Records.push_back(static_cast<std::int32_t>(lineNumber));
    results.Records.push_back(static_cast<std::int32_t>(fields));
    results.Records.push_back(result.Position);
    results.Records.push_back(static_cast<std::int32_t>(textAt));
    if (!inInput) {
        results.Text += shown;
        results.Text += '\n';
    }
    if (result.IsValid() && !plainShown) {
        results.Text += plain;
        results.Text += '\n';
    }
}

// Whether a line may have blanks around it. A byte of a blank at the start
// is at most a space; the last byte of one at the end is at most a space
// or a continuation byte, of U+3000 or U+00A0.
bool MayHaveBlanksAround(std::string_view line)
{
    const auto first = static_cast<unsigned char>(line.front());
    const auto last = static_cast<unsigned char>(line.back());
    return first <= 0x20 || first >= 0x80 || last <= 0x20 || last >= 0x80;
}

} // namespace

extern "C" {

// "台北市(A)": the region at a list position as the window's list shows
// it, or NULL past the end of the list.
const char* varnolt_web_region_text(int position)
{
    const idcard::RegionEntry* region = idcard::FindRegionByIndex(position);
    return region ? region->ItemText.data() : nullptr;
}

// The letter of the region at a list position, or 0.
int varnolt_web_region_letter(int position)
{
    const idcard::RegionEntry* region = idcard::FindRegionByIndex(position);
    return region ? region->Letter : 0;
}

// The region's name without its letter, "台北市", as a reading names it.
const char* varnolt_web_region_name(int position)
{
    static char name[sizeof varnolt_reading::region_name];
    const idcard::RegionEntry* region = idcard::FindRegionByIndex(position);
    if (region == nullptr)
        return nullptr;
    varnolt_reading reading{sizeof(varnolt_reading), 0, 0, 0, 0, 0, 0, -1, 0, {}, {}};
    char number[VARNOLT_NUMBER_SIZE] = {region->Letter, '1', '0', '0', '0', '0', '0', '0', '0'};
    varnolt_complete(number, 9, number);
    varnolt_read(number, 10, &reading);
    std::memcpy(name, reading.region_name, sizeof name);
    return name;
}

// Checks every line of a UTF-8 text that ends with a newline, as
// `varnolt-cli check` does: blank lines are counted but not reported. The
// text must come from malloc: the results take it over, and free it with
// themselves (at once when the text is UTF-16 or memory ran out).
// Returns the number of lines reported and sets *results to them, which
// stay until varnolt_web_release_lines; -1 when memory ran out, -2 for
// UTF-16 text, which would be read as nonsense line by line. The results
// stay in the module's memory, where the caller reads them in place: a
// copy of a large list would cost more than checking it.
int varnolt_web_check_lines(char* text, size_t length, LineResults** results)
{
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    if (results == nullptr)
        return -1;
    *results = nullptr;
    try {
        std::string_view input(text, length);
        if (input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF"))
            return -2;
        auto made = std::make_unique<LineResults>();
        made->Input = std::move(owned);
        // Room for a list of numbers, each alone on its line, so that the
        // usual list never moves its results while they grow.
        made->Records.reserve((length / VARNOLT_NUMBER_SIZE + 1) * RecordWords);
        made->Text.reserve(64);
        // What an editor may put before the first line.
        if (input.starts_with("\xEF\xBB\xBF"))
            input.remove_prefix(3);
        std::uint64_t lineNumber = 0;
        while (!input.empty()) {
            const std::size_t end = input.find('\n');
            const std::string_view whole = input.substr(0, end);
            input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
            ++lineNumber;
            if (whole.empty())
                continue;
            Line line{MayHaveBlanksAround(whole) ? idcard::TrimSurroundingBlanks(whole) : whole};
            if (line.Text.empty())
                continue;
            if (line.Text.size() > KeptLength)
                line = {idcard::TrimSurroundingBlanks(line.Text.substr(0, KeptLength)), true};
            AddLine(*made, lineNumber, line);
        }
        *results = made.release();
        return static_cast<int>((*results)->Records.size() / RecordWords);
    } catch (...) {
        return -1;
    }
}

const std::int32_t* varnolt_web_line_records(const LineResults* results)
{
    return results ? results->Records.data() : nullptr;
}

const char* varnolt_web_line_text(const LineResults* results)
{
    return results ? results->Text.data() : nullptr;
}

const char* varnolt_web_line_input(const LineResults* results)
{
    return results ? results->Input.get() : nullptr;
}

void varnolt_web_release_lines(LineResults* results)
{
    delete results;
}

// A text made safe to show as the companion shows it, such as a file's
// name in a report: valid until the next call.
const char* varnolt_web_printable(const char* text, size_t length)
{
    try {
        Shown.clear();
        idcard::AppendPrintable(Shown, std::string_view(text, length));
        return Shown.c_str();
    } catch (...) {
        return nullptr;
    }
}

// Bytes handed out by malloc and not yet freed, for the test that checks
// that nothing leaks.
size_t varnolt_web_heap_in_use(void)
{
    return mallinfo().uordblks;
}

} // extern "C"
