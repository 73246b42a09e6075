#include "platform/mount_points.h"

#include "platform/handles_win32.h"
#include "platform/paths.h"

namespace dorvan::platform {

using namespace win32;

namespace {

// The volume a folder lies on, by the path of its volume's root ("C:\", or the folder a
// volume is mounted in).
std::wstring volumeOf(const std::string& folder) {
    wchar_t root[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameW(longPath(folder).c_str(), root, MAX_PATH + 1)) return {};
    return root;
}

}  // namespace

// A folder is a volume of its own where a volume is mounted in it (an NTFS mount point). A
// drive's or a share's root is the root of its file system, as "/" is on Linux: false.
bool onFileSystemOfItsOwn(const std::string& folder) {
    const std::wstring volume = volumeOf(folder);
    if (volume.empty() || (volume.size() == 3 && volume[1] == L':') || volume.rfind(L"\\", 0) == 0)
        return false;
    const std::wstring wanted = longPath(withTrailingSeparator(folder));
    const std::wstring found = volume.rfind(L"\\\\?\\", 0) == 0 ? volume : L"\\\\?\\" + volume;
    return ::CompareStringOrdinal(wanted.data(), static_cast<int>(wanted.size()), found.data(),
                                  static_cast<int>(found.size()), TRUE) == CSTR_EQUAL;
}

// Windows keeps no table of mount points that are not mounted: a disk that is absent has
// no folder at all, which the destination's missing root already tells.
bool namedAsMountPoint(const std::string&, const MountTables&) {
    return false;
}

}  // namespace dorvan::platform
