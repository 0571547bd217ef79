#pragma once

#include "cli/CommandTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace idcard::cli {

// Turns the bytes of one input, chunk by chunk, into UTF-8, whatever it
// was saved in: UTF-8 is handed on as it is; UTF-16 of either byte order,
// told by its byte-order mark, and Big5, when chosen, are converted. A
// character cut by a chunk boundary is kept until the next chunk; what
// cannot be converted becomes U+FFFD, one character, so that every line
// keeps its length in characters and its verdict.
class TextDecoder {
public:
    explicit TextDecoder(InputEncoding chosen) : reading_(chosen == InputEncoding::Big5 ? Reading::Big5 : Reading::Utf8) {}

    // Whether the bytes at the start of an input may be the beginning of a
    // byte-order mark that more bytes would complete.
    static bool MayBeCutMark(std::string_view start);

    // Skips the byte-order mark at the start of the input, if any; a mark
    // decides the reading, whatever was chosen. Returns the bytes after it.
    std::string_view TakeMark(std::string_view start);

    // The UTF-8 text of the next bytes; valid until the next call.
    std::string_view Decode(std::string_view bytes);

    // The end of a character the input ended inside of.
    std::string_view Finish();

    // Whether the input is read as UTF-8, and so may hold bytes that are not.
    bool ReadsUtf8() const { return reading_ == Reading::Utf8; }

private:
    enum class Reading { Utf8, Utf16LittleEndian, Utf16BigEndian, Big5 };

    void DecodeUtf16(std::string_view bytes);
    void DecodeBig5(std::string_view bytes);
    void Utf16Unit(std::uint16_t unit);
    char32_t Big5Character(unsigned char lead, unsigned char trail);
    void Append(char32_t c);

    Reading reading_;
    std::string text_;
    int pendingByte_ = -1;            // the first byte of a UTF-16 unit, or a Big5 lead byte
    std::uint16_t pendingSurrogate_ = 0; // the first half of a UTF-16 pair
    std::unique_ptr<char32_t[]> big5Characters_; // those converted so far, 0 for not yet
};

} // namespace idcard::cli
