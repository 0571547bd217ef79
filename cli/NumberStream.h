#pragma once

#include "cli/CommandTypes.h"
#include "cli/TextDecoder.h"
#include "core/NumberFinder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace idcard::cli {

// Where a found number stands in an input: its line from 1 and its column
// from 1, counted in characters.
struct NumberPlace {
    std::uint64_t Line = 1;
    std::uint64_t Column = 1;
};

// Finds the numbers of one input, fed chunk by chunk in its own encoding
// (UTF-8, UTF-16 told by a byte-order mark, or Big5 when chosen), and
// hands back every byte it was fed: the bytes between numbers exactly as
// they came, each number either as it came or replaced by what onNumber
// returns, written in the input's encoding. So an output made from it
// differs from the input in its numbers alone, whatever else the input
// holds, broken bytes included.
//
// Memory stays small however long a line is: only the tail of a chunk
// that the next one may still make part of a number is held back.
class NumberStream {
public:
    // The replacement of a number (UTF-8, made of the characters a number
    // or its mask is written in), or nothing to keep it as it is.
    using OnNumber = std::function<std::optional<std::string>(std::string_view number, const FoundNumber& found,
                                                              const NumberPlace& place)>;
    using OnBytes = std::function<void(std::string_view bytes)>;

    // countPlaces: work out each number's place, which only a report needs.
    NumberStream(InputEncoding chosen, bool countPlaces, OnNumber onNumber, OnBytes onBytes);

    void Feed(std::string_view bytes);
    void Finish();

private:
    // One character of the decoded text and the input's bytes it came from.
    struct Origin {
        std::size_t TextOffset;
        std::size_t ByteOffset;
        std::size_t ByteLength;
    };

    void Start(std::string_view& bytes);
    void DecodeUnits(std::string_view bytes, bool finish);
    void Process(bool finish);
    void Emit(std::size_t end);
    void EmitReplacement(std::string_view replacement);
    std::size_t OriginIndex(std::size_t textOffset) const;
    void CountPlaces(std::size_t offset);

    enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Big5 };

    InputEncoding chosen_;
    bool countPlaces_;
    OnNumber onNumber_;
    OnBytes onBytes_;
    std::optional<Encoding> encoding_; // known once the start is read
    std::string start_;                // the first bytes, while they may be a cut byte-order mark
    TextDecoder decoder_;

    std::string text_;            // decoded and not yet handed back
    std::string bytes_;           // their bytes as fed, for UTF-16 and Big5
    std::vector<Origin> origins_; // one for each character of text_, for UTF-16 and Big5
    std::string unit_;            // a character's bytes that a chunk cut

    std::size_t emitted_ = 0;     // text_ handed back so far, in this round
    NumberPlace place_;           // of the character at counted_
    std::size_t counted_ = 0;
    std::string output_;
};

} // namespace idcard::cli
