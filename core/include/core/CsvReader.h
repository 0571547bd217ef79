#pragma once

#include "core/InputLine.h"
#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace idcard {

// The fields of a row, kept in one block of bytes, so that the memory a
// row takes grows with its length and not with its count of fields.
class CsvFields {
public:
    std::size_t Size() const { return ends_.size(); }

    std::string_view operator[](std::size_t i) const
    {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(start, ends_[i] - start);
    }

    void Add(std::string_view bytes) { bytes_ += bytes; }
    void EndField() { ends_.push_back(static_cast<std::uint32_t>(bytes_.size())); }
    void Clear()
    {
        bytes_.clear();
        ends_.clear();
    }

    bool operator==(const CsvFields&) const = default;

private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_; // where each field ends in bytes_
};

// Where a field's bytes lie in the text a reader was fed, in bytes from
// its first: from the field's first byte to the delimiter or line break
// after it, quotes and all, as the file holds it.
struct CsvSpan {
    std::uint64_t Begin = 0;
    std::uint64_t End = 0;
};

// One row of a delimited file, as the reader hands it over.
struct CsvRow {
    std::uint64_t LineNumber = 0; // the line of the file the row starts on
    std::uint64_t Record = 0;     // the row's place among all rows, blank ones counted, from 1
    std::size_t FieldCount = 0;
    bool Blank = false;           // an empty line, or one of blanks alone
    bool TooLong = false;         // fields were to be kept, but the row is longer than a kept one may be
    InputLine Chosen;             // the chosen field, trimmed; empty when the row has none
    CsvSpan ChosenBytes;          // where the chosen field lies, when the row has one
    const CsvFields* Fields = nullptr; // every field as read, when they are kept and the row is not too long
};

// Cuts a delimited text, fed chunk by chunk, into rows, as RFC 4180 reads
// a CSV file and spreadsheet programs write one: a field that starts with a
// quote runs to the next lone quote, and holds delimiters, line breaks and
// doubled quotes (one quote each); CRLF and a lone CR (as old Macintosh
// programs wrote) end a row as LF does, a CR at the end of one chunk and a
// LF at the start of the next being one line end. What breaks
// those rules is read as the spreadsheets read it, not refused: a quote
// inside an unquoted field, or after a closing one, is a character.
// Dropping a closing quote never joins the bytes around it into a
// character that the text does not hold: a stray continuation byte after
// it that would complete a broken sequence before it becomes U+FFFD.
//
// Of each row it keeps the chosen field as a line to check, in fixed
// memory; every field only when asked, for a row of up to KeptRowLength
// bytes, delimiters counted. A longer row is marked too long and none of
// its fields are handed over: a row cut short would pass for the whole.
class CsvReader {
public:
    static constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);
    static constexpr std::size_t KeptRowLength = 1024 * 1024;

    explicit CsvReader(char delimiter) : delimiter_(delimiter) {}

    // The field to check, from 0; NoColumn for none. Takes effect from the
    // next row on, so that a header row can choose it.
    void ChooseColumn(std::size_t column) { column_ = column; }
    void KeepFields(bool keep) { keepFields_ = keep; }

    // Calls onRow(const CsvRow&) for every row that ends in the text.
    template <typename OnRow>
    void Feed(std::string_view text, OnRow&& onRow)
    {
        FeedChunk(text, onRow);
        EndChunk();
    }

    // The last row, when the text does not end with a line break.
    template <typename OnRow>
    void Finish(OnRow&& onRow)
    {
        if (pendingCr_)
            EndLine(onRow, [this] { return fed_; });
        openQuoteLine_ = state_ == State::Quoted ? quoteLine_ : 0;
        if (rowStarted_)
            EndRow(onRow, [this] { return fed_; }, [this] { return fed_; });
    }

    // The line where a quote opened that the text never closed, or 0: the
    // rest of the text after it was read as one field.
    std::uint64_t OpenQuoteLine() const { return openQuoteLine_; }

    // Where the chosen field of the row being read lies so far, if the
    // row has reached it: up to the end of the text fed while the field
    // goes on, so that a caller can act on it before its row ends.
    std::optional<CsvSpan> ChosenBytesSoFar() const
    {
        if (column_ == NoColumn || field_ < column_)
            return std::nullopt;
        if (field_ > column_)
            return CsvSpan{chosenBegin_, chosenEnd_};
        return CsvSpan{chosenBegin_, pendingCr_ ? lineEnd_ : fed_};
    }

    // Whether the row being read is already longer than a kept one may be.
    bool RowTooLongSoFar() const { return keepFields_ && tooLong_; }

private:
    enum class State {
        Unquoted,   // in a field that does not start with a quote, or before any
        Quoted,     // inside quotes
        AfterQuote, // just after a quote inside quotes: a doubled one, or the end
    };

    // How much of the chosen field has come in the current row.
    enum class Chosen { Empty, OneRun, Pieces };

    template <typename OnRow>
    void FeedChunk(std::string_view text, OnRow&& onRow)
    {
        const char* next = text.data();
        const char* const end = next + text.size();
        // Where a byte of the chunk lies in all the text fed.
        const auto offsetOf = [fed = fed_, start = text.data()](const char* at) {
            return fed + static_cast<std::uint64_t>(at - start);
        };
        while (next != end) {
            if (pendingCr_) {
                if (*next == '\n')
                    ++next;
                EndLine(onRow, [&] { return offsetOf(next); });
                continue;
            }
            rowStarted_ = true;
            if (state_ == State::Quoted) {
                const char* const runEnd = FindQuotedRunEnd(next, end);
                AddContent(Between(next, runEnd));
                KeepQuotedTail(Between(next, runEnd));
                next = runEnd;
                if (next != end) {
                    state_ = State::AfterQuote;
                    ++next;
                }
                continue;
            }
            if (state_ == State::AfterQuote) {
                state_ = State::Unquoted;
                if (*next == '"') {
                    state_ = State::Quoted;
                    AddContent("\"");
                    quotedTailSize_ = 0;
                    quotedCr_ = false;
                    ++next;
                    continue;
                }
                if (IsContinuationByte(static_cast<unsigned char>(*next)) && QuotedTextEndsInsideCharacter()) {
                    AddContent("\uFFFD");
                    ++next;
                    continue;
                }
            }
            const char* const runEnd = FindUnquotedRunEnd(next, end);
            AddContent(Between(next, runEnd));
            next = runEnd;
            if (next == end)
                break;
            const char c = *next++;
            if (c == delimiter_) {
                EndField([&] { return offsetOf(next) - 1; });
            } else if (c == '\n') {
                NoteLineEnd(offsetOf(next) - 1);
                EndLine(onRow, [&] { return offsetOf(next); });
            } else if (c == '\r') {
                NoteLineEnd(offsetOf(next) - 1);
                pendingCr_ = true;
            } else if (fieldStarted_) {
                AddContent("\"");
            } else {
                state_ = State::Quoted;
                fieldStarted_ = true;
                quotedCr_ = false;
                quoteLine_ = lines_ + 1;
                quotedTailSize_ = 0;
            }
        }
        fed_ += text.size();
    }

    // The web build's standard library has no string_view from two pointers.
    static std::string_view Between(const char* begin, const char* end)
    {
        return {begin, static_cast<std::size_t>(end - begin)};
    }

    // The delimiter is copied for the search: the bytes read through a
    // char pointer could be the member's own, and it would be read again
    // for every byte.
    const char* FindUnquotedRunEnd(const char* next, const char* end) const
    {
        const char delimiter = delimiter_;
        while (next != end && *next != delimiter && *next != '\n' && *next != '\r' && *next != '"')
            ++next;
        return next;
    }

    // Line breaks inside quotes are the field's own, but still lines of
    // the file, a CR and the LF after it one line end. Quoted text rarely
    // holds one, so the closing quote is searched for first, many bytes at
    // a time, and line ends are counted only from the first line break.
    const char* FindQuotedRunEnd(const char* next, const char* end)
    {
        const void* quote = std::memchr(next, '"', static_cast<std::size_t>(end - next));
        const char* const runEnd = quote != nullptr ? static_cast<const char*>(quote) : end;
        const char* c = next;
        while (c != runEnd && static_cast<unsigned char>(*c) > '\r')
            ++c; // past bytes that cannot be a line break
        if (c != next)
            quotedCr_ = false;
        for (; c != runEnd; ++c) {
            lines_ += *c == '\r' || (*c == '\n' && !quotedCr_);
            quotedCr_ = *c == '\r';
        }
        return runEnd;
    }

    // The last bytes inside quotes, enough to tell whether the quoted text
    // ends inside a character. Nearly every run ends in ASCII, which ends
    // no character.
    void KeepQuotedTail(std::string_view run)
    {
        if (run.empty())
            return;
        if (static_cast<unsigned char>(run.back()) < 0x80) {
            quotedTailSize_ = 0;
            return;
        }
        for (const char c : run.substr(run.size() - std::min<std::size_t>(run.size(), quotedTail_.size()))) {
            if (quotedTailSize_ == quotedTail_.size()) {
                std::copy(quotedTail_.begin() + 1, quotedTail_.end(), quotedTail_.begin());
                --quotedTailSize_;
            }
            quotedTail_[quotedTailSize_++] = c;
        }
    }

    bool QuotedTextEndsInsideCharacter() const
    {
        return EndsInsideCharacter({quotedTail_.data(), quotedTailSize_});
    }

    void AddContent(std::string_view bytes)
    {
        if (bytes.empty())
            return;
        fieldStarted_ = true;
        if (field_ == 0 && blank_)
            blank_ = std::all_of(bytes.begin(), bytes.end(), [](char c) { return IsSurroundingBlank(c); });
        if (field_ == column_)
            AddChosen(bytes);
        if (keepFields_)
            Keep(bytes);
    }

    void Keep(std::string_view bytes)
    {
        if (tooLong_)
            return;
        if (bytes.size() > KeptRowLength - kept_) {
            tooLong_ = true;
            fields_.Clear();
            return;
        }
        fields_.Add(bytes);
        kept_ += bytes.size();
    }

    // The chosen field is looked at where it lies when it is one run of a
    // chunk, as nearly every field is; only one in several runs, cut by a
    // chunk boundary, a quote or a CR, is put together piece by piece.
    void AddChosen(std::string_view bytes)
    {
        if (chosenState_ == Chosen::Empty) {
            chosenRun_ = bytes;
            chosenState_ = Chosen::OneRun;
            return;
        }
        if (chosenState_ == Chosen::OneRun)
            chosen_.Add(chosenRun_);
        chosen_.Add(bytes);
        chosenState_ = Chosen::Pieces;
    }

    // What lies in the chunk is copied before the next chunk comes.
    void EndChunk()
    {
        if (chosenState_ == Chosen::OneRun) {
            chosen_.Add(chosenRun_);
            chosenState_ = Chosen::Pieces;
        }
        if (!chosenLine_.Text.empty() && chosenLine_.Text.data() != chosenCopy_.data()) {
            chosenCopy_.assign(chosenLine_.Text);
            chosenLine_.Text = chosenCopy_;
        }
    }

    // Only the chosen field needs to know where a line ends.
    void NoteLineEnd(std::uint64_t at)
    {
        if (field_ == column_)
            lineEnd_ = at;
    }

    // at(): where the delimiter or line break that ends the field lies,
    // worked out only for the chosen field and the one before it.
    template <typename At>
    void EndField(At&& at)
    {
        if (field_ == column_) {
            if (chosenState_ == Chosen::OneRun)
                chosenLine_ = LineOf(TrimSurroundingBlanks(chosenRun_));
            else if (chosenState_ == Chosen::Pieces)
                chosenLine_ = chosen_.Take();
            chosenState_ = Chosen::Empty;
            chosenEnd_ = at();
        }
        if (++field_ == column_)
            chosenBegin_ = at() + 1;
        fieldStarted_ = false;
        state_ = State::Unquoted;
        if (keepFields_ && !tooLong_) {
            fields_.EndField();
            if (kept_ == KeptRowLength) {
                tooLong_ = true;
                fields_.Clear();
            } else {
                ++kept_; // the delimiter
            }
        }
    }

    // next(): where the row after the line break begins.
    template <typename OnRow, typename At>
    void EndLine(OnRow&& onRow, At&& next)
    {
        pendingCr_ = false;
        ++lines_;
        EndRow(onRow, [this] { return lineEnd_; }, next);
    }

    template <typename OnRow, typename AtEnd, typename AtNext>
    void EndRow(OnRow&& onRow, AtEnd&& end, AtNext&& next)
    {
        EndField(end);
        CsvRow row;
        row.LineNumber = rowLine_;
        row.Record = ++records_;
        row.FieldCount = field_;
        row.Blank = field_ == 1 && blank_;
        row.TooLong = keepFields_ && tooLong_;
        if (column_ < field_) {
            row.Chosen = chosenLine_;
            row.ChosenBytes = {chosenBegin_, chosenEnd_};
        }
        if (keepFields_ && !tooLong_)
            row.Fields = &fields_;
        onRow(row);
        rowLine_ = lines_ + 1;
        field_ = 0;
        kept_ = 0;
        tooLong_ = false;
        blank_ = true;
        rowStarted_ = false;
        chosenLine_ = {};
        fields_.Clear();
        if (column_ == 0)
            chosenBegin_ = next(); // a later field's beginning is set as the row reaches it
    }

    char delimiter_;
    std::size_t column_ = NoColumn;
    bool keepFields_ = false;

    State state_ = State::Unquoted;
    bool pendingCr_ = false;    // a CR outside quotes that a LF may follow
    bool quotedCr_ = false;     // the last byte inside quotes was a CR
    bool fieldStarted_ = false; // the field has begun, so a quote is a character
    bool rowStarted_ = false;
    bool blank_ = true;         // the first field holds nothing but ASCII blanks so far
    std::size_t field_ = 0;
    std::uint64_t lines_ = 0;   // line breaks read
    std::uint64_t rowLine_ = 1;
    std::uint64_t records_ = 0;
    std::uint64_t quoteLine_ = 0;
    std::uint64_t openQuoteLine_ = 0;
    std::uint64_t fed_ = 0;        // bytes of text before the chunk being read
    std::uint64_t lineEnd_ = 0;    // where the line break that ends the row lies
    std::uint64_t chosenBegin_ = 0; // where the chosen field of the row begins, once the row reaches it
    std::uint64_t chosenEnd_ = 0;   // and where it ends, once it has
    std::array<char, 3> quotedTail_{}; // the last bytes inside quotes, three at most
    std::size_t quotedTailSize_ = 0;
    Chosen chosenState_ = Chosen::Empty;
    std::string_view chosenRun_; // in OneRun: where the field lies in the chunk
    PiecewiseLine chosen_;       // in Pieces
    InputLine chosenLine_;       // the chosen field of the row, once it has ended
    std::string chosenCopy_;     // where chosenLine_ is kept when its chunk has gone
    CsvFields fields_;          // of the current row, when kept
    std::size_t kept_ = 0;      // its bytes so far, delimiters counted
    bool tooLong_ = false;      // it has more than KeptRowLength of them
};

} // namespace idcard
