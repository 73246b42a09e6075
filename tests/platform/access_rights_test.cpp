/*
 * Checks that copyAccessRights gives one path the permission bits, the access ACL, a folder's
 * default ACL and the owner and group of another, and that failures come back as errno values. The
 * tests give source and destination different rights, copy, and read the destination back through
 * modeOf, aclText or stat. setAcl comes before the copy, and its false result makes the test skip
 * on a file system without ACLs. Tests that give files to another owner need root and skip
 * otherwise.
 */
#include "platform/access_rights.h"

#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "testkit/run_unprivileged.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::makeDirs;
using testkit::TempDir;
using testkit::writeFile;

// The ACL of a path in short text form, or "none".
std::string aclText(const std::string& path, acl_type_t type) {
    // A folder without a default ACL gives an ACL with no entries, not an error, and that is what
    // "none" stands for. An access ACL has at least its user, group and other entries.
    acl_t acl = acl_get_file(path.c_str(), type);
    if (!acl) return "error";
    std::string out = "none";
    if (acl_entries(acl) > 0) {
        // Numeric ids keep the text the same on every machine, whatever name user 65534 has there.
        char* text = acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
        out = text ? text : "error";
        // The text is allocated by libacl and is freed with acl_free, just like the ACL itself.
        acl_free(text);
    }
    acl_free(acl);
    return out;
}

// Sets an ACL from text; false when the file system keeps no ACLs.
bool setAcl(const std::string& path, acl_type_t type, const char* text) {
    acl_t acl = acl_from_text(text);
    // Text that does not parse is a mistake in the test and fails it; a refusal by acl_set_file
    // just returns false, so the caller can skip.
    EXPECT_NE(acl, nullptr) << text;
    const bool ok = acl_set_file(path.c_str(), type, acl) == 0;
    acl_free(acl);
    return ok;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // Drops the file type but keeps the set-id and sticky bits, which the set_group_id case
    // depends on.
    return st.st_mode & 07777;
}

struct ModeCase {
    const char* what;
    mode_t from;
    // The destination's mode before the copy. It differs from the source's in each case, so a copy
    // that did nothing would fail.
    mode_t to;
};

class CopiesMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CopiesMode, ModeBitsArrive) {
    const ModeCase& c = GetParam();
    TempDir dir;
    writeFile(dir / "from", "a");
    writeFile(dir / "to", "b");
    // Set after the files are written, so the umask has no say and the mode 0444 does not get in
    // the way of writing.
    ASSERT_EQ(::chmod((dir / "from").c_str(), c.from), 0);
    ASSERT_EQ(::chmod((dir / "to").c_str(), c.to), 0);
    EXPECT_EQ(copyAccessRights(dir / "from", dir / "to"), 0);
    EXPECT_EQ(modeOf(dir / "to"), c.from);
}

// Linux can clear the set-group-ID bit when a file's owner changes, so a copy that set the mode
// first and the owner afterwards could lose the 02755.
INSTANTIATE_TEST_SUITE_P(Cases, CopiesMode,
                         ::testing::Values(ModeCase{"narrower", 0600, 0666},
                                           ModeCase{"wider", 0775, 0600},
                                           ModeCase{"read_only", 0444, 0644},
                                           ModeCase{"set_group_id", 02755, 0644}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(CopyAccessRights, ExtendedAccessAcl) {
    TempDir dir;
    writeFile(dir / "from", "a");
    writeFile(dir / "to", "b");
    if (!setAcl(dir / "from", ACL_TYPE_ACCESS,
                "u::rw-,u:65534:r--,g::r--,g:65534:rw-,m::rw-,o::---"))
        GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
    ASSERT_EQ(copyAccessRights(dir / "from", dir / "to"), 0);
    EXPECT_EQ(aclText(dir / "to", ACL_TYPE_ACCESS), aclText(dir / "from", ACL_TYPE_ACCESS));
    // With a mask present the group bits of the mode show the mask, not the group entry: here rw-
    // for the mask gives 0660, although the group itself has r--.
    EXPECT_EQ(modeOf(dir / "to"), modeOf(dir / "from"));
}

TEST(CopyAccessRights, ExtendedAclIsDroppedForAPlainOne) {
    TempDir dir;
    writeFile(dir / "from", "a");
    writeFile(dir / "to", "b");
    ASSERT_EQ(::chmod((dir / "from").c_str(), 0640), 0);
    // The destination starts with an extra user entry. Copying the mode bits alone would leave
    // that entry in place and merely narrow the mask, so the whole ACL has to be replaced.
    if (!setAcl(dir / "to", ACL_TYPE_ACCESS, "u::rw-,u:65534:rwx,g::r--,m::rwx,o::r--"))
        GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
    ASSERT_EQ(copyAccessRights(dir / "from", dir / "to"), 0);
    EXPECT_EQ(aclText(dir / "to", ACL_TYPE_ACCESS), "user::rw-,group::r--,other::---");
    EXPECT_EQ(modeOf(dir / "to"), 0640);
}

struct DefaultAclCase {
    const char* what;
    const char* fromDefault;  // nullptr: none
    const char* toDefault;
    // In the long form that aclText gives back; the two fields above use the short form that
    // acl_from_text also reads.
    const char* expected;
};

class CopiesDefaultAcl : public ::testing::TestWithParam<DefaultAclCase> {};

TEST_P(CopiesDefaultAcl, DirectoriesOnly) {
    const DefaultAclCase& c = GetParam();
    TempDir dir;
    makeDirs(dir / "from");
    makeDirs(dir / "to");
    // A null text means that the folder gets no default ACL at all, so nothing is set and nothing
    // can be refused.
    if (c.fromDefault && !setAcl(dir / "from", ACL_TYPE_DEFAULT, c.fromDefault))
        GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
    if (c.toDefault && !setAcl(dir / "to", ACL_TYPE_DEFAULT, c.toDefault))
        GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
    ASSERT_EQ(copyAccessRights(dir / "from", dir / "to"), 0);
    EXPECT_EQ(aclText(dir / "to", ACL_TYPE_DEFAULT), c.expected);
}

// "removed" expects the destination's default ACL to be deleted when the source has none; left
// there, it would pass its rights on to new files in the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopiesDefaultAcl,
    ::testing::Values(DefaultAclCase{"added", "u::rwx,u:65534:r-x,g::r-x,m::r-x,o::---", nullptr,
                                     "user::rwx,user:65534:r-x,group::r-x,mask::r-x,other::---"},
                      DefaultAclCase{"replaced", "u::rwx,g::rwx,o::---",
                                     "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x",
                                     "user::rwx,group::rwx,other::---"},
                      DefaultAclCase{"removed", nullptr, "u::rwx,g::r-x,o::r-x", "none"},
                      DefaultAclCase{"none_to_none", nullptr, nullptr, "none"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CopyAccessRights, OwnerAndGroupAsRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing the owner needs root";
    TempDir dir;
    writeFile(dir / "from", "a");
    writeFile(dir / "to", "b");
    // The destination still belongs to root, so the owner and group read below can only come from
    // the copy.
    ASSERT_EQ(::chown((dir / "from").c_str(), testkit::kNobody, testkit::kNobody), 0);
    ASSERT_EQ(copyAccessRights(dir / "from", dir / "to"), 0);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "to").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testkit::kNobody);
    EXPECT_EQ(st.st_gid, testkit::kNobody);
}

TEST(CopyAccessRights, OwnerChangeRefusedWithoutPrivilege) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the two files different owners";
    TempDir dir;
    writeFile(dir / "from", "a");
    writeFile(dir / "to", "b");
    testkit::openUp(dir.path(), 0755);
    // The source stays with root. Taking over its owner would mean giving a file to root, which an
    // unprivileged user may not do, and the refusal must be reported as EPERM.
    ASSERT_EQ(::chown((dir / "to").c_str(), testkit::kNobody, testkit::kNobody), 0);
    const int rc =
        testkit::runUnprivileged([&] { return copyAccessRights(dir / "from", dir / "to"); });
    EXPECT_EQ(rc, EPERM);
}

TEST(CopyAccessRights, UnprivilegedCopyOfOwnFiles) {
    TempDir dir;
    testkit::openUp(dir.path());
    // Both files are made inside the call, so they belong to the unprivileged user and no change
    // of owner stands in the way. A result of 1 means that the copy failed, 2 that the mode is
    // wrong.
    const int rc = testkit::runUnprivileged([&] {
        const std::string from = dir / "mine", to = dir / "copy";
        writeFile(from, "a");
        writeFile(to, "b");
        ::chmod(from.c_str(), 0604);
        if (copyAccessRights(from, to) != 0) return 1;
        return modeOf(to) == 0604 ? 0 : 2;
    });
    EXPECT_EQ(rc, 0);
}

TEST(CopyAccessRights, MissingFiles) {
    TempDir dir;
    writeFile(dir / "there", "a");
    // A missing source and a missing destination give the same error, so the caller cannot tell
    // from the code which of the two is absent.
    EXPECT_EQ(copyAccessRights(dir / "none", dir / "there"), ENOENT);
    EXPECT_EQ(copyAccessRights(dir / "there", dir / "none"), ENOENT);
}

}  // namespace
}  // namespace dorvan::platform
