#include "platform/profile_file.h"

#include <cerrno>

#include "platform/file_replacement.h"
#include "platform/handles_win32.h"
#include "platform/profile_text.h"

namespace dorvan::platform {

using namespace win32;

namespace {

constexpr size_t kMaxValue = 1023;

int readAll(const std::string& path, std::string* text) {
    text->clear();
    const HANDLE h = ::CreateFileW(longPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastErrno();
    UniqueHandle held(h);
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h, buf, sizeof buf, &n, nullptr)) return lastErrno();
        if (n == 0) break;
        text->append(buf, n);
    }
    return 0;
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : m_path(std::move(path)) {}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    std::string text;
    const std::optional<std::string_view> value =
        readAll(m_path, &text) == 0 ? profileValue(text, section, key) : std::nullopt;
    return std::string(value.value_or(defaultValue).substr(0, kMaxValue));
}

int ProfileFile::writeString(std::string_view section, std::string_view key,
                             std::string_view value) {
    if (!profileEntryWritable(section, key, value)) return EINVAL;
    FileReplacement file(m_path);
    if (file.error() != 0) return file.error();
    std::string text;
    const int readErr = readAll(file.target(), &text);
    // A file that exists but cannot be read is never replaced by a file of one key.
    if (readErr != 0 && readErr != ENOENT) return readErr;
    const std::string written = profileTextWith(text, section, key, value);
    if (readErr == 0 && written == text) return 0;
    file.write(written);
    return file.commit();
}

}  // namespace dorvan::platform
