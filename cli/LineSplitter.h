#pragma once

#include "core/Validation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace idcard::cli {

// One line of input as check sees it: surrounding blanks removed and at
// most KeptLength characters of what is left.
struct InputLine {
    std::string_view Text;
    bool Truncated = false; // more than KeptLength characters were left

    // Anything longer than a number is wrong for its length alone; keeping
    // a little more shows the reader what the line held.
    static constexpr std::size_t KeptLength = 64;
};

// Cuts a stream, fed chunk by chunk, into lines. A line that lies whole in
// one chunk is looked at where it lies; only one that a chunk boundary cuts
// is copied, and then never more than KeptLength characters of it, so
// memory stays the same whatever the length of a line. Leading blanks are
// skipped before anything is kept, so any number of them is harmless.
class LineSplitter {
public:
    // Calls onLine(const InputLine&) for every line that ends in the chunk.
    template <typename OnLine>
    void Feed(std::string_view chunk, OnLine&& onLine)
    {
        for (;;) {
            const std::size_t end = chunk.find('\n');
            if (end == std::string_view::npos)
                return Keep(chunk);
            const std::string_view line = chunk.substr(0, end);
            chunk.remove_prefix(end + 1);
            if (started_) {
                Keep(line);
                onLine(TakeKept());
            } else {
                onLine(Shorten(Trim(line)));
            }
        }
    }

    // The last line, when the input does not end with a newline.
    template <typename OnLine>
    void Finish(OnLine&& onLine)
    {
        if (started_)
            onLine(TakeKept());
    }

private:
    static bool HasContent(std::string_view text)
    {
        return std::ranges::any_of(text, [](char c) { return !IsSurroundingBlank(c); });
    }

    static std::string_view TrimEnd(std::string_view text)
    {
        while (!text.empty() && IsSurroundingBlank(text.back()))
            text.remove_suffix(1);
        return text;
    }

    static std::string_view Trim(std::string_view text)
    {
        while (!text.empty() && IsSurroundingBlank(text.front()))
            text.remove_prefix(1);
        return TrimEnd(text);
    }

    static InputLine Shorten(std::string_view trimmed)
    {
        if (trimmed.size() <= InputLine::KeptLength)
            return {trimmed, false};
        return {TrimEnd(trimmed.substr(0, InputLine::KeptLength)), true};
    }

    void Keep(std::string_view piece)
    {
        if (piece.empty())
            return;
        started_ = true;
        if (keptSize_ == 0) {
            while (!piece.empty() && IsSurroundingBlank(piece.front()))
                piece.remove_prefix(1);
        }
        const std::size_t taken = std::min(piece.size(), kept_.size() - keptSize_);
        std::copy_n(piece.data(), taken, kept_.data() + keptSize_);
        keptSize_ += taken;
        overflowed_ = overflowed_ || HasContent(piece.substr(taken));
    }

    // The view stays valid until the next Keep.
    InputLine TakeKept()
    {
        const InputLine line{TrimEnd(std::string_view(kept_.data(), keptSize_)), overflowed_};
        started_ = false;
        keptSize_ = 0;
        overflowed_ = false;
        return line;
    }

    std::array<char, InputLine::KeptLength> kept_{};
    std::size_t keptSize_ = 0;
    bool started_ = false;    // part of the current line came in an earlier chunk
    bool overflowed_ = false; // and it held content beyond what was kept
};

} // namespace idcard::cli
