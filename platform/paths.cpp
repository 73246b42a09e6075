/*
 * Converts between native paths and listing names, and joins, cuts and trims paths purely as text,
 * without asking the file system. On Linux both conversions are the same swap of "/" and "\", so
 * converting twice gives the original back and the length never changes; on Windows the text
 * passes through unchanged. The cuts find separators through isDirSep, so there "/" counts as well
 * as "\". Results of type string_view or RelativeSplit point into the caller's text, which must
 * outlive them.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cstddef>

namespace dorvan::platform {

namespace {

#ifdef _WIN32
// The two forms are one; "/" is a separator to the system as well.
char swapped(char c) {
    return c;
}
#else
// The two forms differ only in these two bytes, each standing for the other.
static_assert(kNameByteForBackslash == kDirSep);

// Both bytes are exchanged in one step: replacing one after the other would turn both into the
// same byte and lose which was the separator.
char swapped(char c) {
    return c == kNameSep ? kDirSep : c == kDirSep ? kNameSep : c;
}
#endif

// i stays one above the index tested, since an unsigned index cannot pass below 0 to end the loop.
// In "a/b", i = 3 tests "b", then i = 2 finds the "/" and gives 1.
size_t lastSeparator(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (isDirSep(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

// Sized once and filled: a scan makes the listed name of every file it finds this way.
void appendSwapped(std::string& out, std::string_view text) {
    // What out already holds is kept and the new text starts at its old end. text must not point
    // into out, as resize may move those bytes.
    const size_t at = out.size();
    out.resize(at + text.size());
    std::transform(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                   swapped);
}

}  // namespace

std::string toNativeName(std::string_view listingName) {
    std::string out;
    out.reserve(listingName.size());
    appendSwapped(out, listingName);
    return out;
}

std::string toListingName(std::string_view nativeRelative) {
    return toNativeName(nativeRelative);
}

void appendListingName(std::string& out, std::string_view nativeRelative) {
    appendSwapped(out, nativeRelative);
}

// Adds no separator, so root must end with one. Only the listing name is swapped: root is native
// already, and a "\" in one of its folder names has to stay.
std::string joinNative(std::string_view root, std::string_view listingName) {
    std::string out(root);
    out.reserve(root.size() + listingName.size());
    appendSwapped(out, listingName);
    return out;
}

const char* fullPathBeginning() {
#ifdef _WIN32
    return "a drive (C:\\) or \\\\server\\share\\";
#else
    return "/";
#endif
}

bool isDirSep(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// Keeps the separator, so that this and fileNamePart together give the path again: "/d/a.txt" is
// "/d/" and "a.txt", "/d/" is "/d/" and "".
std::string directoryPart(std::string_view path) {
    const size_t pos = lastSeparator(path);
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string fileNamePart(std::string_view path) {
    const size_t pos = lastSeparator(path);
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

bool endsWithSeparator(std::string_view path) {
    return !path.empty() && isDirSep(path.back());
}

std::string withTrailingSeparator(std::string path) {
    // An empty path stays empty, since a separator alone would name the root.
    if (!path.empty() && !isDirSep(path.back())) path.push_back(kDirSep);
    return path;
}

bool isFullPath(std::string_view path) {
#ifdef _WIN32
    // The size is tested first, so the three indexes exist. "C:" and "C:x" are not full: they
    // depend on the drive's current folder.
    const bool drive = path.size() >= 3 && path[1] == ':' && isDirSep(path[2]) &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive || (path.size() >= 2 && isDirSep(path[0]) && isDirSep(path[1]));
#else
    return !path.empty() && path.front() == kDirSep;
#endif
}

std::string joinRelative(std::string_view folder, std::string_view name) {
    std::string out;
    out.reserve(folder.size() + 1 + name.size());
    out.append(folder);
    // With an empty folder a separator would make "/f.txt", a path from the root instead of a
    // relative one.
    if (!folder.empty()) out.push_back(kDirSep);
    out.append(name);
    return out;
}

RelativeSplit splitFirstLevel(std::string_view relative) {
    size_t pos = 0;
    while (pos < relative.size() && !isDirSep(relative[pos])) ++pos;
    if (pos == relative.size()) pos = std::string_view::npos;
    if (pos == std::string_view::npos) return {relative, {}, false};
    // "a/" gives "a" and an empty tail with split true; only the flag tells it from "a", which has
    // no separator.
    return {relative.substr(0, pos), relative.substr(pos + 1), true};
}

RelativeSplit splitLastLevel(std::string_view relative) {
    const size_t pos = lastSeparator(relative);
    if (pos == std::string_view::npos) return {{}, relative, false};
    return {relative.substr(0, pos), relative.substr(pos + 1), true};
}

std::string_view trimSeparators(std::string_view path) {
    while (!path.empty() && isDirSep(path.front())) path.remove_prefix(1);
    while (!path.empty() && isDirSep(path.back())) path.remove_suffix(1);
    return path;
}

std::string expandHome(std::string_view typed, std::string_view home) {
    if (typed.empty() || typed.front() != '~') return std::string(typed);
    if (typed.size() > 1 && !isDirSep(typed[1])) return std::string(typed);
    std::string out(home);
    // "~/x" with a home of "/" is "/x", not "//x".
    if (typed.size() > 1 && endsWithSeparator(out)) out.pop_back();
    // The separator after "~" is kept and joins the two parts: with a home of "/home/ann/", "~/x"
    // loses the home's last "/" above and becomes "/home/ann/x".
    out.append(typed.substr(1));
    return out;
}

}  // namespace dorvan::platform
