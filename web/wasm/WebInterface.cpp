// What only the browser needs beyond the library's C interface: the layout
// of the header's structs, read by the JavaScript side at load so that no
// offset is typed twice; the companion's printable form of a text, until
// the C interface writes the companion's reports itself; and the heap in
// use, for the test that nothing leaks.

#include "varnolt/varnolt.h"

#include "core/Printable.h"

#include <malloc.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

// One line of the layout, "struct.field offset": written without the
// C++ library's formatting, which would weigh more than the page allows.
struct Entry {
    const char* Name;
    std::size_t Value;
};

#define VARNOLT_FIELD(type, field) Entry{#type "." #field, offsetof(type, field)}
#define VARNOLT_SIZE(type) Entry{#type ".size", sizeof(type)}

constexpr Entry Layout[] = {
    VARNOLT_SIZE(varnolt_reading), VARNOLT_FIELD(varnolt_reading, valid), VARNOLT_FIELD(varnolt_reading, reason),
    VARNOLT_FIELD(varnolt_reading, position), VARNOLT_FIELD(varnolt_reading, kind),
    VARNOLT_FIELD(varnolt_reading, category), VARNOLT_FIELD(varnolt_reading, gender),
    VARNOLT_FIELD(varnolt_reading, expected_check_digit), VARNOLT_FIELD(varnolt_reading, region_letter),
    VARNOLT_FIELD(varnolt_reading, region_name), VARNOLT_FIELD(varnolt_reading, number),
    VARNOLT_SIZE(varnolt_generation), VARNOLT_FIELD(varnolt_generation, regions),
    VARNOLT_FIELD(varnolt_generation, gender), VARNOLT_FIELD(varnolt_generation, kind),
    VARNOLT_FIELD(varnolt_generation, seed), VARNOLT_FIELD(varnolt_generation, category),
    VARNOLT_FIELD(varnolt_generation, unique),
    VARNOLT_SIZE(varnolt_region), VARNOLT_FIELD(varnolt_region, letter), VARNOLT_FIELD(varnolt_region, code),
    VARNOLT_FIELD(varnolt_region, name), VARNOLT_FIELD(varnolt_region, list_text),
    VARNOLT_SIZE(varnolt_line), VARNOLT_FIELD(varnolt_line, line), VARNOLT_FIELD(varnolt_line, input_start),
    VARNOLT_FIELD(varnolt_line, input_length), VARNOLT_FIELD(varnolt_line, valid),
    VARNOLT_FIELD(varnolt_line, reason), VARNOLT_FIELD(varnolt_line, position), VARNOLT_FIELD(varnolt_line, kind),
    VARNOLT_FIELD(varnolt_line, category), VARNOLT_FIELD(varnolt_line, gender),
    VARNOLT_FIELD(varnolt_line, expected_check_digit), VARNOLT_FIELD(varnolt_line, region_letter),
    VARNOLT_FIELD(varnolt_line, cut), VARNOLT_FIELD(varnolt_line, number), VARNOLT_FIELD(varnolt_line, type),
    VARNOLT_FIELD(varnolt_line, only_since_2023),
    VARNOLT_SIZE(varnolt_record), VARNOLT_FIELD(varnolt_record, line), VARNOLT_FIELD(varnolt_record, record),
    VARNOLT_FIELD(varnolt_record, input_length), VARNOLT_FIELD(varnolt_record, valid),
    VARNOLT_FIELD(varnolt_record, reason), VARNOLT_FIELD(varnolt_record, position),
    VARNOLT_FIELD(varnolt_record, kind), VARNOLT_FIELD(varnolt_record, category),
    VARNOLT_FIELD(varnolt_record, gender), VARNOLT_FIELD(varnolt_record, expected_check_digit),
    VARNOLT_FIELD(varnolt_record, region_letter), VARNOLT_FIELD(varnolt_record, cut),
    VARNOLT_FIELD(varnolt_record, number), VARNOLT_FIELD(varnolt_record, field_count),
    VARNOLT_FIELD(varnolt_record, input_start), VARNOLT_FIELD(varnolt_record, type),
    VARNOLT_FIELD(varnolt_record, only_since_2023),
    VARNOLT_SIZE(varnolt_column_options), VARNOLT_FIELD(varnolt_column_options, column),
    VARNOLT_FIELD(varnolt_column_options, name), VARNOLT_FIELD(varnolt_column_options, header),
    VARNOLT_FIELD(varnolt_column_options, delimiter), VARNOLT_FIELD(varnolt_column_options, file_name),
    VARNOLT_FIELD(varnolt_column_options, type),
    VARNOLT_SIZE(varnolt_business_reading), VARNOLT_FIELD(varnolt_business_reading, valid),
    VARNOLT_FIELD(varnolt_business_reading, reason), VARNOLT_FIELD(varnolt_business_reading, position),
    VARNOLT_FIELD(varnolt_business_reading, only_since_2023), VARNOLT_FIELD(varnolt_business_reading, number),
    VARNOLT_SIZE(varnolt_business_generation), VARNOLT_FIELD(varnolt_business_generation, unique),
    VARNOLT_FIELD(varnolt_business_generation, old_rule_too), VARNOLT_FIELD(varnolt_business_generation, seed),
    VARNOLT_SIZE(varnolt_identity), VARNOLT_FIELD(varnolt_identity, type), VARNOLT_FIELD(varnolt_identity, check),
    VARNOLT_FIELD(varnolt_identity, expected_check), VARNOLT_FIELD(varnolt_identity, only_since_2023),
    VARNOLT_FIELD(varnolt_identity, leading_zero_lost),
    VARNOLT_SIZE(varnolt_identification), VARNOLT_FIELD(varnolt_identification, count),
    VARNOLT_FIELD(varnolt_identification, types),
    VARNOLT_SIZE(varnolt_found), VARNOLT_FIELD(varnolt_found, offset), VARNOLT_FIELD(varnolt_found, length),
    VARNOLT_FIELD(varnolt_found, valid), VARNOLT_FIELD(varnolt_found, kind),
    {"number.size", VARNOLT_NUMBER_SIZE},
    {"business.size", VARNOLT_BUSINESS_NUMBER_SIZE},
    {"identities.max", VARNOLT_MAX_IDENTITIES},
    {"flag.valid_only", VARNOLT_VALID_ONLY},
    {"flag.keep_region", VARNOLT_KEEP_REGION},
    {"flag.reverse", VARNOLT_REVERSE},
    {"type.last", VARNOLT_TYPE_MAINLAND_IDENTITY_CARD},
    {"business_reason.last", VARNOLT_BUSINESS_REASON_WRONG_CHECK_SUM},
    {"check.no_check_digit", VARNOLT_CHECK_NO_CHECK_DIGIT},
    {"check.passes", VARNOLT_CHECK_PASSES},
    {"check.fails", VARNOLT_CHECK_FAILS},
    {"check_type.id", VARNOLT_CHECK_TYPE_ID},
    {"check_type.ubn", VARNOLT_CHECK_TYPE_BUSINESS},
    {"check_type.auto", VARNOLT_CHECK_TYPE_AUTO},
    {"format.type", VARNOLT_FORMAT_TYPE},
    {"line.kept", VARNOLT_LINE_KEPT_LENGTH},
    {"status.bad_option", VARNOLT_BAD_OPTION},
    {"status.utf16_text", VARNOLT_UTF16_TEXT},
    {"status.not_enough_numbers", VARNOLT_NOT_ENOUGH_NUMBERS},
    {"status.no_such_column", VARNOLT_NO_SUCH_COLUMN},
    {"status.ambiguous_column", VARNOLT_AMBIGUOUS_COLUMN},
    {"status.header_too_long", VARNOLT_HEADER_TOO_LONG},
    {"status.bad_key", VARNOLT_BAD_KEY},
    {"reason.empty", VARNOLT_REASON_EMPTY},
    {"reason.last", VARNOLT_REASON_UNKNOWN_TYPE},
};

// Room for every line at its longest: the name, a blank, twenty digits and
// a newline; and the closing NUL.
constexpr std::size_t LayoutRoom()
{
    std::size_t room = 1;
    for (const Entry& entry : Layout)
        room += std::string_view(entry.Name).size() + 22;
    return room;
}

char LayoutText[LayoutRoom()];

void Append(char*& at, const char* text)
{
    while (*text != '\0')
        *at++ = *text++;
}

void AppendNumber(char*& at, std::size_t value)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0)
        *at++ = digits[--count];
}

std::string Shown; // scratch, kept to reuse its memory

} // namespace

extern "C" {

// The layout, as lines of "name value", and the statuses the JavaScript
// side tells apart.
const char* varnolt_web_layout(void)
{
    if (LayoutText[0] == '\0') {
        char* at = LayoutText;
        for (const Entry& entry : Layout) {
            Append(at, entry.Name);
            *at++ = ' ';
            AppendNumber(at, entry.Value);
            *at++ = '\n';
        }
        *at = '\0';
    }
    return LayoutText;
}

// A text made safe to show as the companion shows it, such as a file's
// name in a report: valid until the next call.
const char* varnolt_web_printable(const char* text, size_t length)
{
    try {
        Shown.clear();
        idcard::AppendPrintable(Shown, std::string_view(text == nullptr ? "" : text, length));
        return Shown.c_str();
    } catch (...) {
        return nullptr;
    }
}

// Bytes handed out by malloc and not yet freed.
size_t varnolt_web_heap_in_use(void)
{
    return mallinfo().uordblks;
}

} // extern "C"
