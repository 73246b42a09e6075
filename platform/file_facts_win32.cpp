#include "platform/file_facts.h"

#include "platform/confined_dir.h"
#include "platform/handles_win32.h"
#include "platform/paths.h"

namespace dorvan::platform {

using namespace win32;

namespace {

// FILETIME counts 100 ns from 1601; Unix time seconds from 1970.
constexpr int64_t kUnixEpoch = 116444736000000000LL;

FILETIME fileTimeFromUnix(std::time_t t) {
    ULARGE_INTEGER value;
    value.QuadPart = static_cast<uint64_t>(static_cast<int64_t>(t) * 10000000LL + kUnixEpoch);
    FILETIME out;
    out.dwLowDateTime = value.LowPart;
    out.dwHighDateTime = value.HighPart;
    return out;
}

}  // namespace

// The local time of a file as the system's own file manager shows it: the zone's offset of
// now (FileTimeToLocalFileTime), then the DOS fields (FileTimeToDosDateTime).
// Windows converts by its own calls, which keep nothing of ours.
void localZoneChanged() {}

int32_t dosTimeFromUnix(std::time_t t) {
    return dosTimeFromFileTime(fileTimeFromUnix(t < 0 ? 0 : t));
}

int statEntry(const std::string& path, FileFacts& facts, EntryKind& kind, OtherKind& other) {
    const HANDLE h = ::CreateFileW(
        longPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastErrno();
    UniqueHandle held(h);
    return factsOfHandle(h, {}, facts, kind, other);
}

int statEntry(const std::string& path, FileFacts& facts, EntryKind& kind) {
    OtherKind other = OtherKind::None;
    return statEntry(path, facts, kind, other);
}

}  // namespace dorvan::platform
