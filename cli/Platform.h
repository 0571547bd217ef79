#pragma once

// The few operating-system services the companion needs, the same on every
// system it runs on: files as file descriptors read and written in raw
// bytes, and arguments in UTF-8. On Windows that means binary standard
// streams (no CRLF), the UTF-16 command line and file names converted from
// and to UTF-8, and a console that shows UTF-8. The system's own tables
// convert the Chinese characters of a Big5 text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace idcard::cli {

inline constexpr int StandardInput = 0;
inline constexpr int StandardOutput = 1;

// Call once, first thing in main. Returns the arguments after the program
// name, in UTF-8.
std::vector<std::string> StartProcess(int argc, char* argv[]);

// Opens the file named (UTF-8) for reading, not inherited by other
// programs. Returns -1 and sets errno when it cannot.
int OpenForReading(const std::string& name);
void CloseFile(int file);

// Like POSIX read and write: the count of bytes moved, or -1 with errno.
std::ptrdiff_t ReadSome(int file, char* buffer, std::size_t size);
std::ptrdiff_t WriteSome(int file, const char* data, std::size_t size);

// The character of a Big5 (code page 950) pair of bytes as the system
// converts it, or 0 when it cannot.
char32_t ConvertBig5Character(unsigned char lead, unsigned char trail);

// Fills the bytes from the system's secure random source: getrandom (or
// /dev/urandom) on Linux, BCryptGenRandom on Windows. False when it cannot.
bool FillSecureRandom(std::span<std::uint8_t> bytes);

// Creates a new file that only its owner may read or write: mode 0600, or
// on Windows an access list that grants its owner alone. -1 with errno
// when it cannot, or when the file is there already.
int CreatePrivateFile(const std::string& name);

// Opens the file named for writing, creating or emptying it.
int OpenForWriting(const std::string& name);

// Why users other than the owner may read or write an open file, or empty
// when they cannot. On Linux: the group and others bits of its mode. On
// Windows: an access list that is missing, or that allows reading or
// writing to Everyone, Authenticated Users, Users or Guests.
std::string AccessByOthers(int file);

// Whether an open file and the file of a name are one and the same.
bool IsSameFile(int file, const std::string& name);

} // namespace idcard::cli
