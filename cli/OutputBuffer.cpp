/*
 * Moves the gathered block to the sink function or the file descriptor, whichever the constructor
 * was given, and sends text larger than the block past it.
 */
#include "cli/OutputBuffer.h"

#include "cli/Platform.h"
#include "core/Exceptions.h"

#include <cerrno>
#include <string>
#include <utility>

namespace idcard::cli {

OutputBuffer::OutputBuffer(int fileDescriptor)
    : fileDescriptor_(fileDescriptor), block_(std::make_unique_for_overwrite<char[]>(Capacity))
{
}

OutputBuffer::OutputBuffer(std::function<void(std::string_view)> sink)
    : sink_(std::move(sink)), block_(std::make_unique_for_overwrite<char[]>(Capacity))
{
}

void OutputBuffer::Flush()
{
    const std::size_t length = size_;
    // Emptied before the write, so that after an exception a second Flush does not send the same
    // block again.
    size_ = 0;
    WriteAll(block_.get(), length);
}

void OutputBuffer::FlushAndAppend(std::string_view text)
{
    Flush();
    // Text this long would not fit even an empty block, and Append would come back here without
    // end.
    if (text.size() > Capacity)
        return WriteAll(text.data(), text.size());
    Append(text);
}

void OutputBuffer::WriteAll(const char* data, std::size_t length)
{
    if (sink_) {
        if (length > 0)
            sink_({data, length});
        return;
    }
    while (length > 0) {
        const std::ptrdiff_t written = WriteSome(fileDescriptor_, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw Exception(std::string("cannot write the output: ") + std::strerror(errno));
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

} // namespace idcard::cli
