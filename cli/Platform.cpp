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

#endif

} // namespace idcard::cli
