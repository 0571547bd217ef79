/*
 * Gives the rest of the program one set of system calls, written twice: once for Windows and once
 * for POSIX systems, with _WIN32 choosing between them. Both halves take names in UTF-8, work with
 * integer file descriptors, and report a failed open as a negative descriptor with the reason in
 * errno, so a change to one half usually needs its match in the other. The Windows half does more,
 * because it converts names to UTF-16, switches the console to UTF-8 and translates system errors.
 */
#include "cli/Platform.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <aclapi.h>
#include <bcrypt.h>
#include <sddl.h>
#include <shellapi.h>

#include <cerrno>
#else
#include <fcntl.h>
#include <iconv.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace idcard::cli {

#ifdef _WIN32

namespace {

std::string ToUtf8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The length of -1 makes the size count the terminating zero: "ab" gives 3, an empty text 1
    // and a failure 0.
    if (size <= 1)
        return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back(); // the terminating zero
    return result;
}

std::wstring FromUtf8(const std::string& text)
{
    // The conversion treats a length of zero as an error, so empty text is answered here.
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

// Run through atexit, which passes no arguments, so the code pages to put back are kept in the
// globals above.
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
    // Zero means that there is no console, so nothing is changed or restored. Both old code pages
    // are saved before either is set.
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
    // Starts at 1 to leave out the program's name. If the split fails, wide is null and the list
    // stays empty; LocalFree accepts null.
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(ToUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

int OpenForReading(const std::string& name)
{
    const std::wstring wideName = FromUtf8(name);
    // _O_NOINHERIT keeps child processes from getting the descriptor, as O_CLOEXEC does across an
    // exec on other systems.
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
    // _read takes no count above INT_MAX, so a larger request is cut down and the result tells how
    // much was read.
    return ::_read(file, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

std::ptrdiff_t WriteSome(int file, const char* data, std::size_t size)
{
    return ::_write(file, data, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

// Returns the one code point that the two bytes stand for, or 0 when they are invalid or give two
// separate characters.
char32_t ConvertBig5Character(unsigned char lead, unsigned char trail)
{
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t wide[2] = {};
    const int length = ::MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2);
    if (length == 1)
        return wide[0];
    // A wchar_t has 16 bits here, so a code point above 0xFFFF comes as a surrogate pair: 0xD840
    // and 0xDC0B give 0x10000 + (0x40 << 10) + 0x0B = 0x2000B.
    if (length == 2 && wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF)
        return 0x10000 + ((char32_t{wide[0]} - 0xD800) << 10) + (wide[1] - 0xDC00u);
    return 0;
}

bool FillSecureRandom(std::span<std::uint8_t> bytes)
{
    // The null algorithm handle is allowed because the flag picks the system's preferred
    // generator.
    return BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

int CreatePrivateFile(const std::string& name)
{
    // A protected access list with one entry: full access for the file's
    // owner, and nothing inherited from the folder.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1, &descriptor,
                                                                nullptr)) {
        errno = EACCES;
        return -1;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    // CREATE_NEW fails when the name exists, so the access list applies from the file's creation.
    // The descriptor is freed only after this call has used it.
    const HANDLE handle = ::CreateFileW(FromUtf8(name).c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ::LocalFree(descriptor);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Translated to errno, as the other open functions report; an error that is neither an
        // existing file nor a denied access becomes ENOENT.
        errno = error == ERROR_FILE_EXISTS ? EEXIST : error == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
        return -1;
    }
    const int file = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    // On success the descriptor owns the handle and CloseFile closes both; on failure the handle
    // must be closed here.
    if (file < 0)
        ::CloseHandle(handle);
    return file;
}

// The open itself empties an existing file, so a comparison through IsSameFile is of use only
// before it.
int OpenForWriting(const std::string& name)
{
    return ::_wopen(FromUtf8(name).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

// Returns what lets others read or write the open file, or an empty string when nothing of the
// kind is found.
std::string AccessByOthers(int file)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The list returned in acl lies inside descriptor, which is therefore freed only after the
    // loop.
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                          &descriptor) != ERROR_SUCCESS)
        return "its access list cannot be read";
    std::string found;
    // A missing list grants everyone full access, whereas an empty one grants nothing and leaves
    // the loop below without a finding.
    if (acl == nullptr)
        found = "it has no access list, so everyone may read and write it";
    const WELL_KNOWN_SID_TYPE broad[] = {WinWorldSid, WinAuthenticatedUserSid, WinBuiltinUsersSid,
                                         WinBuiltinGuestsSid};
    const char* const broadNames[] = {"Everyone", "Authenticated Users", "Users", "Guests"};
    constexpr ACCESS_MASK ReadOrWrite = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_READ
        | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD i = 0; acl != nullptr && found.empty() && i < acl->AceCount; ++i) {
        void* entry = nullptr;
        // Entries other than plain grants, such as denials, are passed over.
        if (!::GetAce(acl, i, &entry) || static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & ReadOrWrite) == 0)
            continue;
        for (std::size_t j = 0; j < std::size(broad); ++j) {
            BYTE sid[SECURITY_MAX_SID_SIZE];
            // CreateWellKnownSid overwrites size with the length it used, so it is set afresh for
            // each group.
            DWORD size = sizeof sid;
            if (::CreateWellKnownSid(broad[j], nullptr, sid, &size) && ::EqualSid(sid, &allowed->SidStart)) {
                found = std::string("its access list lets ") + broadNames[j] + " read or write it";
                break;
            }
        }
    }
    ::LocalFree(descriptor);
    return found;
}

// Compares volume and file index instead of names, so two hard links to one file match. If either
// side cannot be queried, the answer is false.
bool IsSameFile(int file, const std::string& name)
{
    BY_HANDLE_FILE_INFORMATION open{};
    if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(file)), &open))
        return false;
    // Asking for no access rights is enough to read the identity, and the backup flag lets a
    // directory be opened too.
    const HANDLE other = ::CreateFileW(FromUtf8(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION named{};
    const bool known = ::GetFileInformationByHandle(other, &named);
    ::CloseHandle(other);
    return known && open.dwVolumeSerialNumber == named.dwVolumeSerialNumber
        && open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow;
}

#else

std::vector<std::string> StartProcess(int argc, char* argv[])
{
    // Leaves out the program's name in argv[0]; the range needs argc to be at least 1.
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
    // The converter is kept between calls, so it is reset before use, or state left by an earlier
    // character could affect this one.
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* inAt = in;
    auto* outAt = reinterpret_cast<char*>(out);
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // One code point fills 4 of the 8 output bytes, so exactly 4 must be left; two characters
    // would leave 0.
    if (::iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0
        || outLeft != sizeof out - 4)
        return 0;
    // Lowest byte first: 0x00, 0x4E, 0x00, 0x00 become 0x4E00.
    return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
}

bool FillSecureRandom(std::span<std::uint8_t> bytes)
{
    std::size_t filled = 0;
    // getrandom may give fewer bytes than asked or be interrupted by a signal; another error ends
    // the loop and leaves the work to the device.
    while (filled < bytes.size()) {
        const ssize_t length = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            break;
        filled += static_cast<std::size_t>(length);
    }
    if (filled == bytes.size())
        return true;
    // A kernel older than getrandom still has the device.
    const int device = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (device < 0)
        return false;
    filled = 0;
    while (filled < bytes.size()) {
        const ssize_t length = ::read(device, bytes.data() + filled, bytes.size() - filled);
        // A read of zero bytes ends the loop like an error, since it could repeat forever; the
        // last comparison then reports the failure.
        if (length <= 0 && !(length < 0 && errno == EINTR))
            break;
        if (length > 0)
            filled += static_cast<std::size_t>(length);
    }
    ::close(device);
    return filled == bytes.size();
}

int CreatePrivateFile(const std::string& name)
{
    // O_EXCL refuses an existing name, so the file is new and 0600 applies; the umask can only
    // take bits away.
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

int OpenForWriting(const std::string& name)
{
    // The umask narrows 0666 for a new file, while an existing one keeps its mode and loses its
    // content.
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

std::string AccessByOthers(int file)
{
    struct stat status {};
    if (::fstat(file, &status) != 0)
        return "its mode cannot be read";
    // Execute bits do not count: 0640 leaves 0040 and is reported, 0711 leaves 0 and is not.
    const mode_t others = status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    if (others == 0)
        return {};
    char mode[8];
    // The mask drops the file type, so a regular file's 0100640 is shown as 0640.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return std::string("its mode ") + mode + " lets other users read or write it";
}

bool IsSameFile(int file, const std::string& name)
{
    struct stat open {};
    struct stat named {};
    // stat follows symbolic links, so a link to the open file matches. Inode numbers are unique
    // only within a device, so both are compared.
    return ::fstat(file, &open) == 0 && ::stat(name.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

#endif

} // namespace idcard::cli
