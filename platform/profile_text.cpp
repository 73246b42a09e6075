#include "platform/profile_text.h"

namespace dorvan::platform {

namespace {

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

bool holdsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

std::optional<std::string_view> profileValue(const std::string& text, std::string_view section,
                                             std::string_view key) {
    section = trim(section);
    key = trim(key);
    if (section.empty() || key.empty()) return std::nullopt;
    const Place place = locate(text, section, key);
    if (!place.keyFound) return std::nullopt;
    std::string_view k, v;
    keyValue(lineText(text, place.keyLine), &k, &v);
    return v;
}

bool profileEntryWritable(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    // A line break or a stray "=" / "]" would make the line say something else when read.
    return !section.empty() && !key.empty() && !holdsLineBreak(section) && !holdsLineBreak(key) &&
           !holdsLineBreak(value) && key.find('=') == std::string_view::npos &&
           section.find(']') == std::string_view::npos && key.front() != '[' &&
           key.front() != ';' && key.front() != '#';
}

std::string profileTextWith(const std::string& text, std::string_view section, std::string_view key,
                            std::string_view value) {
    section = trim(section);
    key = trim(key);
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
    return out;
}

}  // namespace dorvan::platform
