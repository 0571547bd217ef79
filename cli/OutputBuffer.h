#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace idcard::cli {

// Output gathered in one fixed block and handed to the system in large
// writes: a stream that formats and writes line by line would cost more
// than the work that makes each line. Raises Exception when the output
// cannot be written; whoever owns the buffer flushes it at the end.
class OutputBuffer {
public:
    static constexpr std::size_t Capacity = 256 * 1024;

    explicit OutputBuffer(int fileDescriptor);

    // Hands each block to the function instead, for a test that keeps the
    // output in memory.
    explicit OutputBuffer(std::function<void(std::string_view)> sink);

    void Append(std::string_view text)
    {
        if (text.size() > Capacity - size_)
            return FlushAndAppend(text);
        std::memcpy(block_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }

    void Append(char c)
    {
        if (size_ == Capacity)
            Flush();
        block_[size_++] = c;
    }

    // Adds size characters (at most Capacity) to the end of the buffer and
    // returns where they start, for a caller that writes a line in place;
    // it fills them in before the buffer is used again.
    char* Extend(std::size_t size)
    {
        if (size > Capacity - size_)
            Flush();
        char* const start = block_.get() + size_;
        size_ += size;
        return start;
    }

    void Flush();

private:
    void FlushAndAppend(std::string_view text);
    void WriteAll(const char* data, std::size_t length);

    int fileDescriptor_ = -1;
    std::function<void(std::string_view)> sink_;
    std::unique_ptr<char[]> block_;
    std::size_t size_ = 0;
};

} // namespace idcard::cli
