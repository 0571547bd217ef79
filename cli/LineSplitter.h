#pragma once

#include "cli/InputLine.h"
#include "core/StrictReading.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace idcard::cli {

// Cuts a stream, fed chunk by chunk, into lines. Blank lines come too,
// empty, so that the lines after them keep their numbers. A line that lies
// whole in one chunk is looked at where it lies; only one that a chunk
// boundary cuts is copied, and then never more than KeptLength bytes of it,
// so memory stays the same whatever the length of a line. Blanks before the
// content are skipped before anything is kept, so any number of them is
// harmless.
class LineSplitter {
public:
    // Calls onLine(const InputLine&) for every line that ends in the chunk.
    template <typename OnLine>
    void Feed(std::string_view chunk, OnLine&& onLine)
    {
        const char* next = chunk.data();
        const char* const end = next + chunk.size();
        if (started_) {
            const char* const lineEnd = FindLineEnd(next, end);
            if (lineEnd == nullptr)
                return cut_.Add({next, end});
            cut_.Add({next, lineEnd});
            onLine(TakeCut());
            next = lineEnd + 1;
        }
        // Every other line lies whole in the chunk: the loop that runs once
        // for each line of the input.
        InputLine line;
        while (TakeWholeLine(next, end, line))
            onLine(line);
        if (next != end) {
            started_ = true;
            cut_.Add({next, end});
        }
    }

    // The last line, when the input does not end with a newline.
    template <typename OnLine>
    void Finish(OnLine&& onLine)
    {
        if (started_)
            onLine(TakeCut());
    }

private:
    // Sets line to the line that starts at next when it ends before end,
    // and moves next past its end.
    static bool TakeWholeLine(const char*& next, const char* end, InputLine& line)
    {
        if (IsNumberSizedLine(next, end)) {
            line = {{next, IdNumberLength}, false};
            next += IdNumberLength + 1;
            return true;
        }
        return SearchWholeLine(next, end, line);
    }

    // The same for a line of any other shape, whose end must be searched
    // for. Kept apart so that TakeWholeLine, which runs for every line,
    // stays small enough to be inlined into the loop.
    static bool SearchWholeLine(const char*& next, const char* end, InputLine& line)
    {
        const char* const lineEnd = FindLineEnd(next, end);
        if (lineEnd == nullptr)
            return false;
        line = LineOf(TrimSurroundingBlanks({next, lineEnd}));
        next = lineEnd + 1;
        return true;
    }

    // Whether the line that starts at begin is ten bytes long and holds
    // visible ASCII characters alone: then its end is known without a
    // search and it has no blanks to trim. Most lines of a long list are
    // such, and two tests of eight bytes, overlapping to cover the ten,
    // cost less than the search.
    static bool IsNumberSizedLine(const char* begin, const char* end)
    {
        static_assert(IdNumberLength >= 8 && IdNumberLength <= 16, "two words of eight bytes cover a number");
        return end - begin > static_cast<std::ptrdiff_t>(IdNumberLength) && begin[IdNumberLength] == '\n'
            && AreEightVisible(begin) && AreEightVisible(begin + IdNumberLength - 8);
    }

    // Whether eight bytes are all visible ASCII characters, '!' to DEL,
    // tested at once: a byte below '!' sets its top bit when '!' is taken
    // from it, and one above DEL has it set already. A borrow between bytes
    // only starts at a byte that has failed the test.
    static bool AreEightVisible(const char* text)
    {
        constexpr std::uint64_t Exclamations = 0x2121212121212121; // '!' in every byte
        constexpr std::uint64_t TopBits = 0x8080808080808080;
        std::uint64_t bytes;
        std::memcpy(&bytes, text, sizeof bytes);
        return ((bytes | (bytes - Exclamations)) & TopBits) == 0;
    }

    // The end of the line that starts at begin, or nullptr when it does not
    // end before end. The C library searches many bytes at a time.
    static const char* FindLineEnd(const char* begin, const char* end)
    {
        return static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    }

    InputLine TakeCut()
    {
        started_ = false;
        return cut_.Take();
    }

    PiecewiseLine cut_;
    bool started_ = false; // part of the current line came in an earlier chunk
};

} // namespace idcard::cli
