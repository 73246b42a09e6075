/*
 * Lists a folder through an open handle, turning each record the system returns into a DirEntry
 * for the callback. The overload that takes a path opens it as a ConfinedDir root and lists that
 * root, so both ways in share one loop.
 */
#include <vector>

#include "platform/confined_dir.h"
#include "platform/directory.h"
#include "platform/handles_win32.h"

namespace dorvan::platform {

namespace win32 {

int forEachEntryOfHandle(HANDLE dir, const std::function<void(const DirEntry&)>& visit) {
    // 64 KiB a call: the system fills it with as many entries as fit.
    std::vector<unsigned char> buffer(64 * 1024);
    // The restart class begins at the first entry even if the handle was listed before. Later
    // calls must use the plain class, or the first batch would come back again and again.
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(dir, kind, buffer.data(),
                                            static_cast<DWORD>(buffer.size()))) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_NO_MORE_FILES) return 0;
            return errnoFrom(error);
        }
        kind = FileIdBothDirectoryInfo;
        size_t offset = 0;
        for (;;) {
            const auto* info =
                reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + offset);
            // FileNameLength counts bytes and the name has no terminating null, so the length must
            // be passed.
            const std::wstring_view wide(info->FileName, info->FileNameLength / sizeof(wchar_t));
            if (wide != L"." && wide != L"..") {
                // entry.name is a view of this string, which is gone after the visit.
                const std::string name = narrow(wide);
                FILETIME written;
                written.dwLowDateTime = info->LastWriteTime.LowPart;
                written.dwHighDateTime = static_cast<DWORD>(info->LastWriteTime.HighPart);
                DirEntry entry{name, EntryKind::File, {}, OtherKind::None, 0};
                factsFrom(info->FileAttributes, written, info->EndOfFile.QuadPart, entry.facts,
                          entry.kind, entry.other);
                visit(entry);
            }
            if (info->NextEntryOffset == 0) break;
            offset += info->NextEntryOffset;
        }
    }
}

}  // namespace win32

int forEachEntry(const std::string& directory, const std::function<void(const DirEntry&)>& visit) {
    ConfinedDir root;
    if (const int rc = ConfinedDir::openRoot(directory, root)) return rc;
    return root.forEachEntry("", visit);
}

}  // namespace dorvan::platform
