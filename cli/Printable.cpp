#include "cli/Printable.h"

namespace idcard::cli {
namespace {

constexpr std::size_t MaxPrintableGrowth = 4; // "\xHH" for one byte

// Writes the printable form at out, which has room for
// MaxPrintableGrowth * text.size() characters; returns the end.
char* WritePrintable(char* out, std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            *out++ = '\\';
            *out++ = '\\';
        } else if (byte >= 0x20 && byte < 0x7F) {
            *out++ = c;
        } else {
            *out++ = '\\';
            *out++ = 'x';
            *out++ = hex[byte >> 4];
            *out++ = hex[byte & 0xF];
        }
    }
    return out;
}

} // namespace

void AppendPrintable(std::string& printable, std::string_view text)
{
    const std::size_t start = printable.size();
    printable.resize(start + text.size() * MaxPrintableGrowth);
    char* const end = WritePrintable(printable.data() + start, text);
    printable.resize(static_cast<std::size_t>(end - printable.data()));
}

std::string Printable(std::string_view text)
{
    std::string printable;
    AppendPrintable(printable, text);
    return printable;
}

std::string Quoted(std::string_view text)
{
    std::string quoted = "'";
    AppendPrintable(quoted, text);
    quoted += '\'';
    return quoted;
}

} // namespace idcard::cli
