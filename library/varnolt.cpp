// The C interface over the number rules. Every entry point that could
// raise catches all exceptions, because none may cross into a caller
// written in C or run through a foreign-function interface.

#include "varnolt/varnolt.h"

#include "core/BusinessNumber.h"
#include "core/CsvColumn.h"
#include "core/CsvReader.h"
#include "core/Exceptions.h"
#include "core/InputLine.h"
#include "core/LineSplitter.h"
#include "core/Masking.h"
#include "core/NumberFinder.h"
#include "core/Printable.h"
#include "core/Pseudonym.h"
#include "core/ReadingNames.h"
#include "core/RecordFormat.h"
#include "core/RegionTable.h"
#include "core/SeededGeneration.h"
#include "core/StrictReading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    {"VARNOLT_BAD_OPTION", "an option is out of its range"},
    {"VARNOLT_NOT_A_PREFIX", "the text is not the first nine characters of a number"},
    {"VARNOLT_INTERNAL_ERROR", "the library ran out of memory or met a fault of its own"},
    {"VARNOLT_TEXT_TOO_LONG", "the length is larger than any text can be"},
    {"VARNOLT_NULL_OPTIONS", "the options are NULL"},
    {"VARNOLT_NO_SUCH_REGION", "the index is past the end of the region list"},
    {"VARNOLT_NULL_LINES", "the state of the list is NULL"},
    {"VARNOLT_UTF16_TEXT", "the list is UTF-16 text; give it as UTF-8"},
    {"VARNOLT_NOT_ENOUGH_NUMBERS", "the options allow fewer different numbers than were asked for"},
    {"VARNOLT_BAD_KEY", "the key is not 16, 24 or 32 bytes"},
    {"VARNOLT_BAD_LINE", "a field of the line's result is out of its range"},
    {"VARNOLT_NO_SUCH_COLUMN", "the table has no such column"},
    {"VARNOLT_AMBIGUOUS_COLUMN", "the header names several columns so; choose one by its number"},
    {"VARNOLT_HEADER_TOO_LONG", "the header row is longer than a header may be"},
};
static_assert(std::size(StatusTexts) == VARNOLT_HEADER_TOO_LONG + 1);

constexpr StatusText UnknownStatus{"VARNOLT_UNKNOWN_STATUS", "not a status of this library"};

const StatusText& TextOf(int status)
{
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

// The layout the header names, which other languages read as bytes.
static_assert(sizeof(varnolt_line) == VARNOLT_LINE_SIZE);
static_assert(offsetof(varnolt_line, input_start) == 8);
static_assert(offsetof(varnolt_line, input_length) == 16);
static_assert(offsetof(varnolt_line, valid) == 20);
static_assert(offsetof(varnolt_line, cut) == 28);
static_assert(offsetof(varnolt_line, number) == 29);
static_assert(offsetof(varnolt_line, type) == 40);
static_assert(offsetof(varnolt_line, only_since_2023) == 41);
static_assert(VARNOLT_LINE_KEPT_LENGTH == InputLine::KeptLength);
static_assert(VARNOLT_REASON_WRONG_CHECK_SUM > VARNOLT_REASON_EMPTY);
static_assert(VARNOLT_CHECK_TYPE_AUTO == static_cast<int>(CheckedType::Auto));
static_assert(VARNOLT_CHECK_TYPE_BUSINESS == static_cast<int>(CheckedType::BusinessNumber));

bool IsCheckType(int type)
{
    return type >= VARNOLT_CHECK_TYPE_ID && type <= VARNOLT_CHECK_TYPE_AUTO;
}

// One enumeration of reasons for every rule: a business number's faults
// that an ID has too share its values.
std::uint8_t ReasonOf(const LineVerdict& verdict)
{
    switch (verdict.Rule()) {
    case JudgingRule::Id: break;
    case JudgingRule::BusinessNumber:
        switch (verdict.Typed->Business.Reason) {
        case BusinessNumberFault::None: return VARNOLT_REASON_NONE;
        case BusinessNumberFault::WrongLength: return VARNOLT_REASON_WRONG_LENGTH;
        case BusinessNumberFault::NotADigit: return VARNOLT_REASON_NOT_A_DIGIT;
        case BusinessNumberFault::WrongCheckSum: return VARNOLT_REASON_WRONG_CHECK_SUM;
        }
        break;
    case JudgingRule::None:
        return verdict.Type() == NumberType::Unknown ? VARNOLT_REASON_UNKNOWN_TYPE : VARNOLT_REASON_OTHER_TYPE;
    }
    return static_cast<std::uint8_t>(verdict.Reading.Reason);
}

// The fields a line's and a row's results share, and with room for them,
// the type fields.
template <typename Result>
void FillVerdict(const LineVerdict& verdict, Result& out, bool withType)
{
    const StrictReading& reading = verdict.Reading;
    const bool business = verdict.Rule() == JudgingRule::BusinessNumber;
    out.valid = verdict.IsValid() ? 1 : 0;
    out.reason = ReasonOf(verdict);
    out.position = static_cast<std::uint8_t>(business ? verdict.Typed->Business.Position : reading.Position);
    out.kind = static_cast<std::uint8_t>(reading.Kind);
    out.category = static_cast<std::uint8_t>(reading.Category);
    out.gender = static_cast<std::uint8_t>(reading.Gender);
    out.expected_check_digit = static_cast<std::int8_t>(reading.ExpectedCheckDigit.value_or(-1));
    out.region_letter = reading.Region ? reading.Region->Letter : '\0';
    const std::string_view plain = verdict.IsValid() ? verdict.PlainNumber() : std::string_view();
    // An invalid line's view holds no pointer, which memcpy may not be given.
    std::copy(plain.begin(), plain.end(), out.number);
    out.number[plain.size()] = '\0';
    if (!withType)
        return;
    out.type = static_cast<std::uint8_t>(verdict.Type());
    out.only_since_2023 = business && verdict.IsValid() && verdict.Typed->Business.OnlySince2023 ? 1 : 0;
    std::memset(out.reserved, 0, sizeof out.reserved);
}

LineVerdict FillLine(std::uint64_t lineNumber, const InputLine& line, CheckedType type, bool withType,
                     varnolt_line& out)
{
    LineVerdict verdict{lineNumber, line, {}};
    ReadAsType(verdict, type);
    out.line = lineNumber;
    out.input_start = line.Start;
    out.input_length = static_cast<std::uint32_t>(line.Text.size());
    out.cut = line.Truncated ? 1 : 0;
    FillVerdict(verdict, out, withType);
    return verdict;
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
    // The fields an older header's struct lacks draw from every category,
    // repeats allowed.
    if (options.struct_size < sizeof(varnolt_generation))
        return true;
    if (options.category < VARNOLT_CATEGORY_NONE || options.category > VARNOLT_CATEGORY_MAINLAND_CHINA)
        return false;
    choices.Category = static_cast<ResidentCategory>(options.category);
    if (choices.Category != ResidentCategory::None && choices.Kind != NumberKind::ResidentCertificate)
        return false;
    if (options.unique != 0 && options.unique != 1)
        return false;
    choices.Unique = options.unique == 1;
    return true;
}

// The size of the first header's struct, which had no category and no
// unique: every field after it is an addition.
constexpr std::size_t FirstGenerationSize = offsetof(varnolt_generation, category);

// No object is larger than PTRDIFF_MAX, so a longer length can only be a
// caller's mistake, and no view may be made of it.
bool IsPossibleLength(size_t length)
{
    return length <= static_cast<size_t>(PTRDIFF_MAX);
}

// A line's result as the reading it was made from, or false when a field
// is out of its range or the fields contradict each other, which a
// report must not pass on as a verdict.
bool ReadingOf(const varnolt_line& line, StrictReading& reading)
{
    if (line.valid > 1 || line.reason > VARNOLT_REASON_WRONG_CHECK_DIGIT || (line.valid == 1) != (line.reason == 0)
        || line.position > IdNumberLength || line.kind > VARNOLT_KIND_LEGACY_RESIDENT_CERTIFICATE
        || line.category > VARNOLT_CATEGORY_MAINLAND_CHINA || line.gender > VARNOLT_GENDER_FEMALE
        || line.expected_check_digit < -1 || line.expected_check_digit > 9 || line.cut > 1)
        return false;
    const RegionEntry* region = line.region_letter == '\0' ? nullptr : FindRegionByLetter(line.region_letter);
    if (line.region_letter != '\0' && region == nullptr)
        return false;
    reading.Reason = static_cast<InvalidReason>(line.reason);
    reading.Position = line.position;
    reading.Kind = static_cast<NumberKind>(line.kind);
    reading.Category = static_cast<ResidentCategory>(line.category);
    reading.Gender = static_cast<HolderGender>(line.gender);
    reading.Region = region;
    if (line.expected_check_digit >= 0)
        reading.ExpectedCheckDigit = line.expected_check_digit;
    if (line.valid == 1) {
        // A valid result's number is a plain one: capitals and digits.
        const auto plain = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
        if (!std::all_of(line.number, line.number + IdNumberLength, plain) || line.number[IdNumberLength] != '\0')
            return false;
        std::copy(line.number, line.number + IdNumberLength, reading.Plain.begin());
    }
    return true;
}

bool IsIdType(int type)
{
    return type >= VARNOLT_TYPE_NATIONAL_ID && type <= VARNOLT_TYPE_LEGACY_RESIDENT_CERTIFICATE;
}

// The business-number reading a result of a check by type was made from,
// or false when its fields cannot have come from one.
bool BusinessReadingOf(const varnolt_line& line, BusinessNumberReading& reading)
{
    const bool knownReason = line.reason == VARNOLT_REASON_NONE || line.reason == VARNOLT_REASON_WRONG_LENGTH
        || line.reason == VARNOLT_REASON_NOT_A_DIGIT || line.reason == VARNOLT_REASON_WRONG_CHECK_SUM;
    if (!knownReason || line.valid > 1 || (line.valid == 1) != (line.reason == 0)
        || line.position > BusinessNumberLength || (line.position > 0) != (line.reason == VARNOLT_REASON_NOT_A_DIGIT)
        || line.kind != 0 || line.category != 0 || line.gender != 0 || line.expected_check_digit != -1
        || line.region_letter != '\0' || line.only_since_2023 > line.valid)
        return false;
    reading.Reason = line.reason == VARNOLT_REASON_WRONG_LENGTH ? BusinessNumberFault::WrongLength
        : line.reason == VARNOLT_REASON_NOT_A_DIGIT             ? BusinessNumberFault::NotADigit
        : line.reason == VARNOLT_REASON_WRONG_CHECK_SUM         ? BusinessNumberFault::WrongCheckSum
                                                                : BusinessNumberFault::None;
    reading.Position = line.position;
    reading.OnlySince2023 = line.only_since_2023 == 1;
    if (line.valid == 1) {
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (!std::all_of(line.number, line.number + BusinessNumberLength, digit)
            || line.number[BusinessNumberLength] != '\0')
            return false;
        std::copy(line.number, line.number + BusinessNumberLength, reading.Plain.begin());
    }
    return true;
}

// A whole result of a check by type as the verdict it was made from, or
// false when its fields contradict each other.
bool TypedVerdictOf(const varnolt_line& line, LineVerdict& verdict)
{
    if (line.type > VARNOLT_TYPE_MAINLAND_IDENTITY_CARD || line.only_since_2023 > 1)
        return false;
    TypedVerdict& typed = verdict.Typed.emplace();
    typed.Identity.Type = static_cast<NumberType>(line.type);
    if (line.type == VARNOLT_TYPE_BUSINESS_NUMBER) {
        typed.Rule = JudgingRule::BusinessNumber;
        return BusinessReadingOf(line, typed.Business);
    }
    if (line.reason == VARNOLT_REASON_OTHER_TYPE || line.reason == VARNOLT_REASON_UNKNOWN_TYPE) {
        typed.Rule = JudgingRule::None;
        const bool typeFits = line.reason == VARNOLT_REASON_OTHER_TYPE ? line.type != 0 && !IsIdType(line.type)
                                                                       : line.type == 0;
        return typeFits && line.valid == 0 && line.position == 0 && line.number[0] == '\0'
            && line.only_since_2023 == 0;
    }
    return (line.type == 0 || IsIdType(line.type)) && line.only_since_2023 == 0
        && ReadingOf(line, verdict.Reading);
}

// Hands a report's text to the caller, whole or not at all.
int CopyOut(const std::string& text, char* buffer, size_t bufferSize, size_t* needed)
{
    if (needed != nullptr)
        *needed = text.size();
    if (buffer == nullptr || bufferSize <= text.size())
        return VARNOLT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return VARNOLT_OK;
}

// A text given with its length, or a status saying why it cannot be.
int GivenText(const char* text, size_t length, std::string_view& out)
{
    if (text == nullptr && length != 0)
        return VARNOLT_NULL_TEXT;
    if (!IsPossibleLength(length))
        return VARNOLT_TEXT_TOO_LONG;
    out = std::string_view(text == nullptr ? "" : text, length);
    return VARNOLT_OK;
}

constexpr unsigned KnownFormatFlags
    = VARNOLT_FORMAT_NO_FORMULA_GUARD | VARNOLT_FORMAT_INPUT_SHOWN | VARNOLT_FORMAT_TYPE;

// The fields of a report made with the flags given.
FieldGroups ReportFields(unsigned flags)
{
    return LineFields(false) | ((flags & VARNOLT_FORMAT_TYPE) != 0 ? FieldGroup::Type : 0u);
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

// The state of a list checked in pieces: the splitter, what is known of a
// byte-order mark at the start, and the kept text of a line cut across
// pieces, which the caller may ask for after the call that ended it.
struct varnolt_lines {
    LineSplitter Splitter;
    std::uint64_t Lines = 0;
    std::array<char, 3> Start{}; // the stream's first bytes, held while they may be a mark
    std::size_t StartSize = 0;
    bool MarkDone = false;
    std::uint64_t Skipped = 0; // bytes of a mark, which the splitter never saw
    std::array<char, InputLine::KeptLength> Carried{};
    std::size_t CarriedLength = 0;
    bool HasCarried = false;
    CheckedType Type = CheckedType::Id;
    // The companion's CSV report of the list, when asked for: the rows of
    // the last call, the heading in the list's first.
    bool Reporting = false;
    bool Begun = false; // a piece of this list has been given
    FieldGroups Fields = 0;
    std::string File; // printable
    CsvWriting Writing;
    std::string Input; // a row's shown text, kept to reuse its memory
    std::string Report;
};

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16Marks[] = {"\xFF\xFE", "\xFE\xFF"};

// Whether the stream's first bytes may still become a mark: a UTF-8 one,
// to skip, or a UTF-16 one, to refuse.
bool MayBecomeMark(std::string_view start)
{
    const auto begins = [start](std::string_view mark) { return mark.substr(0, start.size()) == start; };
    return begins(Utf8Mark) || begins(Utf16Marks[0]) || begins(Utf16Marks[1]);
}

// Takes from the front of a chunk what begins the stream before its first
// line: a UTF-8 mark is skipped, a UTF-16 one refused. A mark may come in
// pieces, so the first bytes are held until they are known; those that
// turn out to be text are handed back in leftover, to be read before the
// rest of the chunk. On a fault the state is left as it was.
template <typename State>
int TakeMark(State& state, std::string_view& chunk, std::string_view& leftover)
{
    leftover = {};
    if (state.MarkDone)
        return VARNOLT_OK;
    std::array<char, 3> start = state.Start;
    std::size_t size = state.StartSize;
    std::size_t taken = 0;
    while (taken < chunk.size() && size < start.size()) {
        start[size] = chunk[taken];
        if (!MayBecomeMark({start.data(), size + 1}))
            break;
        ++size;
        ++taken;
        const std::string_view seen(start.data(), size);
        if (seen == Utf16Marks[0] || seen == Utf16Marks[1])
            return VARNOLT_UTF16_TEXT;
        if (seen == Utf8Mark)
            break;
    }
    chunk.remove_prefix(taken);
    state.Start = start;
    state.StartSize = size;
    if (std::string_view(start.data(), size) == Utf8Mark) {
        state.MarkDone = true;
        state.Skipped = Utf8Mark.size();
    } else if (!chunk.empty()) {
        // A byte came that no mark has there: what was held is text.
        state.MarkDone = true;
        leftover = {state.Start.data(), size};
    }
    return VARNOLT_OK;
}

// The caller's array for a check's results: structs of at least the size
// this library knows, room for one at least, and a count of those written.
// A program built before the type fields gives the size without them, and
// is refused only a check by type.
template <typename Result, typename State>
int CheckResultPlaces(Result* results, size_t resultSize, size_t capacity, size_t* written, const State* state)
{
    if (written != nullptr)
        *written = 0;
    if (results == nullptr || written == nullptr)
        return VARNOLT_NULL_OUTPUT;
    const bool typed = state != nullptr && state->Type != CheckedType::Id;
    if (resultSize < (typed ? sizeof(Result) : offsetof(Result, type)))
        return VARNOLT_BAD_STRUCT_SIZE;
    if (capacity == 0)
        return VARNOLT_BUFFER_TOO_SMALL;
    return VARNOLT_OK;
}

// The arguments a check of one piece of a stream opens with, lines or
// rows alike, tested in one order so that both name the same fault first:
// the results' places, the count of bytes used, the state, then the piece,
// handed back as a view.
template <typename State, typename Result>
int TakePieceArguments(State* state, const char* chunk, size_t length, size_t* consumed, Result* results,
                       size_t resultSize, size_t capacity, size_t* written, std::string_view& piece)
{
    if (consumed != nullptr)
        *consumed = 0;
    const int places = CheckResultPlaces(results, resultSize, capacity, written, state);
    if (places != VARNOLT_OK)
        return places;
    if (consumed == nullptr)
        return VARNOLT_NULL_OUTPUT;
    if (state == nullptr)
        return VARNOLT_NULL_LINES;
    return GivenText(chunk, length, piece);
}

// Writes a line's result into the caller's array, and keeps the text of a
// line that did not lie in the current piece.
bool Emit(varnolt_lines& state, const InputLine& line, const char* piece, std::size_t pieceLength,
          varnolt_line* results, size_t resultSize, size_t capacity, size_t& written)
{
    ++state.Lines;
    if (line.Text.empty())
        return true;
    const bool inPiece = piece != nullptr && line.Text.data() >= piece && line.Text.data() < piece + pieceLength;
    if (!inPiece) {
        std::memcpy(state.Carried.data(), line.Text.data(), line.Text.size());
        state.CarriedLength = line.Text.size();
        state.HasCarried = true;
    }
    auto* out = reinterpret_cast<varnolt_line*>(reinterpret_cast<char*>(results) + written * resultSize);
    const LineVerdict verdict = FillLine(state.Lines, line, state.Type, resultSize >= sizeof(varnolt_line), *out);
    out->input_start += state.Skipped;
    if (state.Reporting) {
        state.Input.clear();
        AppendInputText(state.Input, verdict.Input);
        AppendCsvRecord(state.Report, {state.File, verdict.LineNumber, state.Input, verdict}, state.Fields,
                        state.Writing);
    }
    ++written;
    return written < capacity;
}

// Starts a call's share of a list's report: the heading once, where the
// list begins, with the type's fields if the list is checked by type then.
void BeginCall(varnolt_lines& state)
{
    state.Report.clear();
    const bool begun = std::exchange(state.Begun, true);
    if (!state.Reporting || begun)
        return;
    state.Fields = LineFields(false) | (state.Type != CheckedType::Id ? FieldGroup::Type : 0u);
    AppendCsvHeading(state.Report, state.Fields);
}

} // namespace

// The state of a table read in pieces: the reader, where the column is to
// come from, what is known of a byte-order mark at the start (as for a
// list), and the field texts of the last call's results.
struct varnolt_columns {
    explicit varnolt_columns(char delimiter) : Reader(delimiter), Delimiter(delimiter) {}

    CsvReader Reader;
    char Delimiter;
    std::size_t Column = CsvReader::NoColumn; // from 0
    std::string Name;                         // when the header chooses the column
    bool AwaitingHeader = false;
    CsvFields Header;
    int Stopped = VARNOLT_OK; // the header gave no column: the table is read no further
    CheckedType Type = CheckedType::Id;
    std::array<char, 3> Start{};
    std::size_t StartSize = 0;
    bool MarkDone = false;
    std::uint64_t Skipped = 0;
    std::string Texts;
    // The companion's CSV report, when asked for: the rows of the last
    // call, the heading in the call where the table began.
    bool Reporting = false;
    bool Begun = false; // a piece has been given
    bool TableBegun = false;
    std::size_t Width = 0;
    std::string File; // printable
    CsvWriting Writing;
    std::string Report;
};

namespace {

static_assert(sizeof(varnolt_record) == VARNOLT_RECORD_SIZE);
static_assert(offsetof(varnolt_record, record) == 8);
static_assert(offsetof(varnolt_record, input_length) == offsetof(varnolt_line, input_length));
static_assert(offsetof(varnolt_record, cut) == offsetof(varnolt_line, cut));
static_assert(offsetof(varnolt_record, number) == offsetof(varnolt_line, number));
static_assert(offsetof(varnolt_record, field_count) == 40);
static_assert(offsetof(varnolt_record, input_start) == 44);
static_assert(offsetof(varnolt_record, type) == 48);
static_assert(offsetof(varnolt_record, only_since_2023) == 49);

static_assert(VARNOLT_ROW_KEPT_LENGTH == CsvReader::KeptRowLength);

// The fields after a row's own, the type's among them in a check by type.
FieldGroups ReportRowFields(const varnolt_columns& state)
{
    return RowFields(false) | (state.Type != CheckedType::Id ? FieldGroup::Type : 0u);
}

// The report's heading: the header's fields padded to the table's width,
// then check's own; written once, where the table begins.
void BeginReport(varnolt_columns& state, const CsvFields* header, std::size_t width)
{
    if (!state.Reporting || std::exchange(state.TableBegun, true))
        return;
    state.Width = width;
    for (std::size_t i = 0; i < width; ++i) {
        if (header != nullptr && i < header->Size())
            AppendCsvField(state.Report, (*header)[i], state.Writing);
        state.Report += ',';
    }
    AppendCsvHeading(state.Report, ReportRowFields(state));
}

// A row as the companion's report writes it: its own fields up to the
// width, check's fields, then the fields beyond the width.
void AddToReport(varnolt_columns& state, const LineVerdict& verdict, const CsvFields* row)
{
    if (!state.Reporting)
        return;
    std::string& csv = state.Report;
    const std::size_t count = row != nullptr ? row->Size() : 0;
    for (std::size_t i = 0; i < state.Width; ++i) {
        if (i < count)
            AppendCsvField(csv, (*row)[i], state.Writing);
        csv += ',';
    }
    AppendCsvFields(csv, {state.File, verdict.LineNumber, {}, verdict}, ReportRowFields(state), state.Writing);
    for (std::size_t i = state.Width; i < count; ++i) {
        csv += ',';
        AppendCsvField(csv, (*row)[i], state.Writing);
    }
    csv += '\n';
}

// The header row names the columns and is never read; a column asked for
// by name must be among them, once.
void TakeHeader(varnolt_columns& state, const CsvRow& row)
{
    state.AwaitingHeader = false;
    if (row.TooLong || row.Fields == nullptr) {
        state.Stopped = VARNOLT_HEADER_TOO_LONG;
        return;
    }
    state.Header = *row.Fields;
    if (!state.Name.empty()) {
        const std::vector<std::size_t> found = FindColumn(state.Header, state.Name);
        if (found.size() != 1) {
            state.Stopped = found.empty() ? VARNOLT_NO_SUCH_COLUMN : VARNOLT_AMBIGUOUS_COLUMN;
            return;
        }
        state.Column = found.front();
    }
    state.Reader.ChooseColumn(state.Column);
    BeginReport(state, &state.Header, state.Header.Size());
}

// A row's result, as the companion's CSV report gives it: an empty field
// and a blank row have no verdict, a row too long to carry or without the
// column is reported by a reason of its own.
void FillRecord(varnolt_columns& state, const CsvRow& row, bool withType, varnolt_record& out)
{
    LineVerdict verdict;
    verdict.LineNumber = row.LineNumber;
    verdict.Record = row.Record;
    // A row not read has no verdict: a reading left as made would be valid.
    verdict.Reading.Reason = InvalidReason::WrongLength;
    std::uint8_t rowReason = VARNOLT_REASON_NONE;
    if (row.Blank || (row.FieldCount > state.Column && !row.TooLong && row.Chosen.Text.empty())) {
        rowReason = VARNOLT_REASON_EMPTY;
        verdict.Row = RowState::Empty;
    } else if (row.TooLong) {
        rowReason = VARNOLT_REASON_ROW_TOO_LONG;
        verdict.Row = RowState::TooLong;
    } else if (row.FieldCount <= state.Column) {
        rowReason = VARNOLT_REASON_ROW_TOO_SHORT;
        verdict.Row = RowState::TooShort;
    } else {
        verdict.Input = row.Chosen;
        ReadAsType(verdict, state.Type);
    }
    // A row too long to carry is no guide to the width: it could be any.
    BeginReport(state, nullptr, row.TooLong ? state.Column + 1 : row.FieldCount);
    AddToReport(state, verdict, row.TooLong ? nullptr : row.Fields);
    out.line = row.LineNumber;
    out.record = row.Record;
    out.field_count = static_cast<std::uint32_t>(std::min<std::size_t>(row.FieldCount, UINT32_MAX));
    out.input_start = static_cast<std::uint32_t>(state.Texts.size());
    out.input_length = static_cast<std::uint32_t>(verdict.Input.Text.size());
    out.cut = verdict.Input.Truncated ? 1 : 0;
    state.Texts.append(verdict.Input.Text);
    FillVerdict(verdict, out, withType);
    if (rowReason != VARNOLT_REASON_NONE)
        out.reason = rowReason;
}

// Hands each row to the caller's array; the header to the state.
auto RowTaker(varnolt_columns& state, varnolt_record* results, size_t resultSize, size_t& made)
{
    return [&state, results, resultSize, &made](const CsvRow& row) {
        if (state.Stopped != VARNOLT_OK)
            return;
        if (state.AwaitingHeader) {
            if (!row.Blank)
                TakeHeader(state, row);
            return;
        }
        auto* out = reinterpret_cast<varnolt_record*>(reinterpret_cast<char*>(results) + made * resultSize);
        FillRecord(state, row, resultSize >= sizeof(varnolt_record), *out);
        ++made;
    };
}

// Both readers write the companion's CSV report alike. It is asked for
// before the first piece: a reader already begun would give rows under no
// heading.
template <typename Reader>
int AskForReport(Reader& reader, unsigned flags, const char* file, size_t fileLength)
{
    std::string_view fileText;
    if (const int status = GivenText(file, fileLength, fileText); status != VARNOLT_OK)
        return status;
    if ((flags & ~VARNOLT_FORMAT_NO_FORMULA_GUARD) != 0 || reader.Begun)
        return VARNOLT_BAD_OPTION;
    reader.File.clear();
    AppendPrintable(reader.File, fileText);
    reader.Writing = {',', (flags & VARNOLT_FORMAT_NO_FORMULA_GUARD) == 0};
    reader.Reporting = true;
    return VARNOLT_OK;
}

template <typename Reader>
const char* ReportTextOf(const Reader* reader, size_t* length)
{
    if (length != nullptr)
        *length = reader != nullptr ? reader->Report.size() : 0;
    return reader != nullptr ? reader->Report.c_str() : "";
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
        if (options == nullptr)
            return VARNOLT_NULL_OPTIONS;
        if (buffer == nullptr && count != 0)
            return VARNOLT_NULL_OUTPUT;
        if (options->struct_size < FirstGenerationSize)
            return VARNOLT_BAD_STRUCT_SIZE;
        GenerationChoices choices;
        if (!ChoicesFrom(*options, choices))
            return VARNOLT_BAD_OPTION;
        if (choices.Unique && count > CountOfNumbers(choices))
            return VARNOLT_NOT_ENOUGH_NUMBERS;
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

size_t varnolt_region_count(void)
{
    return RegionTable.size();
}

int varnolt_region_at(size_t index, varnolt_region* out)
{
    if (out == nullptr)
        return VARNOLT_NULL_OUTPUT;
    if (out->struct_size < sizeof(varnolt_region))
        return VARNOLT_BAD_STRUCT_SIZE;
    if (index >= RegionTable.size())
        return VARNOLT_NO_SUCH_REGION;
    const RegionEntry& region = RegionTable[index];
    out->letter = region.Letter;
    out->code[0] = static_cast<char>('0' + region.Tens);
    out->code[1] = static_cast<char>('0' + region.Units);
    out->code[2] = '\0';
    std::memcpy(out->name, RegionNameFields[index].data(), sizeof out->name);
    static_assert(sizeof out->list_text > std::string_view("台北市(A)").size());
    std::memset(out->list_text, 0, sizeof out->list_text);
    std::memcpy(out->list_text, region.ItemText.data(), std::min(region.ItemText.size(), sizeof out->list_text - 1));
    return VARNOLT_OK;
}

varnolt_lines* varnolt_lines_new(void)
{
    try {
        return new varnolt_lines;
    } catch (...) {
        return nullptr;
    }
}

void varnolt_lines_free(varnolt_lines* lines)
{
    delete lines;
}

int varnolt_lines_set_type(varnolt_lines* lines, int type)
{
    if (lines == nullptr)
        return VARNOLT_NULL_LINES;
    if (!IsCheckType(type))
        return VARNOLT_BAD_OPTION;
    lines->Type = static_cast<CheckedType>(type);
    return VARNOLT_OK;
}

int varnolt_lines_check(varnolt_lines* lines, const char* chunk, size_t length, size_t* consumed,
                        varnolt_line* results, size_t result_size, size_t capacity, size_t* written)
{
    return Guarded([&]() -> int {
        std::string_view rest;
        const int given =
            TakePieceArguments(lines, chunk, length, consumed, results, result_size, capacity, written, rest);
        if (given != VARNOLT_OK)
            return given;
        varnolt_lines& state = *lines;
        std::string_view leftover;
        if (const int mark = TakeMark(state, rest, leftover); mark != VARNOLT_OK)
            return mark;
        state.HasCarried = false;
        BeginCall(state);
        std::size_t made = 0;
        const auto onLine = [&](const InputLine& line) {
            return Emit(state, line, rest.data(), rest.size(), results, result_size, capacity, made);
        };
        // Bytes that began like a mark and were not one: the stream's first
        // bytes, fed before the piece, as a piece of their own.
        if (!leftover.empty())
            state.Splitter.Feed(leftover, onLine);
        const std::size_t used = state.Splitter.Feed(rest, onLine);
        *consumed = length - rest.size() + used;
        *written = made;
        return VARNOLT_OK;
    });
}

int varnolt_lines_finish(varnolt_lines* lines, varnolt_line* results, size_t result_size, size_t capacity,
                         size_t* written)
{
    return Guarded([&]() -> int {
        const int places = CheckResultPlaces(results, result_size, capacity, written, lines);
        if (places != VARNOLT_OK)
            return places;
        if (lines == nullptr)
            return VARNOLT_NULL_LINES;
        varnolt_lines& state = *lines;
        state.HasCarried = false;
        BeginCall(state);
        std::size_t made = 0;
        // A mark begun and never ended is the text of the only line.
        if (!state.MarkDone && state.StartSize > 0)
            state.Splitter.Feed({state.Start.data(), state.StartSize}, [](const InputLine&) {});
        state.Splitter.Finish([&](const InputLine& line) {
            Emit(state, line, nullptr, 0, results, result_size, capacity, made);
        });
        const std::array<char, InputLine::KeptLength> carried = state.Carried;
        const std::size_t carriedLength = state.CarriedLength;
        const bool hasCarried = state.HasCarried;
        const CheckedType type = state.Type;
        std::string report = std::move(state.Report);
        state = varnolt_lines{};
        state.Type = type;
        state.Carried = carried;
        state.CarriedLength = carriedLength;
        state.HasCarried = hasCarried;
        state.Report = std::move(report);
        *written = made;
        return VARNOLT_OK;
    });
}

int varnolt_lines_report(varnolt_lines* lines, unsigned flags, const char* file, size_t file_length)
{
    return Guarded([&]() -> int {
        if (lines == nullptr)
            return VARNOLT_NULL_LINES;
        return AskForReport(*lines, flags, file, file_length);
    });
}

const char* varnolt_lines_report_text(const varnolt_lines* lines, size_t* length)
{
    return ReportTextOf(lines, length);
}

const char* varnolt_lines_carried(const varnolt_lines* lines, size_t* length)
{
    const bool has = lines != nullptr && lines->HasCarried;
    if (length != nullptr)
        *length = has ? lines->CarriedLength : 0;
    return has ? lines->Carried.data() : nullptr;
}

int varnolt_format_heading(int format, char* buffer, size_t buffer_size, size_t* needed)
{
    return varnolt_format_heading_with(format, 0, buffer, buffer_size, needed);
}

int varnolt_format_heading_with(int format, unsigned flags, char* buffer, size_t buffer_size, size_t* needed)
{
    return Guarded([&]() -> int {
        if (needed != nullptr)
            *needed = 0;
        if ((format != VARNOLT_FORMAT_CSV && format != VARNOLT_FORMAT_JSON) || (flags & ~KnownFormatFlags) != 0)
            return VARNOLT_BAD_OPTION;
        std::string heading;
        if (format == VARNOLT_FORMAT_CSV)
            AppendCsvHeading(heading, ReportFields(flags));
        return CopyOut(heading, buffer, buffer_size, needed);
    });
}

int varnolt_format_line(int format, unsigned flags, const varnolt_line* line, const char* file, size_t file_length,
                        const char* input, size_t input_length, char* buffer, size_t buffer_size, size_t* needed)
{
    return Guarded([&]() -> int {
        if (needed != nullptr)
            *needed = 0;
        if (line == nullptr)
            return VARNOLT_NULL_OUTPUT;
        std::string_view fileText;
        std::string_view inputText;
        if (const int status = GivenText(file, file_length, fileText); status != VARNOLT_OK)
            return status;
        if (const int status = GivenText(input, input_length, inputText); status != VARNOLT_OK)
            return status;
        if ((format != VARNOLT_FORMAT_CSV && format != VARNOLT_FORMAT_JSON) || (flags & ~KnownFormatFlags) != 0)
            return VARNOLT_BAD_OPTION;
        LineVerdict verdict;
        const bool known = (flags & VARNOLT_FORMAT_TYPE) != 0 ? TypedVerdictOf(*line, verdict)
                                                               : ReadingOf(*line, verdict.Reading);
        if (!known)
            return VARNOLT_BAD_LINE;
        std::string shownFile;
        AppendPrintable(shownFile, fileText);
        std::string shownInput;
        if ((flags & VARNOLT_FORMAT_INPUT_SHOWN) != 0) {
            // What a report showed holds no control character; one here
            // would break a JSON string, so the text was never shown.
            const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
            if (std::any_of(inputText.begin(), inputText.end(), control))
                return VARNOLT_BAD_LINE;
            shownInput = inputText;
        } else
            AppendInputText(shownInput, {inputText, line->cut == 1});
        const Record record{shownFile, line->line, shownInput, verdict};
        std::string text;
        if (format == VARNOLT_FORMAT_JSON)
            AppendJsonObject(text, record, ReportFields(flags));
        else
            AppendCsvRecord(text, record, ReportFields(flags), {',', (flags & VARNOLT_FORMAT_NO_FORMULA_GUARD) == 0});
        return CopyOut(text, buffer, buffer_size, needed);
    });
}

int varnolt_columns_new(const varnolt_column_options* options, varnolt_columns** out)
{
    return Guarded([&]() -> int {
        if (out != nullptr)
            *out = nullptr;
        if (options == nullptr)
            return VARNOLT_NULL_OPTIONS;
        if (out == nullptr)
            return VARNOLT_NULL_OUTPUT;
        if (options->struct_size < offsetof(varnolt_column_options, type))
            return VARNOLT_BAD_STRUCT_SIZE;
        const bool typeGiven = options->struct_size >= sizeof(varnolt_column_options);
        if (typeGiven && !IsCheckType(options->type))
            return VARNOLT_BAD_OPTION;
        const bool byName = options->column == 0;
        if (byName && (options->name == nullptr || *options->name == '\0'))
            return VARNOLT_NO_SUCH_COLUMN;
        const char delimiter = options->delimiter != '\0' ? options->delimiter
            : DelimiterForFileName(options->file_name == nullptr ? "" : options->file_name);
        auto state = std::make_unique<varnolt_columns>(delimiter);
        if (byName)
            state->Name = options->name;
        else
            state->Column = options->column - 1;
        state->AwaitingHeader = byName || options->header != 0;
        if (typeGiven)
            state->Type = static_cast<CheckedType>(options->type);
        // Every field is kept, as for the companion's CSV report, so that a
        // row too long to carry is told apart as it tells it.
        state->Reader.KeepFields(true);
        state->Reader.ChooseColumn(state->AwaitingHeader ? CsvReader::NoColumn : state->Column);
        *out = state.release();
        return VARNOLT_OK;
    });
}

void varnolt_columns_free(varnolt_columns* columns)
{
    delete columns;
}

int varnolt_columns_check(varnolt_columns* columns, const char* chunk, size_t length, size_t* consumed,
                          varnolt_record* results, size_t result_size, size_t capacity, size_t* written)
{
    return Guarded([&]() -> int {
        std::string_view rest;
        const int given =
            TakePieceArguments(columns, chunk, length, consumed, results, result_size, capacity, written, rest);
        if (given != VARNOLT_OK)
            return given;
        varnolt_columns& state = *columns;
        if (state.Stopped != VARNOLT_OK)
            return state.Stopped;
        std::string_view leftover;
        if (const int mark = TakeMark(state, rest, leftover); mark != VARNOLT_OK)
            return mark;
        state.Texts.clear();
        state.Report.clear();
        state.Begun = true;
        std::size_t made = 0;
        const auto onRow = RowTaker(state, results, result_size, made);
        if (!leftover.empty())
            state.Reader.Feed(leftover, onRow);
        // A row ends at a byte at the most, so a slice no longer than the
        // room left can never give more results than there is room for.
        std::size_t used = 0;
        while (used < rest.size() && made < capacity && state.Stopped == VARNOLT_OK) {
            const std::string_view slice = rest.substr(used, capacity - made);
            state.Reader.Feed(slice, onRow);
            used += slice.size();
        }
        *consumed = length - rest.size() + used;
        *written = made;
        return state.Stopped;
    });
}

int varnolt_columns_finish(varnolt_columns* columns, varnolt_record* results, size_t result_size, size_t capacity,
                           size_t* written)
{
    return Guarded([&]() -> int {
        const int places = CheckResultPlaces(results, result_size, capacity, written, columns);
        if (places != VARNOLT_OK)
            return places;
        if (columns == nullptr)
            return VARNOLT_NULL_LINES;
        varnolt_columns& state = *columns;
        if (state.Stopped != VARNOLT_OK)
            return state.Stopped;
        state.Texts.clear();
        state.Report.clear();
        state.Begun = true;
        std::size_t made = 0;
        const auto onRow = RowTaker(state, results, result_size, made);
        if (!state.MarkDone && state.StartSize > 0)
            state.Reader.Feed({state.Start.data(), state.StartSize}, onRow);
        state.MarkDone = true;
        state.StartSize = 0;
        state.Reader.Finish(onRow);
        *written = made;
        return state.Stopped;
    });
}

int varnolt_columns_report(varnolt_columns* columns, unsigned flags, const char* file, size_t file_length)
{
    return Guarded([&]() -> int {
        if (columns == nullptr)
            return VARNOLT_NULL_LINES;
        return AskForReport(*columns, flags, file, file_length);
    });
}

const char* varnolt_columns_report_text(const varnolt_columns* columns, size_t* length)
{
    return ReportTextOf(columns, length);
}

const char* varnolt_columns_texts(const varnolt_columns* columns, size_t* length)
{
    if (length != nullptr)
        *length = columns != nullptr ? columns->Texts.size() : 0;
    return columns != nullptr ? columns->Texts.data() : nullptr;
}

char varnolt_columns_delimiter(const varnolt_columns* columns)
{
    return columns != nullptr ? columns->Delimiter : '\0';
}

size_t varnolt_columns_column(const varnolt_columns* columns)
{
    if (columns == nullptr || columns->Column == CsvReader::NoColumn)
        return 0;
    return columns->Column + 1;
}

size_t varnolt_columns_header_count(const varnolt_columns* columns)
{
    return columns != nullptr ? columns->Header.Size() : 0;
}

const char* varnolt_columns_header_name(const varnolt_columns* columns, size_t index, size_t* length)
{
    if (length != nullptr)
        *length = 0;
    if (columns == nullptr || index >= columns->Header.Size())
        return nullptr;
    const std::string_view name = columns->Header[index];
    if (length != nullptr)
        *length = name.size();
    return name.data();
}

const char* varnolt_reason_code(int reason)
{
    switch (reason) {
    case VARNOLT_REASON_ROW_TOO_SHORT: return RowTooShortCode.data();
    case VARNOLT_REASON_ROW_TOO_LONG: return RowTooLongCode.data();
    case VARNOLT_REASON_EMPTY: return EmptyCode.data();
    case VARNOLT_REASON_WRONG_CHECK_SUM: return NamesOf(BusinessNumberFault::WrongCheckSum).Code.data();
    case VARNOLT_REASON_OTHER_TYPE: return OtherTypeCode.data();
    case VARNOLT_REASON_UNKNOWN_TYPE: return UnknownTypeCode.data();
    default: return CodeOf(reason, InvalidReason::WrongCheckDigit);
    }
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

// --- business numbers, and what a text is ------------------------------------

#include "core/BusinessNumber.h"
#include "core/NumberIdentification.h"

#include <vector>

namespace {

static_assert(VARNOLT_BUSINESS_REASON_WRONG_CHECK_SUM == static_cast<int>(BusinessNumberFault::WrongCheckSum));
static_assert(VARNOLT_BUSINESS_NUMBER_SIZE == BusinessNumberLength + 1);
static_assert(VARNOLT_TYPE_BUSINESS_NUMBER == static_cast<int>(NumberType::BusinessNumber));
static_assert(VARNOLT_TYPE_MAINLAND_IDENTITY_CARD == static_cast<int>(NumberType::MainlandIdentityCard));
static_assert(VARNOLT_CHECK_FAILS == static_cast<int>(CheckVerdict::Fails));
static_assert(VARNOLT_CHECK_NO_CHECK_DIGIT == static_cast<int>(CheckVerdict::NoCheckDigit));

// The checks every reading entry point makes before it reads; VARNOLT_OK
// when the text may be read.
template <typename Out>
int RefusalOf(const char* text, size_t length, const Out* out)
{
    if (out == nullptr)
        return VARNOLT_NULL_OUTPUT;
    if (out->struct_size < sizeof(Out))
        return VARNOLT_BAD_STRUCT_SIZE;
    if (text == nullptr && length != 0)
        return VARNOLT_NULL_TEXT;
    if (!IsPossibleLength(length))
        return VARNOLT_TEXT_TOO_LONG;
    return VARNOLT_OK;
}

bool IsFlag(int value)
{
    return value == 0 || value == 1;
}

} // namespace

extern "C" {

int varnolt_is_valid_business(const char* text, size_t length)
{
    if (text == nullptr || !IsPossibleLength(length))
        return 0;
    return ReadBusinessNumber(std::string_view(text, length)).IsValid() ? 1 : 0;
}

int varnolt_read_business(const char* text, size_t length, varnolt_business_reading* out)
{
    return Guarded([&]() -> int {
        if (const int refusal = RefusalOf(text, length, out); refusal != VARNOLT_OK)
            return refusal;
        const BusinessNumberReading reading = ReadBusinessNumber(std::string_view(text == nullptr ? "" : text, length));
        out->valid = reading.IsValid() ? 1 : 0;
        out->reason = static_cast<int>(reading.Reason);
        out->position = reading.Position;
        out->only_since_2023 = reading.OnlySince2023 ? 1 : 0;
        if (reading.IsValid())
            std::memcpy(out->number, reading.Plain.data(), reading.Plain.size());
        out->number[reading.IsValid() ? BusinessNumberLength : 0] = '\0';
        return VARNOLT_OK;
    });
}

int varnolt_generate_business(const varnolt_business_generation* options, size_t count, char* buffer,
                              size_t buffer_size)
{
    return Guarded([&]() -> int {
        if (options == nullptr || (buffer == nullptr && count != 0))
            return VARNOLT_NULL_OUTPUT;
        if (options->struct_size < sizeof(varnolt_business_generation))
            return VARNOLT_BAD_STRUCT_SIZE;
        if (!IsFlag(options->unique) || !IsFlag(options->old_rule_too))
            return VARNOLT_BAD_OPTION;
        const BusinessGenerationChoices choices{options->unique == 1, options->old_rule_too == 1};
        if (choices.Unique && count > CountOfBusinessNumbers(choices))
            return VARNOLT_BAD_OPTION;
        if (count > buffer_size / VARNOLT_BUSINESS_NUMBER_SIZE)
            return VARNOLT_BUFFER_TOO_SMALL;
        BusinessNumberGenerator generator(choices, options->seed);
        for (size_t made = 0; made < count; ++made, buffer += VARNOLT_BUSINESS_NUMBER_SIZE) {
            const auto number = generator.Next();
            std::memcpy(buffer, number.data(), number.size());
            buffer[BusinessNumberLength] = '\0';
        }
        return VARNOLT_OK;
    });
}

int varnolt_identify(const char* text, size_t length, varnolt_identification* out)
{
    return Guarded([&]() -> int {
        if (const int refusal = RefusalOf(text, length, out); refusal != VARNOLT_OK)
            return refusal;
        const std::vector<NumberIdentity> found = IdentifyNumber(std::string_view(text == nullptr ? "" : text, length));
        if (found.size() > VARNOLT_MAX_IDENTITIES)
            return VARNOLT_INTERNAL_ERROR;
        out->count = found.size();
        for (std::size_t i = 0; i < VARNOLT_MAX_IDENTITIES; ++i) {
            const NumberIdentity identity = i < found.size() ? found[i] : NumberIdentity{};
            out->types[i].type = static_cast<int>(identity.Type);
            out->types[i].check = static_cast<int>(identity.Check);
            out->types[i].expected_check = identity.ExpectedCheck;
            out->types[i].only_since_2023 = identity.OnlySince2023 ? 1 : 0;
            out->types[i].leading_zero_lost = identity.LeadingZeroLost ? 1 : 0;
        }
        return VARNOLT_OK;
    });
}

const char* varnolt_business_reason_code(int reason)
{
    return CodeOf(reason, BusinessNumberFault::WrongCheckSum);
}

const char* varnolt_type_code(int type)
{
    return CodeOf(type, NumberType::MainlandIdentityCard);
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
        NumberScanner scanner(ViewOf(text, length));
        FoundNumber number;
        while (scanner.Next(number)) {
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
