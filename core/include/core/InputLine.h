#pragma once

#include "core/StrictReading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace idcard {

// One line of input, or one field of a row, as a check of a list sees it:
// surrounding blanks removed and at most KeptLength bytes of what is left.
struct InputLine {
    std::string_view Text;
    bool Truncated = false; // more than KeptLength bytes were left
    // Where Text begins in the stream a LineSplitter was fed, in bytes
    // from its first; 0 for a line not cut from a stream.
    std::uint64_t Start = 0;

    // Anything longer than ten characters of four bytes is wrong for its
    // length alone; keeping a little more shows the reader what it held.
    static constexpr std::size_t KeptLength = 64;
};

// The first KeptLength bytes of a longer text, without a character that
// the cut has left incomplete, and without the blanks the cut left last.
inline std::string_view KeptPart(std::string_view text)
{
    std::string_view kept = text.substr(0, InputLine::KeptLength);
    for (std::size_t back = 1; back <= 3 && back <= kept.size(); ++back) {
        const auto byte = static_cast<unsigned char>(kept[kept.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length > back)
            kept.remove_suffix(back);
        break;
    }
    return TrimSurroundingBlanks(kept);
}

// A line or field that lies whole in memory, with its surrounding blanks
// removed, as a check sees it.
inline InputLine LineOf(std::string_view trimmed)
{
    if (trimmed.size() <= InputLine::KeptLength)
        return {trimmed, false};
    return {KeptPart(trimmed), true};
}

// The reading of a line as a check reports it. A line too long to have
// been kept whole is too long to be a number, and is not read further.
inline StrictReading ReadInputLine(const InputLine& line)
{
    if (!line.Truncated)
        return ReadTrimmedIdNumberStrictly(line.Text);
    StrictReading result;
    result.Reason = InvalidReason::WrongLength;
    return result;
}

// A line or field that arrives in pieces. The blanks around its content
// are found byte by byte, since a piece may end inside a blank of several
// bytes; the bytes from its content on are counted, and the first
// KeptLength of them kept, so memory stays the same whatever the length.
// Once the text is known to be too long, the rest of it is not looked at.
class PiecewiseLine {
public:
    void Add(std::string_view piece)
    {
        for (const char c : piece) {
            if (contentEnd_ > InputLine::KeptLength)
                return;
            Step(c);
        }
    }

    // The view stays valid until the next Add; the text starts afresh.
    // lineStart is where the line began in its stream.
    InputLine Take(std::uint64_t lineStart = 0)
    {
        EndPending();
        InputLine line{{kept_.data(), std::min<std::size_t>(contentEnd_, InputLine::KeptLength)}, false};
        if (contentEnd_ > InputLine::KeptLength)
            line = {KeptPart(line.Text), true};
        line.Start = lineStart + lead_;
        length_ = 0;
        contentEnd_ = 0;
        lead_ = 0;
        return line;
    }

private:
    void Step(char c)
    {
        if (pendingSize_ == 0 && static_cast<unsigned char>(c) < 0x80) {
            if (IsSurroundingBlank(c))
                Blank({&c, 1});
            else
                Content({&c, 1});
            return;
        }
        pending_[pendingSize_++] = c;
        const std::string_view pending(pending_.data(), pendingSize_);
        if (std::find(WideBlanks.begin(), WideBlanks.end(), pending) != WideBlanks.end()) {
            Blank(pending);
            pendingSize_ = 0;
        } else if (std::none_of(WideBlanks.begin(), WideBlanks.end(),
                                [pending](std::string_view b) { return b.substr(0, pending.size()) == pending; })) {
            // Bytes begun as a blank that did not become one are content;
            // the last of them may begin a blank of its own.
            --pendingSize_;
            EndPending();
            if (pending.size() > 1)
                Step(c);
            else
                Content({&c, 1});
        }
    }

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
        else
            lead_ += bytes.size();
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

    std::array<char, InputLine::KeptLength> kept_{};
    std::uint64_t length_ = 0;     // bytes from the first of the content on
    std::uint64_t contentEnd_ = 0; // the same up to the end of the last content byte
    std::uint64_t lead_ = 0;       // blank bytes before the content
    std::array<char, 3> pending_{};
    std::size_t pendingSize_ = 0;
};

} // namespace idcard
