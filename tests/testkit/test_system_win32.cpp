/*
 * Gives the test kit its Windows side through the wide-character API, while callers keep passing
 * UTF-8 paths. Paths go through wide() before a system call, and the temporary folder's name comes
 * back through utf8(). Making a folder throws on failure, entryFacts returns false, and setting a
 * time or a variable fails silently.
 */
#include <windows.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "testkit/test_system.h"

namespace dorvan::testkit {

namespace {

std::wstring wide(const std::string& utf8) {
    // The first call only measures and the second fills; empty or unconvertible text measures 0
    // and leaves the result empty.
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                              n);
    // The long form takes every level as it is: "/" is no separator in it.
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    // This prefix lifts the MAX_PATH limit but also turns off the resolving of relative paths, so
    // callers must pass a full path.
    return L"\\\\?\\" + out;
}

std::string utf8(const std::wstring& text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                              nullptr, nullptr);
    return out;
}

}  // namespace

std::string nativeSeparators(std::string text) {
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

std::string makeTempDirectory() {
    wchar_t base[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
    if (n == 0) throw std::runtime_error("no temporary folder");
    std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path =
            utf8(std::wstring(base, n)) + "dorvan-test-" + std::to_string(random() % 1000000000u);
        // Creation fails when the name is taken, so success proves the folder is new; other
        // failures also use up attempts until the throw.
        if (::CreateDirectoryW(wide(path).c_str(), nullptr)) return path + "\\";
    }
    throw std::runtime_error("cannot make a temporary folder");
}

void setModifiedTime(const std::string& path, std::time_t mtime) {
    const HANDLE h = ::CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES, 7, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    ULARGE_INTEGER value;
    // FILETIME counts 100 ns steps from 1601: mtime 0 becomes 116444736000000000, and each second
    // adds 10000000.
    value.QuadPart = static_cast<uint64_t>(mtime) * 10000000ULL + 116444736000000000ULL;
    FILETIME time{value.LowPart, value.HighPart};
    ::SetFileTime(h, nullptr, &time, &time);
    ::CloseHandle(h);
}

bool entryFacts(const std::string& path, EntryFacts& facts) {
    // special, owner and group are not written here, so they keep what the caller's struct held.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
    facts.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    facts.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.mode = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
    // This overrides the read-only bit, so a read-only folder reports 0755 and not 0444.
    if (facts.folder) facts.mode = 0755;
    return true;
}

int exitStatusOf(int rc) {
    return rc;
}

bool canMountHere() {
    return false;
}

void setEnvironment(const char* name, const char* value) {
    // _putenv_s removes a variable given an empty value, so null and "" have the same effect here.
    _putenv_s(name, value ? value : "");
}

}  // namespace dorvan::testkit
