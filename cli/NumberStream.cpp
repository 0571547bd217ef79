#include "cli/NumberStream.h"

#include "core/Exceptions.h"
#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace idcard::cli {
namespace {

// A run of more word characters than a number has can hold no number, so
// holding back this many of a run that a chunk ends in is always enough.
constexpr std::size_t HeldRunLength = IdNumberLength + 1;

bool IsHighSurrogate(std::uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The Big5 pairs of the characters a number or its mask is written in,
// found by asking the decoder itself, so that writing a character back
// gives the very bytes that reading gives it from.
const std::map<char32_t, std::string>& Big5Pairs()
{
    static const std::map<char32_t, std::string> pairs = [] {
        std::map<char32_t, std::string> found;
        TextDecoder decoder(InputEncoding::Big5);
        for (int lead = 0xA1; lead <= 0xA3; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
                std::string text(decoder.Decode(pair));
                text += decoder.Finish();
                const Utf8Character character = DecodeFirstCharacter(text);
                if (text.size() != character.Length)
                    continue;
                const char folded = FoldedCharacter(character.CodePoint);
                if (character.CodePoint == 0xFF0A || (character.CodePoint >= 0xFF00 && IsWordCharacter(folded)))
                    found.emplace(character.CodePoint, pair);
            }
        }
        return found;
    }();
    return pairs;
}

// Where the character that ends just before end starts, or end when the
// bytes there are no well-formed character.
std::size_t StartOfCharacterBefore(std::string_view text, std::size_t end)
{
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && IsContinuationByte(static_cast<unsigned char>(text[start])))
        --start;
    const Utf8Character character = DecodeFirstCharacter(text.substr(start, end - start));
    return character.CodePoint != Utf8Character::NotACharacter && character.Length == end - start ? start : end;
}

} // namespace

NumberStream::NumberStream(InputEncoding chosen, bool countPlaces, OnNumber onNumber, OnBytes onBytes)
    : chosen_(chosen), countPlaces_(countPlaces), onNumber_(std::move(onNumber)), onBytes_(std::move(onBytes)), decoder_(chosen)
{
}

void NumberStream::SearchColumn(ColumnSearch search)
{
    rows_.emplace(search.Delimiter);
    headerPending_ = search.Header;
    rows_->ChooseColumn(headerPending_ ? CsvReader::NoColumn : search.Column);
    rows_->KeepFields(headerPending_ && search.ColumnOf);
    column_ = std::move(search);
}

void NumberStream::Feed(std::string_view bytes)
{
    if (stopped_)
        return;
    if (!encoding_) {
        start_.append(bytes);
        if (TextDecoder::MayBeCutMark(start_))
            return;
        std::string_view rest = start_;
        Start(rest);
        bytes = rest;
    }
    const std::size_t decoded = text_.size();
    if (*encoding_ == Encoding::Utf8)
        text_.append(bytes);
    else
        DecodeUnits(bytes, false);
    ReadRows(decoded);
    Process(false);
}

void NumberStream::Finish()
{
    if (!encoding_) {
        std::string_view rest = start_;
        Start(rest);
        Feed(rest);
    }
    if (stopped_)
        return;
    const std::size_t decoded = text_.size();
    if (*encoding_ != Encoding::Utf8)
        DecodeUnits({}, true);
    ReadRows(decoded);
    if (rows_)
        rows_->Finish([this](const CsvRow& row) { TakeRow(row); });
    Process(true);
}

// The rows' reader reads the decoded text, as check's does, so that a
// delimiter, a quote or a line break is one character in any encoding.
void NumberStream::ReadRows(std::size_t from)
{
    if (!rows_)
        return;
    rows_->Feed(std::string_view(text_).substr(from), [this](const CsvRow& row) { TakeRow(row); });
    // A header without end is refused as soon as it is too long, not
    // held to the end of the input.
    if (headerPending_ && column_->ColumnOf && rows_->RowTooLongSoFar())
        TakeHeader(nullptr);
}

void NumberStream::TakeRow(const CsvRow& row)
{
    if (stopped_)
        return;
    if (headerPending_) {
        if (!row.Blank)
            TakeHeader(row.TooLong ? nullptr : row.Fields);
        return;
    }
    if (row.ChosenBytes.End > row.ChosenBytes.Begin)
        spans_.push_back(row.ChosenBytes);
}

void NumberStream::TakeHeader(const CsvFields* header)
{
    headerPending_ = false;
    if (!column_->ColumnOf) {
        rows_->ChooseColumn(column_->Column);
        return;
    }
    rows_->KeepFields(false);
    const std::optional<std::size_t> chosen = column_->ColumnOf(header, *encoding_ == Encoding::Utf8);
    if (!chosen || header == nullptr) {
        stopped_ = true;
        return;
    }
    rows_->ChooseColumn(*chosen);
}

// A byte-order mark decides the encoding, as it does for check, and is
// handed back as it came.
void NumberStream::Start(std::string_view& bytes)
{
    const std::string_view rest = decoder_.TakeMark(bytes);
    const std::string_view mark = bytes.substr(0, bytes.size() - rest.size());
    if (mark == "\xFF\xFE")
        encoding_ = Encoding::Utf16LittleEndian;
    else if (mark == "\xFE\xFF")
        encoding_ = Encoding::Utf16BigEndian;
    else if (!mark.empty() || chosen_ == InputEncoding::Utf8)
        encoding_ = Encoding::Utf8;
    else
        encoding_ = Encoding::Big5;
    onBytes_(mark);
    bytes = rest;
}

// Cuts the bytes into the units that each stand for one character, and
// has the decoder read each unit on its own, so that every character of
// the text knows its bytes.
void NumberStream::DecodeUnits(std::string_view bytes, bool finish)
{
    std::string pending = std::move(unit_);
    pending.append(bytes);
    unit_.clear();
    std::string_view rest = pending;
    while (!rest.empty()) {
        std::size_t length = 1;
        bool complete = true;
        if (*encoding_ == Encoding::Big5) {
            const auto lead = static_cast<unsigned char>(rest[0]);
            if (lead >= 0x81 && lead <= 0xFE) {
                if (rest.size() < 2) {
                    complete = false;
                } else {
                    const auto trail = static_cast<unsigned char>(rest[1]);
                    if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))
                        length = 2;
                }
            }
        } else {
            const bool little = *encoding_ == Encoding::Utf16LittleEndian;
            const auto unitAt = [&rest, little](std::size_t at) {
                const auto first = static_cast<unsigned char>(rest[at]);
                const auto second = static_cast<unsigned char>(rest[at + 1]);
                return static_cast<std::uint16_t>(little ? (second << 8) | first : (first << 8) | second);
            };
            if (rest.size() < 2) {
                complete = false;
            } else {
                length = 2;
                if (IsHighSurrogate(unitAt(0))) {
                    if (rest.size() < 4)
                        complete = false;
                    else if (IsLowSurrogate(unitAt(2)))
                        length = 4;
                }
            }
        }
        if (!complete && !finish) {
            unit_.assign(rest);
            return;
        }
        if (!complete)
            length = rest.size();
        const std::string_view unit = rest.substr(0, length);
        origins_.push_back({text_.size(), bytes_.size(), length});
        text_.append(decoder_.Decode(unit));
        text_.append(decoder_.Finish());
        bytes_.append(unit);
        rest.remove_prefix(length);
    }
}

void NumberStream::Process(bool finish)
{
    if (stopped_) {
        text_.clear();
        bytes_.clear();
        origins_.clear();
        return;
    }
    // A header that chooses the column is held until it has: should it
    // choose none, nothing of the input is handed back.
    if (headerPending_ && column_->ColumnOf && !finish)
        return;
    std::size_t limit = text_.size();
    // A character the chunk ends inside waits for its last bytes.
    if (!finish && *encoding_ == Encoding::Utf8 && EndsInsideCharacter(text_)) {
        while (IsContinuationByte(static_cast<unsigned char>(text_[limit - 1])))
            --limit;
        --limit;
    }
    const std::string_view text(text_.data(), limit);
    emitted_ = 0;
    std::size_t cut = limit;
    if (!rows_) {
        if (!finish)
            cut = StartOfHeldRun(limit);
        Search(text, 0, limit, cut);
    } else {
        // Only the field being read when the chunk ends may go on in the
        // next; the rows before it have ended.
        const std::optional<CsvSpan> current = rows_->ChosenBytesSoFar();
        if (!finish && current && current->End == base_ + text_.size()) {
            const std::uint64_t begin = std::max(current->Begin, base_) - base_;
            cut = std::max(StartOfHeldRun(limit), std::min<std::size_t>(static_cast<std::size_t>(begin), limit));
        }
        for (const CsvSpan& span : spans_)
            SearchSpan(text, span, cut);
        if (current)
            SearchSpan(text, *current, cut);
    }
    Emit(cut);
    if (countPlaces_)
        CountPlaces(cut);
    counted_ = 0;

    if (*encoding_ != Encoding::Utf8) {
        const std::size_t kept = OriginIndex(cut);
        const std::size_t byteCut = kept < origins_.size() ? origins_[kept].ByteOffset : bytes_.size();
        origins_.erase(origins_.begin(), origins_.begin() + static_cast<std::ptrdiff_t>(kept));
        for (Origin& origin : origins_) {
            origin.TextOffset -= cut;
            origin.ByteOffset -= byteCut;
        }
        bytes_.erase(0, byteCut);
    }
    text_.erase(0, cut);
    base_ += cut;
    while (!spans_.empty() && spans_.front().End <= base_)
        spans_.pop_front();
    if (!output_.empty())
        onBytes_(output_);
    output_.clear();
}

// Where a run of letters and digits that the text ends in starts: the
// next chunk may lengthen it, so it waits. Of a longer run than a number
// takes, one character more than a number is enough to wait.
std::size_t NumberStream::StartOfHeldRun(std::size_t limit) const
{
    std::size_t cut = limit;
    for (std::size_t held = 0; cut > 0 && held < HeldRunLength; ++held) {
        const std::size_t start = StartOfCharacterBefore(text_, cut);
        if (start == cut || !IsWordCharacter(FoldedCharacter(DecodeFirstCharacter(text_.substr(start)).CodePoint)))
            break;
        cut = start;
    }
    return cut;
}

// Hands each number of the text between begin and end that ends by cut to
// onNumber, and writes its replacement in its place. The text around it
// is left for Emit.
void NumberStream::Search(std::string_view text, std::size_t begin, std::size_t end, std::size_t cut)
{
    NumberScanner scanner(text.substr(begin, end - begin));
    FoundNumber found;
    while (scanner.Next(found)) {
        found.Offset += begin;
        if (found.Offset + found.Length > cut)
            break;
        if (countPlaces_)
            CountPlaces(found.Offset);
        // Bytes before the number are handed back first, so that a
        // replacement in UTF-8 may be appended to them as it is made.
        Emit(found.Offset);
        if (*encoding_ == Encoding::Utf8) {
            if (!onNumber_(found.In(text), found, place_, output_))
                continue;
        } else {
            replacement_.clear();
            if (!onNumber_(found.In(text), found, place_, replacement_))
                continue;
            EmitReplacement(replacement_);
        }
        emitted_ = found.Offset + found.Length;
    }
}

// A field is searched as a text of its own, so that its ends are the ends
// of a word whatever the delimiter; what of it was handed back before is
// not searched again.
void NumberStream::SearchSpan(std::string_view text, const CsvSpan& span, std::size_t cut)
{
    const auto local = [this, &text](std::uint64_t at) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(std::max(at, base_) - base_, text.size()));
    };
    const std::size_t begin = local(span.Begin);
    const std::size_t end = local(span.End);
    if (begin < end)
        Search(text, begin, end, cut);
}

// Hands back the input's own bytes of the text from where the last
// handing back stopped to end.
void NumberStream::Emit(std::size_t end)
{
    if (end <= emitted_)
        return;
    if (*encoding_ == Encoding::Utf8) {
        output_.append(text_, emitted_, end - emitted_);
    } else {
        const std::size_t first = OriginIndex(emitted_);
        const std::size_t last = OriginIndex(end);
        const std::size_t from = origins_[first].ByteOffset;
        const std::size_t to = last < origins_.size() ? origins_[last].ByteOffset : bytes_.size();
        output_.append(bytes_, from, to - from);
    }
    emitted_ = end;
}

// Writes a replacement in the input's encoding. It holds only letters,
// digits and marks, ASCII or full-width, which UTF-16 and Big5 both have.
void NumberStream::EmitReplacement(std::string_view replacement)
{
    if (*encoding_ == Encoding::Utf8) {
        output_.append(replacement);
        return;
    }
    while (!replacement.empty()) {
        const Utf8Character character = DecodeFirstCharacter(replacement);
        replacement.remove_prefix(character.Length);
        const char32_t c = character.CodePoint;
        if (*encoding_ == Encoding::Big5) {
            if (c < 0x80) {
                output_ += static_cast<char>(c);
                continue;
            }
            const auto pair = Big5Pairs().find(c);
            if (pair == Big5Pairs().end())
                throw Exception("a replacement holds a character Big5 cannot write");
            output_ += pair->second;
            continue;
        }
        const auto high = static_cast<char>(c >> 8);
        const auto low = static_cast<char>(c & 0xFF);
        if (*encoding_ == Encoding::Utf16LittleEndian) {
            output_ += low;
            output_ += high;
        } else {
            output_ += high;
            output_ += low;
        }
    }
}

std::size_t NumberStream::OriginIndex(std::size_t textOffset) const
{
    const auto at = std::lower_bound(origins_.begin(), origins_.end(), textOffset,
                                     [](const Origin& origin, std::size_t offset) { return origin.TextOffset < offset; });
    return static_cast<std::size_t>(at - origins_.begin());
}

// Moves the place on to the character at offset, counting as the finder
// counts: every byte that starts no well-formed character is one.
void NumberStream::CountPlaces(std::size_t offset)
{
    std::string_view text = std::string_view(text_).substr(counted_, offset - counted_);
    counted_ = offset;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        for (std::string_view rest = line; !rest.empty(); ++place_.Column)
            rest.remove_prefix(DecodeFirstCharacter(rest).Length);
        if (newline == std::string_view::npos)
            break;
        ++place_.Line;
        place_.Column = 1;
        text.remove_prefix(newline + 1);
    }
}

} // namespace idcard::cli
