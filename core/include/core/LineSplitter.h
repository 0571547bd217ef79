#pragma once

#include "core/InputLine.h"
#include "core/StrictReading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace idcard {

// Cuts a stream, fed chunk by chunk, into lines. A line ends at LF, CR LF
// or a lone CR, the line end of old Mac files; a CR that ends one chunk and
// an LF that starts the next are one line end. Blank lines come too, empty,
// so that the lines after them keep their numbers. A line that lies whole
// in one chunk is looked at where it lies; only one that a chunk boundary
// cuts is copied, and then never more than KeptLength bytes of it, so
// memory stays the same whatever the length of a line. Blanks before the
// content are skipped before anything is kept, so any number of them is
// harmless.
class LineSplitter {
public:
    // Calls onLine(const InputLine&) for every line that ends in the chunk.
    // When onLine returns a bool, false stops the chunk after that line,
    // and the bytes used are returned: the caller gives the rest later.
    template <typename OnLine>
    std::size_t Feed(std::string_view chunk, OnLine&& onLine)
    {
        const char* const begin = chunk.data();
        const char* next = begin;
        const char* const end = next + chunk.size();
        nextLf_ = nullptr;
        const auto used = [&] {
            fed_ += static_cast<std::uint64_t>(next - begin);
            return static_cast<std::size_t>(next - begin);
        };
        const auto goOn = [&](const InputLine& line) {
            if constexpr (std::is_same_v<decltype(onLine(line)), bool>)
                return onLine(line);
            else
                return onLine(line), true;
        };
        if (next != end && afterCr_ && *next == '\n')
            ++next;
        if (next != end)
            afterCr_ = false;
        if (started_) {
            const char* const lineEnd = FindLineEnd(next, end);
            if (lineEnd == nullptr) {
                cut_.Add({next, static_cast<std::size_t>(end - next)});
                next = end;
                return used();
            }
            cut_.Add({next, static_cast<std::size_t>(lineEnd - next)});
            next = PastLineEnd(lineEnd, end);
            const bool more = goOn(TakeCut());
            if (!more)
                return used();
        }
        // Every other line lies whole in the chunk: the loop that runs once
        // for each line of the input.
        InputLine line;
        while (TakeWholeLine(begin, next, end, line)) {
            if (!goOn(line))
                return used();
        }
        if (next != end) {
            started_ = true;
            cutStart_ = fed_ + static_cast<std::uint64_t>(next - begin);
            cut_.Add({next, static_cast<std::size_t>(end - next)});
            next = end;
        }
        return used();
    }

    // The last line, when the input does not end with a line end. The
    // splitter is then as new, for another stream.
    template <typename OnLine>
    void Finish(OnLine&& onLine)
    {
        const bool started = started_;
        const InputLine line = started ? TakeCut() : InputLine{};
        fed_ = 0;
        afterCr_ = false;
        if (started)
            onLine(line);
    }

private:
    // Sets line to the line that starts at next when it ends before end,
    // and moves next past its end.
    bool TakeWholeLine(const char* begin, const char*& next, const char* end, InputLine& line)
    {
        if (IsNumberSizedLine(next, end)) {
            line = {{next, IdNumberLength}, false, fed_ + static_cast<std::uint64_t>(next - begin)};
            next = PastLineEnd(next + IdNumberLength, end);
            return true;
        }
        return SearchWholeLine(begin, next, end, line);
    }

    // The same for a line of any other shape, whose end must be searched
    // for. Kept apart so that TakeWholeLine, which runs for every line,
    // stays small enough to be inlined into the loop.
    bool SearchWholeLine(const char* begin, const char*& next, const char* end, InputLine& line)
    {
        const char* const lineEnd = FindLineEnd(next, end);
        if (lineEnd == nullptr)
            return false;
        line = LineOf(TrimSurroundingBlanks({next, static_cast<std::size_t>(lineEnd - next)}));
        line.Start = fed_ + static_cast<std::uint64_t>((line.Text.empty() ? next : line.Text.data()) - begin);
        next = PastLineEnd(lineEnd, end);
        return true;
    }

    // Past the line end at lineEnd: past the LF after a CR too, or, when
    // the chunk ends at the CR, past the LF that may start the next chunk.
    const char* PastLineEnd(const char* lineEnd, const char* end)
    {
        if (*lineEnd == '\r') {
            if (lineEnd + 1 == end)
                afterCr_ = true;
            else if (lineEnd[1] == '\n')
                return lineEnd + 2;
        }
        return lineEnd + 1;
    }

    // Whether the line that starts at begin is ten bytes long and holds
    // visible ASCII characters alone, '!' to DEL: then its end is known
    // without a search and it has no blanks to trim. Most lines of a long
    // list are such. Gain: 13% of a line of check (457 instructions
    // against 525 searched, scripts/bench-instructions).
    static bool IsNumberSizedLine(const char* begin, const char* end)
    {
        const auto visible = [](char c) { return static_cast<unsigned char>(c) - 0x21u <= 0x7Fu - 0x21u; };
        return end - begin > static_cast<std::ptrdiff_t>(IdNumberLength) && IsLineEnd(begin[IdNumberLength])
            && std::all_of(begin, begin + IdNumberLength, visible);
    }

    static bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

    // The end of the line that starts at begin, or nullptr when it does not
    // end before end. The C library searches many bytes at a time for the
    // LF; a CR before it is looked for only up to there. The LF found is
    // remembered for the lines before it, or a file of CR alone would be
    // searched to its end once for every line.
    const char* FindLineEnd(const char* begin, const char* end)
    {
        if (nextLf_ == nullptr || nextLf_ < begin) {
            const void* lf = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin));
            nextLf_ = lf ? static_cast<const char*>(lf) : end;
        }
        const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(nextLf_ - begin));
        if (cr != nullptr)
            return static_cast<const char*>(cr);
        return nextLf_ == end ? nullptr : nextLf_;
    }

    InputLine TakeCut()
    {
        started_ = false;
        return cut_.Take(cutStart_);
    }

    PiecewiseLine cut_;
    bool started_ = false;       // part of the current line came in an earlier chunk
    bool afterCr_ = false;       // the last chunk ended with a CR that ended a line
    std::uint64_t fed_ = 0;      // bytes used before the current chunk
    std::uint64_t cutStart_ = 0; // where the line begun in an earlier chunk starts
    const char* nextLf_ = nullptr; // the first LF at or after the current line, or the chunk's end
};

} // namespace idcard
