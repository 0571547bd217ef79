#pragma once

#include <exception>
#include <string>
#include <utility>

namespace idcard {

// The one error family of the program. Everything the rules raise derives
// from Exception, so the application's guard can catch them in one place
// and show the message as it stands. The message is kept whole, embedded
// NUL characters of a quoted text included; what() stops at the first one.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Raised when the part of a typed number after its letter is no integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

} // namespace idcard
