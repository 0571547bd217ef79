#pragma once

#include "core/StrictReading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace idcard::cli {

// One line of input as check sees it: surrounding blanks removed and at
// most KeptLength bytes of what is left. Blank lines come too, empty, so
// that the lines after them keep their numbers.
struct InputLine {
    std::string_view Text;
    bool Truncated = false; // more than KeptLength bytes were left

    // Anything longer than ten characters of four bytes is wrong for its
    // length alone; keeping a little more shows the reader what it held.
    static constexpr std::size_t KeptLength = 64;
};

// Cuts a stream, fed chunk by chunk, into lines. A line that lies whole in
// one chunk is looked at where it lies; only one that a chunk boundary cuts
// is copied, and then never more than KeptLength bytes of it, so memory
// stays the same whatever the length of a line. Blanks before the content
// are skipped before anything is kept, so any number of them is harmless.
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
    // A line that arrives in pieces. The blanks around its content are
    // found byte by byte, since a chunk boundary may cut a blank of several
    // bytes; the bytes of the line from its content on are counted, and
    // the first KeptLength of them kept. A line cut by a chunk is rare, and
    // once it is known to be too long, the rest of it is not looked at.
    class CutLine {
    public:
        void Add(std::string_view piece)
        {
            for (const char c : piece) {
                if (contentEnd_ > InputLine::KeptLength)
                    return;
                Step(static_cast<unsigned char>(c));
            }
        }

        // The view stays valid until the next Add.
        InputLine Take()
        {
            EndPending();
            InputLine line{{kept_.data(), std::min<std::size_t>(contentEnd_, InputLine::KeptLength)}, false};
            if (contentEnd_ > InputLine::KeptLength)
                line = {TrimSurroundingBlanks(line.Text), true};
            length_ = 0;
            contentEnd_ = 0;
            return line;
        }

    private:
        void Step(unsigned char byte)
        {
            if (pendingSize_ > 0) {
                if (ContinuesBlank(byte)) {
                    pending_[pendingSize_++] = static_cast<char>(byte);
                    if (pendingSize_ == (pending_[0] == IdeographicSpaceLead ? 3u : 2u)) {
                        Blank({pending_.data(), pendingSize_});
                        pendingSize_ = 0;
                    }
                    return;
                }
                EndPending();
            }
            const char c = static_cast<char>(byte);
            if (IsSurroundingBlank(c))
                Blank({&c, 1});
            else if (c == IdeographicSpaceLead || c == NoBreakSpaceLead)
                pending_[pendingSize_++] = c;
            else
                Content({&c, 1});
        }

        // Whether the byte goes on with the blank begun in pending_:
        // E3 80 80 is U+3000, C2 A0 is U+00A0.
        bool ContinuesBlank(unsigned char byte) const
        {
            if (pending_[0] == NoBreakSpaceLead)
                return byte == 0xA0;
            return byte == 0x80;
        }

        // Bytes begun as a blank that did not become one are content.
        void EndPending()
        {
            if (pendingSize_ > 0)
                Content({pending_.data(), pendingSize_});
            pendingSize_ = 0;
        }

        void Blank(std::string_view bytes)
        {
            if (length_ > 0)
                Keep(bytes);
        }

        void Content(std::string_view bytes)
        {
            Keep(bytes);
            contentEnd_ = length_;
        }

        void Keep(std::string_view bytes)
        {
            for (const char c : bytes) {
                if (length_ < kept_.size())
                    kept_[length_] = c;
                ++length_;
            }
        }

        static constexpr char IdeographicSpaceLead = '\xE3';
        static constexpr char NoBreakSpaceLead = '\xC2';

        std::array<char, InputLine::KeptLength> kept_{};
        std::uint64_t length_ = 0;     // bytes from the first of the content on
        std::uint64_t contentEnd_ = 0; // the same up to the end of the last content byte
        std::array<char, 3> pending_{};
        std::size_t pendingSize_ = 0;
    };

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
        line = Shorten(TrimSurroundingBlanks({next, lineEnd}));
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

    static InputLine Shorten(std::string_view trimmed)
    {
        if (trimmed.size() <= InputLine::KeptLength)
            return {trimmed, false};
        return {TrimSurroundingBlanks(trimmed.substr(0, InputLine::KeptLength)), true};
    }

    InputLine TakeCut()
    {
        started_ = false;
        return cut_.Take();
    }

    CutLine cut_;
    bool started_ = false; // part of the current line came in an earlier chunk
};

} // namespace idcard::cli
