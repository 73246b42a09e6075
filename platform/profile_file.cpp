#include "platform/profile_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/c_file.h"
#include "platform/file_replacement.h"
#include "platform/profile_text.h"

namespace dorvan::platform {

namespace {

constexpr size_t kMaxValue = 1023;

// Reads the whole file; gives 0 or an errno.
int readAll(const std::string& path, std::string* text) {
    text->clear();
    std::FILE* file = openForReading(path);
    if (!file) return errno;
    char buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, file);
        text->append(buf, n);
        if (n < sizeof buf) break;
    }
    const int err = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    return err;
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : m_path(std::move(path)) {}

void ProfileFile::load() {
    std::string text;
    if (readAll(m_path, &text) != 0) text.clear();
    m_loaded = std::move(text);
}

std::optional<std::string> ProfileFile::find(std::string_view section, std::string_view key) const {
    std::string read;
    const std::string* text = &*m_loaded;
    if (!m_loaded) {
        if (readAll(m_path, &read) != 0) return std::nullopt;
        text = &read;
    }
    const std::optional<std::string_view> value = profileValue(*text, section, key);
    if (!value) return std::nullopt;
    return std::string(value->substr(0, kMaxValue));
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    std::optional<std::string> value = find(section, key);
    return value ? std::move(*value) : std::string(defaultValue.substr(0, kMaxValue));
}

int ProfileFile::writeString(std::string_view section, std::string_view key,
                             std::string_view value) {
    const ProfileEntry entry{key, std::string(value)};
    return writeStrings(section, std::span(&entry, 1));
}

int ProfileFile::writeStrings(std::string_view section, std::span<const ProfileEntry> entries) {
    for (const ProfileEntry& entry : entries)
        if (!profileEntryWritable(section, entry.key, entry.value)) return EINVAL;
    if (entries.empty()) return 0;
    FileReplacement file(m_path);
    if (file.error() != 0) return file.error();
    std::string text;
    // The file as it is now: what another program wrote since it was loaded is kept.
    const int readErr = readAll(file.target(), &text);
    // A file that exists but cannot be read is never replaced by a file of a few keys.
    if (readErr != 0 && readErr != ENOENT) return readErr;
    std::string written = text;
    for (const ProfileEntry& entry : entries)
        written = profileTextWith(written, section, entry.key, entry.value);
    // Values the file holds already change nothing: the file is left as it is, which
    // spares every start its rewrite and flush (the start writes Version each time).
    int rc = 0;
    if (readErr != 0 || written != text) {
        file.write(written);
        rc = file.commit();
    }
    if (rc == 0 && m_loaded) m_loaded = std::move(written);
    return rc;
}

}  // namespace dorvan::platform
