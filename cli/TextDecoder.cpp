#include "cli/TextDecoder.h"

#include "cli/Platform.h"

#include <algorithm>
#include <array>

namespace idcard::cli {
namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";
constexpr std::array<std::string_view, 3> Marks{Utf8Mark, Utf16LittleEndianMark, Utf16BigEndianMark};

constexpr char32_t Replacement = 0xFFFD;

bool IsBig5Lead(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

bool IsBig5Trail(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

// Where the pair of a lead and a trail byte stands among all pairs.
std::size_t Big5Index(unsigned char lead, unsigned char trail)
{
    return static_cast<std::size_t>(lead - 0x81) * 256 + trail;
}

constexpr std::size_t Big5PairCount = (0xFE - 0x81 + 1) * 256;

// A run of Big5 pairs that stands for a run of consecutive characters.
struct Big5Run {
    unsigned char Lead;
    unsigned char FirstTrail;
    unsigned char LastTrail;
    char32_t First;
};

// The only Big5 characters that can be part of a number. The small letters
// run over into the next lead byte.
constexpr Big5Run Big5NumberCharacters[] = {
    {0xA1, 0x40, 0x40, 0x3000}, // the ideographic space
    {0xA2, 0xAF, 0xB8, 0xFF10}, // ０ to ９
    {0xA2, 0xCF, 0xE8, 0xFF21}, // Ａ to Ｚ
    {0xA2, 0xE9, 0xFE, 0xFF41}, // ａ to ｖ
    {0xA3, 0x40, 0x43, 0xFF57}, // ｗ to ｚ
};

// Whether a character converted by the system could be mistaken for part
// of a number, which only the table above may give, or, being ASCII, for
// the end of a line or a field.
bool CouldBeMistaken(char32_t c)
{
    return c < 0x80 || c == 0x3000 || c == 0xA0 || (c >= 0xFF10 && c <= 0xFF5A);
}

// The character of a Big5 pair that a number may hold, or 0.
char32_t Big5NumberCharacter(unsigned char lead, unsigned char trail)
{
    for (const Big5Run& run : Big5NumberCharacters) {
        if (lead == run.Lead && trail >= run.FirstTrail && trail <= run.LastTrail)
            return run.First + (trail - run.FirstTrail);
    }
    return 0;
}

} // namespace

bool TextDecoder::MayBeCutMark(std::string_view start)
{
    return std::ranges::any_of(Marks, [start](std::string_view mark) {
        return start.size() < mark.size() && mark.starts_with(start);
    });
}

std::string_view TextDecoder::TakeMark(std::string_view start)
{
    if (start.starts_with(Utf8Mark)) {
        reading_ = Reading::Utf8;
        start.remove_prefix(Utf8Mark.size());
    } else if (start.starts_with(Utf16LittleEndianMark)) {
        reading_ = Reading::Utf16LittleEndian;
        start.remove_prefix(Utf16LittleEndianMark.size());
    } else if (start.starts_with(Utf16BigEndianMark)) {
        reading_ = Reading::Utf16BigEndian;
        start.remove_prefix(Utf16BigEndianMark.size());
    }
    return start;
}

std::string_view TextDecoder::Decode(std::string_view bytes)
{
    text_.clear();
    switch (reading_) {
    case Reading::Utf8: return bytes;
    case Reading::Utf16LittleEndian:
    case Reading::Utf16BigEndian: DecodeUtf16(bytes); break;
    case Reading::Big5: DecodeBig5(bytes); break;
    }
    return text_;
}

std::string_view TextDecoder::Finish()
{
    text_.clear();
    if (pendingByte_ >= 0 || pendingSurrogate_ != 0)
        Append(Replacement);
    pendingByte_ = -1;
    pendingSurrogate_ = 0;
    return text_;
}

void TextDecoder::DecodeUtf16(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (pendingByte_ < 0) {
            pendingByte_ = byte;
            continue;
        }
        const auto first = static_cast<unsigned>(pendingByte_);
        pendingByte_ = -1;
        Utf16Unit(static_cast<std::uint16_t>(reading_ == Reading::Utf16LittleEndian ? (byte << 8) | first
                                                                                     : (first << 8) | byte));
    }
}

// A lone half of a surrogate pair stands for no character.
void TextDecoder::Utf16Unit(std::uint16_t unit)
{
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (pendingSurrogate_ != 0) {
        const std::uint16_t first = pendingSurrogate_;
        pendingSurrogate_ = 0;
        if (low)
            return Append(0x10000 + ((char32_t{first} - 0xD800) << 10) + (unit - 0xDC00u));
        Append(Replacement);
    }
    if (high)
        pendingSurrogate_ = unit;
    else
        Append(low ? Replacement : unit);
}

void TextDecoder::DecodeBig5(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (pendingByte_ >= 0) {
            const auto lead = static_cast<unsigned char>(pendingByte_);
            pendingByte_ = -1;
            if (IsBig5Trail(byte)) {
                Append(Big5Character(lead, byte));
                continue;
            }
            // A lead byte without its trail stands for nothing; the byte
            // after it is read afresh.
            Append(Replacement);
        }
        if (byte < 0x80)
            text_ += c;
        else if (IsBig5Lead(byte))
            pendingByte_ = byte;
        else
            Append(Replacement);
    }
}

// The characters of a number come from the table, so that every system
// gives them the same verdict; any other is only shown, as the system
// converts it. Each pair is converted once per input.
char32_t TextDecoder::Big5Character(unsigned char lead, unsigned char trail)
{
    if (const char32_t c = Big5NumberCharacter(lead, trail))
        return c;
    if (!big5Characters_)
        big5Characters_ = std::make_unique<char32_t[]>(Big5PairCount);
    char32_t& known = big5Characters_[Big5Index(lead, trail)];
    if (known == 0) {
        known = ConvertBig5Character(lead, trail);
        if (known == 0 || CouldBeMistaken(known))
            known = Replacement;
    }
    return known;
}

void TextDecoder::Append(char32_t c)
{
    if (c < 0x80) {
        text_ += static_cast<char>(c);
    } else if (c < 0x800) {
        text_ += static_cast<char>(0xC0 | (c >> 6));
        text_ += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text_ += static_cast<char>(0xE0 | (c >> 12));
        text_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text_ += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text_ += static_cast<char>(0xF0 | (c >> 18));
        text_ += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text_ += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace idcard::cli
