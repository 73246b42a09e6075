#include "platform/case_sense.h"

#include <cerrno>

#include "platform/handles_win32.h"
#include "platform/paths.h"

namespace dorvan::platform {

using namespace win32;

namespace {

constexpr ULONG kCaseSensitiveDir = 0x00000001;  // FILE_CS_FLAG_CASE_SENSITIVE_DIR

// A folder marked case-sensitive (as Windows marks folders shared with Linux) tells names
// apart; every other folder of the system folds case. The folder says which itself.
CaseSense ofHandle(HANDLE folder) {
    FILE_CASE_SENSITIVE_INFO info{};
    if (::GetFileInformationByHandleEx(folder, kFileCaseSensitiveInfo, &info, sizeof info))
        return (info.Flags & kCaseSensitiveDir) != 0 ? CaseSense::TellsApart : CaseSense::Folds;
    return CaseSense::Folds;
}

}  // namespace

CaseSense caseSenseOf(const ConfinedDir& folder) {
    if (!folder.isOpen()) return CaseSense::Unknown;
    return ofHandle(toHandle(folder.nativeHandle()));
}

CaseSense caseSenseOfRoot(const std::string& root) {
    ConfinedDir folder;
    int rc = ConfinedDir::openRoot(root, folder);
    if (rc == ENOENT) {
        std::string path = root;
        while (path.size() > 1 && endsWithSeparator(path)) path.pop_back();
        const std::string parent = directoryPart(path);
        if (parent.empty()) return CaseSense::Unknown;
        rc = ConfinedDir::openRoot(parent, folder);
    }
    return rc == 0 ? caseSenseOf(folder) : CaseSense::Unknown;
}

}  // namespace dorvan::platform
