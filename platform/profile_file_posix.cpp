#include "platform/profile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_replacement.h"
#include "platform/profile_text.h"

namespace dorvan::platform {

namespace {

constexpr size_t kMaxValue = 1023;

// Reads the whole file; gives 0 or an errno.
int readAll(const std::string& path, std::string* text) {
    text->clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            close(fd);
            return err;
        }
        if (n == 0) break;
        text->append(buf, static_cast<size_t>(n));
    }
    close(fd);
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
    std::string written = profileTextWith(text, section, key, value);
    // A value the file holds already changes nothing: the file is left as it is, which
    // spares every start its rewrite and flush (the start writes Version each time).
    if (readErr == 0 && written == text) return 0;
    file.write(written);
    return file.commit();
}

}  // namespace dorvan::platform
