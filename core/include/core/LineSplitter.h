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
        nextCr_ = nullptr;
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
        // The LF after a CR that ended the last chunk, even when it is the
        // whole of this one: the CR is answered either way, so an LF after
        // it is a line end of its own.
        if (next != end) {
            if (afterCr_ && *next == '\n')
                ++next;
            afterCr_ = false;
        }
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

    // The end of the line that starts at begin, its first LF or CR, or
    // nullptr when it does not end before end. The C library searches many
    // bytes at a time; where it found each byte is remembered for the lines
    // before it, so that a file without CR, or without LF, is searched for
    // it once a chunk rather than once a line.
    const char* FindLineEnd(const char* begin, const char* end)
    {
        const char* const lineEnd = std::min(Next(nextLf_, '\n', begin, end), Next(nextCr_, '\r', begin, end));
        return lineEnd == end ? nullptr : lineEnd;
    }

    // The first c at or after begin, or end, from where it was last found
    // when that is not behind begin.
    static const char* Next(const char*& found, char c, const char* begin, const char* end)
    {
        if (found == nullptr || found < begin) {
            const void* at = std::memchr(begin, c, static_cast<std::size_t>(end - begin));
            found = at != nullptr ? static_cast<const char*>(at) : end;
        }
        return found;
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
    const char* nextCr_ = nullptr; // the same for CR
};

} // namespace idcard
