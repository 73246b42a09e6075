/*
 * Resolves an open folder or a path to the name the system reports for the opened object, and
 * tests whether one path lies at or below another. Both realPathOf overloads end in finalPathOf;
 * the one taking a string climbs to the nearest level that opens. An empty result means nothing
 * could be resolved. liesWithin compares text alone, so links must be resolved beforehand.
 */
#include "platform/real_path.h"

#include <vector>

#include "platform/handles_win32.h"
#include "platform/paths.h"

namespace dorvan::platform {

using namespace win32;

namespace {

std::string finalPathOf(HANDLE h) {
    const DWORD n = ::GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED);
    if (n == 0) return {};
    std::wstring path(n, L'\0');
    const DWORD m = ::GetFinalPathNameByHandleW(h, path.data(), n, FILE_NAME_NORMALIZED);
    // The first call counts the terminating null and a successful second one does not, so m >= n
    // means the path grew in between.
    if (m == 0 || m >= n) return {};
    path.resize(m);
    std::string out = shortForm(path);
    while (out.size() > 3 && endsWithSeparator(out)) out.pop_back();
    return out;
}

std::string realPathIfThere(const std::string& path) {
    // Backup semantics are what lets CreateFileW open a folder.
    const HANDLE h = ::CreateFileW(longPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    UniqueHandle held(h);
    return finalPathOf(h);
}

// Names compare as the file system compares them: without regard to case.
bool sameNames(std::string_view a, std::string_view b) {
    const std::wstring wa = widen(a), wb = widen(b);
    return ::CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                                  static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::string realPathOf(const ConfinedDir& folder) {
    return finalPathOf(toHandle(folder.nativeHandle()));
}

std::string realPathOf(const std::string& path) {
    if (path.empty()) return {};
    std::string there = shortForm(longPath(path));
    std::vector<std::string> missing;
    for (;;) {
        std::string real = realPathIfThere(there);
        if (!real.empty()) {
            // With only C:\a there, C:\a\b\c leaves c, b in missing; going backwards restores b,
            // then c.
            for (auto level = missing.rbegin(); level != missing.rend(); ++level)
                real = withTrailingSeparator(std::move(real)) + *level;
            return real;
        }
        while (there.size() > 3 && endsWithSeparator(there)) there.pop_back();
        const std::string parent = directoryPart(there);
        if (parent.empty() || parent.size() >= there.size()) return {};
        missing.push_back(fileNamePart(there));
        there = parent;
    }
}

bool liesWithin(const std::string& inner, const std::string& outer) {
    if (outer.empty() || inner.empty()) return false;
    std::string base = outer;
    while (!base.empty() && endsWithSeparator(base)) base.pop_back();
    if (inner.size() < base.size()) return false;
    if (!sameNames(std::string_view(inner).substr(0, base.size()), base)) return false;
    // The next character must be a separator, or C:\ab would count as inside C:\a.
    return inner.size() == base.size() || isDirSep(inner[base.size()]);
}

}  // namespace dorvan::platform
