#include "platform/access_rights.h"

#include <aclapi.h>

#include <cerrno>

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

namespace {

// Owner, group and the discretionary ACL always; the audit entries (SACL) only with the
// security privilege, which EnablePrivileges asks for.
int copySecurity(HANDLE from, HANDLE to, bool withAudit) {
    SECURITY_INFORMATION what =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    if (withAudit) what |= SACL_SECURITY_INFORMATION;
    PSID owner = nullptr, group = nullptr;
    PACL dacl = nullptr, sacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD rc = ::GetSecurityInfo(from, SE_FILE_OBJECT, what, &owner, &group, &dacl,
                                 withAudit ? &sacl : nullptr, &descriptor);
    if (rc != ERROR_SUCCESS) return errnoFrom(rc);
    // Inherited entries stay inherited: the copy's own are those the source had itself.
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    what |= (control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                          : UNPROTECTED_DACL_SECURITY_INFORMATION;
    rc = ::SetSecurityInfo(to, SE_FILE_OBJECT, what, owner, group, dacl, sacl);
    if (rc == ERROR_INVALID_OWNER || rc == ERROR_PRIVILEGE_NOT_HELD) {
        // Without the restore privilege another user cannot be made the owner: the
        // rest is copied all the same.
        what &= ~static_cast<SECURITY_INFORMATION>(OWNER_SECURITY_INFORMATION |
                                                   GROUP_SECURITY_INFORMATION);
        rc = ::SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, sacl);
    }
    ::LocalFree(descriptor);
    return errnoFrom(rc);
}

int copyBetween(HANDLE fromDir, std::string_view from, HANDLE toDir, std::string_view to) {
    UniqueHandle source, target;
    bool withAudit = true;
    int rc =
        openBeneath(fromDir, from, READ_CONTROL | ACCESS_SYSTEM_SECURITY, FILE_OPEN, 0, source);
    if (rc == EACCES) {
        withAudit = false;
        rc = openBeneath(fromDir, from, READ_CONTROL, FILE_OPEN, 0, source);
    }
    if (rc != 0) return rc;
    const ACCESS_MASK write = WRITE_DAC | WRITE_OWNER | (withAudit ? ACCESS_SYSTEM_SECURITY : 0);
    rc = openBeneath(toDir, to, write, FILE_OPEN, 0, target);
    if (rc == EACCES && withAudit) {
        withAudit = false;
        rc = openBeneath(toDir, to, WRITE_DAC | WRITE_OWNER, FILE_OPEN, 0, target);
    }
    if (rc != 0) return rc;
    return copySecurity(source.get(), target.get(), withAudit);
}

}  // namespace

int32_t copyAccessRights(const ConfinedDir& fromRoot, std::string_view from,
                         const ConfinedDir& toRoot, std::string_view to) {
    return copyBetween(toHandle(fromRoot.nativeHandle()), from, toHandle(toRoot.nativeHandle()),
                       to);
}

int32_t copyAccessRights(const std::string& from, const std::string& to) {
    ConfinedDir fromFolder, toFolder;
    std::string fromName, toName;
    if (const int rc = openFolderOfPath(from, fromFolder, fromName)) return rc;
    if (const int rc = openFolderOfPath(to, toFolder, toName)) return rc;
    return copyAccessRights(fromFolder, fromName, toFolder, toName);
}

// Windows keeps no mode bits: a file's rights are its security, which copyAccessRights
// carries with NTCopy; nothing tells here whether it changed, and nothing is to be done
// without it.
int32_t rightsDiffer(const ConfinedDir&, std::string_view, const ConfinedDir&, std::string_view,
                     bool, bool& differ) {
    differ = false;
    return 0;
}

// What stands for mode bits here are the attributes a user sets (read-only, hidden, system,
// archive): a change of them alone is carried by giving the copy those of the source.
int32_t copyModeBits(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
                     std::string_view to, bool& setIdCleared) {
    setIdCleared = false;
    FileFacts facts;
    EntryKind kind = EntryKind::Other;
    OtherKind other = OtherKind::None;
    if (const int rc = fromRoot.statEntry(from, facts, kind, other)) return rc;
    return toRoot.setAttributes(to, facts.attr);
}

}  // namespace dorvan::platform
