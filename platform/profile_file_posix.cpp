#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace dorvan::platform {

namespace {

constexpr size_t kMaxValue = 1023;
constexpr const char* kLineEnd = "\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// One line of the file: where it starts and ends (its line end not included), and where
// the next line starts.
struct Line {
    size_t begin;
    size_t end;
    size_t next;
};

std::string_view lineText(const std::string& text, const Line& line) {
    return std::string_view(text.data() + line.begin, line.end - line.begin);
}

// The line that starts at pos (pos < text.size()).
Line lineAt(const std::string& text, size_t pos) {
    const size_t lf = text.find('\n', pos);
    const size_t next = lf == std::string::npos ? text.size() : lf + 1;
    size_t end = lf == std::string::npos ? text.size() : lf;
    if (end > pos && text[end - 1] == '\r') --end;
    return {pos, end, next};
}

// The file's last line (the text is not empty).
Line lastLine(const std::string& text) {
    // A final line end belongs to the last line.
    const size_t from = text.back() == '\n' ? text.size() - 1 : text.size();
    const size_t lf = from == 0 ? std::string::npos : text.rfind('\n', from - 1);
    return lineAt(text, lf == std::string::npos ? 0 : lf + 1);
}

// The section named on a "[name]" line; a line without both brackets is no section header.
bool sectionName(std::string_view line, std::string_view* name) {
    line = trim(line);
    if (line.empty() || line.front() != '[') return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    *name = trim(line.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line; comments and lines without "=" have none.
bool keyValue(std::string_view line, std::string_view* key, std::string_view* value) {
    std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    *key = trim(t.substr(0, eq));
    *value = trim(t.substr(eq + 1));
    return true;
}

// Where a key lives in the file: the last line of its section that is not blank, and the
// key's own line.
struct Place {
    bool sectionFound = false;
    Line sectionLast{0, 0, 0};
    bool keyFound = false;
    Line keyLine{0, 0, 0};
};

Place locate(const std::string& text, std::string_view section, std::string_view key) {
    Place place;
    bool inside = false;
    for (size_t pos = 0; pos < text.size();) {
        const Line current = lineAt(text, pos);
        pos = current.next;
        const std::string_view line = lineText(text, current);
        std::string_view name;
        if (sectionName(line, &name)) {
            if (place.sectionFound) break;  // only the first section of that name counts
            inside = sameName(name, section);
            if (inside) {
                place.sectionFound = true;
                place.sectionLast = current;
            }
            continue;
        }
        if (!inside) continue;
        if (!trim(line).empty()) place.sectionLast = current;
        std::string_view k, v;
        if (keyValue(line, &k, &v) && sameName(k, key)) {
            place.keyFound = true;
            place.keyLine = current;
            break;
        }
    }
    return place;
}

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

int writeAllFd(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// The file a write replaces: a symbolic link is followed, so the link stays in place.
std::string writeTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string out(real);
    free(real);
    return out;
}

// Writes text into a temporary file beside target and renames it over target, keeping the
// mode of the file it replaces. Gives 0 or an errno; the temporary file never stays behind.
int replaceFile(const std::string& target, const std::string& text) {
    std::string pattern = target + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
        // Only root can give the file back to its owner; for anyone else this changes nothing.
        const int owned = fchown(fd, st.st_uid, st.st_gid);
        (void)owned;
    } else {
        // The umask can only be read by setting it.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    int err = fchmod(fd, mode) == 0 ? 0 : errno;
    if (err == 0) err = writeAllFd(fd, text);
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(name.data(), target.c_str()) != 0) err = errno;
    if (err != 0) unlink(name.data());
    return err;
}

bool holdsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : m_path(std::move(path)) {}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    std::string value(defaultValue.substr(0, kMaxValue));
    std::string text;
    if (section.empty() || key.empty() || readAll(m_path, &text) != 0) return value;
    const Place place = locate(text, trim(section), trim(key));
    if (!place.keyFound) return value;
    std::string_view k, v;
    keyValue(lineText(text, place.keyLine), &k, &v);
    return std::string(v.substr(0, kMaxValue));
}

int ProfileFile::writeString(std::string_view section, std::string_view key,
                             std::string_view value) {
    section = trim(section);
    key = trim(key);
    // A line break or a stray "=" / "]" would make the line say something else when read.
    if (section.empty() || key.empty() || holdsLineBreak(section) || holdsLineBreak(key) ||
        holdsLineBreak(value) || key.find('=') != std::string_view::npos ||
        section.find(']') != std::string_view::npos || key.front() == '[' || key.front() == ';' ||
        key.front() == '#')
        return EINVAL;
    const std::string target = writeTarget(m_path);
    // A settings file made read-only stays as it is, though its folder would allow a rename.
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) return errno;
    std::string text;
    const int readErr = readAll(target, &text);
    // A file that exists but cannot be read is never replaced by a file of one key.
    if (readErr != 0 && readErr != ENOENT) return readErr;

    const Place place = locate(text, section, key);
    std::string keyLine = std::string(key) + "=" + std::string(value);
    std::string out;
    out.reserve(text.size() + keyLine.size() + section.size() + 8);
    if (place.keyFound) {
        const Line& line = place.keyLine;
        out.append(text, 0, line.begin);
        out += keyLine + kLineEnd;
        out.append(text, line.next, std::string::npos);
    } else if (place.sectionFound) {
        const Line& last = place.sectionLast;
        out.append(text, 0, last.next);
        // The file's last line may have no line end of its own.
        if (last.next == text.size() && text.back() != '\n') out += kLineEnd;
        out += keyLine + kLineEnd;
        out.append(text, last.next, std::string::npos);
    } else {
        out = text;
        if (!out.empty() && out.back() != '\n') out += kLineEnd;
        // A blank line sets the new section apart from the one before it.
        if (!text.empty() && !trim(lineText(text, lastLine(text))).empty()) out += kLineEnd;
        out += "[" + std::string(section) + "]" + kLineEnd + keyLine + kLineEnd;
    }
    return replaceFile(target, out);
}

}  // namespace dorvan::platform
