#pragma once

#include "cli/CommandTypes.h"
#include "cli/TextDecoder.h"
#include "core/CsvReader.h"
#include "core/NumberFinder.h"

#include <cstddef>
#include <cstdint>
#include <deque>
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

// The one column of a delimited file to look for numbers in.
struct ColumnSearch {
    char Delimiter = ',';
    std::size_t Column = 0; // from 0, unless ColumnOf chooses it
    bool Header = false;    // the first row that is not blank names the columns and is left as it is
    // When set, the header chooses the column: this returns it, or nothing
    // to stop reading the input, having said why. The header is null when
    // it is longer than a kept row may be; readsUtf8 tells whether the
    // input is read as UTF-8, and so may hold bytes that are not.
    std::function<std::optional<std::size_t>(const CsvFields* header, bool readsUtf8)> ColumnOf;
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
    // Appends the replacement of a number to replacement (UTF-8, made of
    // the characters a number or its mask is written in) and returns true,
    // or returns false, having appended nothing, to keep it as it is. An
    // appended replacement may go straight into the output, so that
    // changing a number builds no string of its own.
    using OnNumber = std::function<bool(std::string_view number, const FoundNumber& found, const NumberPlace& place,
                                        std::string& replacement)>;
    using OnBytes = std::function<void(std::string_view bytes)>;

    // countPlaces: work out each number's place, which only a report needs.
    NumberStream(InputEncoding chosen, bool countPlaces, OnNumber onNumber, OnBytes onBytes);

    // Looks in one column of a delimited file alone, read as check reads
    // it, instead of the whole text; everything else is handed back as it
    // came. Called before the first Feed.
    void SearchColumn(ColumnSearch search);

    void Feed(std::string_view bytes);
    void Finish();

    // Whether the input is no longer read, because its header chose no
    // column: nothing of it is handed back, and the rest is ignored.
    bool Stopped() const { return stopped_; }

private:
    // One character of the decoded text and the input's bytes it came from.
    struct Origin {
        std::size_t TextOffset;
        std::size_t ByteOffset;
        std::size_t ByteLength;
    };

    void Start(std::string_view& bytes);
    void DecodeUnits(std::string_view bytes, bool finish);
    void ReadRows(std::size_t from);
    void TakeRow(const CsvRow& row);
    void TakeHeader(const CsvFields* header);
    void Process(bool finish);
    std::size_t StartOfHeldRun(std::size_t limit) const;
    void Search(std::string_view text, std::size_t begin, std::size_t end, std::size_t cut);
    void SearchSpan(std::string_view text, const CsvSpan& span, std::size_t cut);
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
    std::string replacement_; // for an input not in UTF-8, before it is written in the input's encoding

    // With a column to look in:
    std::optional<ColumnSearch> column_;
    std::optional<CsvReader> rows_; // fed text_ as it comes
    bool headerPending_ = false;    // the header row is still to come
    bool stopped_ = false;
    std::deque<CsvSpan> spans_;     // the chosen fields of rows read, until handed back
    std::uint64_t base_ = 0;        // where text_ begins in the whole text, as the rows' reader counts
};

} // namespace idcard::cli
