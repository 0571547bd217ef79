// The C interface over the number rules. Every entry point that could
// raise catches all exceptions, because none may cross into a caller
// written in C or run through a foreign-function interface.

#include "varnolt/varnolt.h"

#include "core/Exceptions.h"
#include "core/Masking.h"
#include "core/NumberFinder.h"
#include "core/Pseudonym.h"
#include "core/ReadingNames.h"
#include "core/RegionTable.h"
#include "core/SeededGeneration.h"
#include "core/StrictReading.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace idcard;

namespace {

// The enumerations of the header are the rules' own, value for value.
static_assert(VARNOLT_REASON_WRONG_CHECK_DIGIT == static_cast<int>(InvalidReason::WrongCheckDigit));
static_assert(VARNOLT_REASON_NOT_A_DIGIT == static_cast<int>(InvalidReason::NotADigit));
static_assert(VARNOLT_KIND_LEGACY_RESIDENT_CERTIFICATE == static_cast<int>(NumberKind::LegacyResidentCertificate));
static_assert(VARNOLT_KIND_RESIDENT_CERTIFICATE == static_cast<int>(NumberKind::ResidentCertificate));
static_assert(VARNOLT_CATEGORY_MAINLAND_CHINA == static_cast<int>(ResidentCategory::MainlandChina));
static_assert(VARNOLT_GENDER_FEMALE == static_cast<int>(HolderGender::Female));
static_assert(VARNOLT_NUMBER_SIZE == IdNumberLength + 1);

struct StatusText {
    const char* Name;
    const char* Message;
};

constexpr StatusText StatusTexts[] = {
    {"VARNOLT_OK", "no fault"},
    {"VARNOLT_NULL_TEXT", "the text is NULL but its length is not 0"},
    {"VARNOLT_NULL_OUTPUT", "the place for the result is NULL"},
    {"VARNOLT_BUFFER_TOO_SMALL", "the buffer is too small for what was asked for"},
    {"VARNOLT_BAD_STRUCT_SIZE", "struct_size is not set to the size of the struct"},
    {"VARNOLT_BAD_OPTION", "a generation option is out of its range"},
    {"VARNOLT_NOT_A_PREFIX", "the text is not the first nine characters of a number"},
    {"VARNOLT_INTERNAL_ERROR", "the library ran out of memory or met a fault of its own"},
    {"VARNOLT_TEXT_TOO_LONG", "the length is larger than any text can be"},
};
static_assert(std::size(StatusTexts) == VARNOLT_TEXT_TOO_LONG + 1);

constexpr StatusText UnknownStatus{"VARNOLT_UNKNOWN_STATUS", "not a status of this library"};

constexpr StatusText BadKeyText{"VARNOLT_BAD_KEY", "the key is not 16, 24 or 32 bytes"};

const StatusText& TextOf(int status)
{
    if (status == VARNOLT_BAD_KEY)
        return BadKeyText;
    if (status < 0 || static_cast<std::size_t>(status) >= std::size(StatusTexts))
        return UnknownStatus;
    return StatusTexts[status];
}

// A code as a C string: every code is a literal, so its view ends where a
// NUL follows.
template <typename Enum>
const char* CodeOf(int value, Enum last)
{
    if (value < 0 || value > static_cast<int>(last))
        return "";
    const std::string_view code = NamesOf(static_cast<Enum>(value)).Code;
    return code.empty() ? "" : code.data();
}

// "台北市(A)" without its bracketed letter.
constexpr std::string_view RegionName(const RegionEntry& region)
{
    constexpr std::size_t LetterInBrackets = 3;
    return region.ItemText.substr(0, region.ItemText.size() - LetterInBrackets);
}

// Each region's name as a reading's field holds it, padded with NULs, so
// that filling the field is one move of a fixed size, whatever the name.
using RegionNameField = std::array<char, sizeof(varnolt_reading::region_name)>;

constexpr std::array<RegionNameField, RegionTable.size()> RegionNameFields = [] {
    std::array<RegionNameField, RegionTable.size()> fields{};
    for (std::size_t i = 0; i < RegionTable.size(); ++i) {
        const std::string_view name = RegionName(RegionTable[i]);
        if (name.size() >= fields[i].size())
            throw "a region's name does not fit the reading's field";
        std::copy(name.begin(), name.end(), fields[i].begin());
    }
    return fields;
}();

constexpr RegionNameField NoRegionName{};

void FillReading(const StrictReading& result, varnolt_reading& out)
{
    out.valid = result.IsValid() ? 1 : 0;
    out.reason = static_cast<int>(result.Reason);
    out.position = result.Position;
    out.kind = static_cast<int>(result.Kind);
    out.category = static_cast<int>(result.Category);
    out.gender = static_cast<int>(result.Gender);
    out.expected_check_digit = result.ExpectedCheckDigit.value_or(-1);
    out.region_letter = result.Region ? result.Region->Letter : '\0';
    const RegionNameField& name
        = result.Region ? RegionNameFields[static_cast<std::size_t>(result.Region - RegionTable.data())] : NoRegionName;
    std::memcpy(out.region_name, name.data(), name.size());
    if (result.IsValid())
        std::memcpy(out.number, result.Plain.data(), result.Plain.size());
    out.number[result.IsValid() ? IdNumberLength : 0] = '\0';
}

// No letters at all is the C caller's way to say "any".
bool ChoicesFrom(const varnolt_generation& options, GenerationChoices& choices)
{
    const bool noLetters = options.regions == nullptr || *options.regions == '\0';
    RegionList regions = ReadRegionList(noLetters ? "any" : options.regions);
    if (regions.Fault != RegionListFault::None)
        return false;
    choices.Regions = std::move(regions.Regions);
    switch (options.gender) {
    case 0: choices.Genders = {1, 2}; break;
    case 1: choices.Genders = {1}; break;
    case 2: choices.Genders = {2}; break;
    default: return false;
    }
    if (options.kind == VARNOLT_KIND_NATIONAL_ID)
        choices.Kind = NumberKind::NationalId;
    else if (options.kind == VARNOLT_KIND_RESIDENT_CERTIFICATE)
        choices.Kind = NumberKind::ResidentCertificate;
    else
        return false;
    return true;
}

// No object is larger than PTRDIFF_MAX, so a longer length can only be a
// caller's mistake, and no view may be made of it.
bool IsPossibleLength(size_t length)
{
    return length <= static_cast<size_t>(PTRDIFF_MAX);
}

// Runs an entry point's body; whatever it throws becomes a status.
template <typename Body>
int Guarded(Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return VARNOLT_INTERNAL_ERROR;
    }
}

} // namespace

extern "C" {

int varnolt_is_valid(const char* text, size_t length)
{
    // The strict reading never raises, and a verdict has no status to
    // report a fault in.
    if (text == nullptr || !IsPossibleLength(length))
        return 0;
    return ReadIdNumberStrictly(std::string_view(text, length)).IsValid() ? 1 : 0;
}

int varnolt_read(const char* text, size_t length, varnolt_reading* out)
{
    return Guarded([&]() -> int {
        if (out == nullptr)
            return VARNOLT_NULL_OUTPUT;
        if (out->struct_size < sizeof(varnolt_reading))
            return VARNOLT_BAD_STRUCT_SIZE;
        if (text == nullptr && length != 0)
            return VARNOLT_NULL_TEXT;
        if (!IsPossibleLength(length))
            return VARNOLT_TEXT_TOO_LONG;
        FillReading(ReadIdNumberStrictly(std::string_view(text == nullptr ? "" : text, length)), *out);
        return VARNOLT_OK;
    });
}

int varnolt_generate(const varnolt_generation* options, size_t count, char* buffer, size_t buffer_size)
{
    return Guarded([&]() -> int {
        if (options == nullptr || (buffer == nullptr && count != 0))
            return VARNOLT_NULL_OUTPUT;
        if (options->struct_size < sizeof(varnolt_generation))
            return VARNOLT_BAD_STRUCT_SIZE;
        GenerationChoices choices;
        if (!ChoicesFrom(*options, choices))
            return VARNOLT_BAD_OPTION;
        if (count > buffer_size / VARNOLT_NUMBER_SIZE)
            return VARNOLT_BUFFER_TOO_SMALL;
        SeededGenerator generator(std::move(choices), options->seed);
        for (size_t made = 0; made < count; ++made, buffer += VARNOLT_NUMBER_SIZE) {
            const auto number = generator.Next();
            std::memcpy(buffer, number.data(), number.size());
            buffer[IdNumberLength] = '\0';
        }
        return VARNOLT_OK;
    });
}

int varnolt_complete(const char* prefix, size_t length, char number[VARNOLT_NUMBER_SIZE])
{
    return Guarded([&]() -> int {
        if (number == nullptr)
            return VARNOLT_NULL_OUTPUT;
        if (prefix == nullptr && length != 0)
            return VARNOLT_NULL_TEXT;
        if (!IsPossibleLength(length))
            return VARNOLT_TEXT_TOO_LONG;
        // The nine characters are read as a whole number would be, with a
        // check digit put after them: the reading then says which digit
        // belongs there.
        std::string candidate(TrimSurroundingBlanks(std::string_view(prefix == nullptr ? "" : prefix, length)));
        candidate += '0';
        StrictReading result = ReadTrimmedIdNumberStrictly(candidate);
        if (result.Reason == InvalidReason::WrongCheckDigit) {
            candidate.back() = static_cast<char>('0' + *result.ExpectedCheckDigit);
            result = ReadTrimmedIdNumberStrictly(candidate);
        }
        if (!result.IsValid())
            return VARNOLT_NOT_A_PREFIX;
        std::memcpy(number, result.Plain.data(), result.Plain.size());
        number[IdNumberLength] = '\0';
        return VARNOLT_OK;
    });
}

const char* varnolt_reason_code(int reason)
{
    return CodeOf(reason, InvalidReason::WrongCheckDigit);
}

const char* varnolt_kind_code(int kind)
{
    return CodeOf(kind, NumberKind::LegacyResidentCertificate);
}

const char* varnolt_category_code(int category)
{
    return CodeOf(category, ResidentCategory::MainlandChina);
}

const char* varnolt_gender_code(int gender)
{
    return CodeOf(gender, HolderGender::Female);
}

const char* varnolt_status_name(int status)
{
    return TextOf(status).Name;
}

const char* varnolt_status_message(int status)
{
    return TextOf(status).Message;
}

const char* varnolt_version(void)
{
    return VARNOLT_VERSION_STRING;
}

} // extern "C"

namespace {

constexpr int KnownFlags = VARNOLT_VALID_ONLY | VARNOLT_KEEP_REGION | VARNOLT_REVERSE;

// The checks every call on a text makes first; VARNOLT_OK when it may go on.
int CheckText(const char* text, size_t length)
{
    if (text == nullptr && length != 0)
        return VARNOLT_NULL_TEXT;
    if (!IsPossibleLength(length))
        return VARNOLT_TEXT_TOO_LONG;
    return VARNOLT_OK;
}

std::string_view ViewOf(const char* text, size_t length)
{
    return length == 0 ? std::string_view() : std::string_view(text, length);
}

// A replacement is as long as what it replaces, so out needs the text's
// length and its NUL.
int CheckOutput(char* out, size_t outSize, size_t length)
{
    if (out == nullptr)
        return VARNOLT_NULL_OUTPUT;
    if (outSize <= length)
        return VARNOLT_BUFFER_TOO_SMALL;
    return VARNOLT_OK;
}

int WriteOutput(const std::string& result, char* out, size_t length)
{
    if (result.size() != length)
        return VARNOLT_INTERNAL_ERROR;
    std::memcpy(out, result.data(), result.size());
    out[result.size()] = '\0';
    return VARNOLT_OK;
}

} // namespace

extern "C" {

int varnolt_find(const char* text, size_t length, int flags, varnolt_found* found, size_t found_size,
                 size_t capacity, size_t* count)
{
    return Guarded([&]() -> int {
        if (const int status = CheckText(text, length); status != VARNOLT_OK)
            return status;
        if (count == nullptr || (found == nullptr && capacity != 0))
            return VARNOLT_NULL_OUTPUT;
        if (capacity != 0 && found_size < sizeof(varnolt_found))
            return VARNOLT_BAD_STRUCT_SIZE;
        if ((flags & ~VARNOLT_VALID_ONLY) != 0)
            return VARNOLT_BAD_OPTION;
        size_t total = 0;
        for (const FoundNumber& number : FindNumbers(ViewOf(text, length))) {
            if (!IsCovered(number, (flags & VARNOLT_VALID_ONLY) != 0))
                continue;
            if (total < capacity) {
                auto* place = reinterpret_cast<varnolt_found*>(reinterpret_cast<char*>(found) + total * found_size);
                place->offset = number.Offset;
                place->length = number.Length;
                place->character_offset = number.CharacterOffset;
                place->valid = number.Reading.IsValid() ? 1 : 0;
                place->kind = static_cast<int>(number.Reading.Kind);
            }
            ++total;
        }
        *count = total;
        return VARNOLT_OK;
    });
}

int varnolt_mask(const char* text, size_t length, int keep_first, int keep_last, int flags, char* out,
                 size_t out_size)
{
    return Guarded([&]() -> int {
        if (const int status = CheckText(text, length); status != VARNOLT_OK)
            return status;
        if (const int status = CheckOutput(out, out_size, length); status != VARNOLT_OK)
            return status;
        if ((flags & ~VARNOLT_VALID_ONLY) != 0 || keep_first < 0 || keep_last < 0
            || keep_first + static_cast<long long>(keep_last) >= static_cast<long long>(IdNumberLength))
            return VARNOLT_BAD_OPTION;
        const MaskRule rule{keep_first, keep_last, (flags & VARNOLT_VALID_ONLY) != 0};
        return WriteOutput(MaskNumbers(ViewOf(text, length), rule), out, length);
    });
}

int varnolt_pseudonymize(const unsigned char* key, size_t key_length, const char* text, size_t length, int flags,
                         char* out, size_t out_size)
{
    return Guarded([&]() -> int {
        if (const int status = CheckText(text, length); status != VARNOLT_OK)
            return status;
        if (const int status = CheckOutput(out, out_size, length); status != VARNOLT_OK)
            return status;
        if ((flags & ~KnownFlags) != 0)
            return VARNOLT_BAD_OPTION;
        if (key == nullptr || !Aes::IsKeySize(key_length))
            return VARNOLT_BAD_KEY;
        const PseudonymRule rule{(flags & VARNOLT_KEEP_REGION) != 0, (flags & VARNOLT_VALID_ONLY) != 0};
        const Pseudonymizer pseudonymizer(std::span<const std::uint8_t>(key, key_length), rule);
        const std::string_view input = ViewOf(text, length);
        return WriteOutput((flags & VARNOLT_REVERSE) != 0 ? pseudonymizer.RestoreText(input)
                                                          : pseudonymizer.PseudonymizeText(input),
                           out, length);
    });
}

} // extern "C"
