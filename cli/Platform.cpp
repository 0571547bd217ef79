#include "cli/Platform.h"

#include <climits>
#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#else
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>
#endif

namespace idcard::cli {

#ifdef _WIN32

namespace {

std::string ToUtf8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back(); // the terminating zero
    return result;
}

std::wstring FromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), size);
    return result;
}

// The console keeps its code page after the program ends; give the user's
// back.
UINT savedInputCodePage = 0;
UINT savedOutputCodePage = 0;

void RestoreConsole()
{
    ::SetConsoleCP(savedInputCodePage);
    ::SetConsoleOutputCP(savedOutputCodePage);
}

} // namespace

std::vector<std::string> StartProcess(int, char*[])
{
    // In text mode the runtime would turn every "\n" written into "\r\n"
    // and stop reading at a Ctrl+Z byte. Someone typing at the console
    // needs exactly that Ctrl+Z to end the input, though.
    if (!::_isatty(0))
        ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);

    // The output is UTF-8 (region names); a console in its own code page
    // would show it garbled.
    savedOutputCodePage = ::GetConsoleOutputCP();
    if (savedOutputCodePage != 0) {
        savedInputCodePage = ::GetConsoleCP();
        ::SetConsoleCP(CP_UTF8);
        ::SetConsoleOutputCP(CP_UTF8);
        std::atexit(RestoreConsole);
    }

    // The narrow argv holds the arguments in the system code page, which
    // cannot spell every file name; the UTF-16 command line can.
    int count = 0;
    wchar_t** const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(ToUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

int OpenForReading(const std::string& name)
{
    const std::wstring wideName = FromUtf8(name);
    const int file = ::_wopen(wideName.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    // Windows refuses to open a directory at all, and calls it a denied
    // access; say what is really wrong, as on other systems.
    struct _stat64 status {};
    if (file < 0 && errno == EACCES && ::_wstat64(wideName.c_str(), &status) == 0 && (status.st_mode & _S_IFDIR) != 0)
        errno = EISDIR;
    return file;
}

void CloseFile(int file)
{
    ::_close(file);
}

std::ptrdiff_t ReadSome(int file, char* buffer, std::size_t size)
{
    return ::_read(file, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

std::ptrdiff_t WriteSome(int file, const char* data, std::size_t size)
{
    return ::_write(file, data, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

char32_t ConvertBig5Character(unsigned char lead, unsigned char trail)
{
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t wide[2] = {};
    const int length = ::MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2);
    if (length == 1)
        return wide[0];
    if (length == 2 && wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF)
        return 0x10000 + ((char32_t{wide[0]} - 0xD800) << 10) + (wide[1] - 0xDC00u);
    return 0;
}

#else

std::vector<std::string> StartProcess(int argc, char* argv[])
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

int OpenForReading(const std::string& name)
{
    return ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
}

void CloseFile(int file)
{
    ::close(file);
}

std::ptrdiff_t ReadSome(int file, char* buffer, std::size_t size)
{
    return ::read(file, buffer, size);
}

std::ptrdiff_t WriteSome(int file, const char* data, std::size_t size)
{
    return ::write(file, data, size);
}

char32_t ConvertBig5Character(unsigned char lead, unsigned char trail)
{
    // Opened once; a converter that cannot be had converts nothing.
    static const iconv_t converter = ::iconv_open("UTF-32LE", "CP950");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* inAt = in;
    auto* outAt = reinterpret_cast<char*>(out);
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0
        || outLeft != sizeof out - 4)
        return 0;
    return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
}

#endif

} // namespace idcard::cli
