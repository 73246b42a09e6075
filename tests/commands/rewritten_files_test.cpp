// The three files the program rewrites (set file, list file, settings file) are replaced
// the same way: mode, owner and a symbolic link kept, and a failure leaves the old file
// and no temporary file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "commands/list_file.h"
#include "setfile/set_file.h"
#include "support/settings.h"
#include "testkit/case_name.h"
#include "testkit/run_unprivileged.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::listTree;
using testkit::readFile;
using testkit::TestSession;
using testkit::writeFile;

// One way of writing a file, reduced to a common result so that the same three tests can run on
// each writer. The value what names the case in the test's name.
struct RewrittenFile {
    const char* what;
    // Writes the file at path; gives 0 or an errno.
    std::function<int(Session&, const std::string& path)> write;
};

// Adds an entry on each call, so a test that writes twice has two entries in the set the second
// time.
int writeSet(Session& session, const std::string& path) {
    session.BackupSet.add("[List0]", "/data/", "/backup/", "", false);
    return WriteSetFile(session, path);
}

int writeList(Session& session, const std::string& path) {
    int error = 0;
    // WriteListFile reports success as true and its errno through the pointer; this turns the two
    // into the single 0 or errno the tests compare.
    return WriteListFile(session, SetRun(session.BackupSet), path, &error) ? 0 : error;
}

int writeSettings(Session&, const std::string& path) {
    SettingsFile settings(path);
    return settings.writeString(kCommon, "LogLevel", "3");
}

class Rewritten : public ::testing::TestWithParam<RewrittenFile> {
  protected:
    // The folder of the test's files, apart from the session's own settings and log.
    std::string folder() const { return ts.dir / "files/"; }
    // Only regular files show up here: the tests below expect neither the link nor empty folders
    // in it, so a leftover temporary file would stand out.
    std::vector<std::string> files() const { return listTree(folder()); }

    TestSession ts;
};

TEST_P(Rewritten, KeepsModeOwnerAndSymbolicLink) {
    testkit::makeDirs(folder() + "real");
    const std::string real = folder() + "real/file";
    writeFile(real, "[COMMON]\r\nold contents\r\n");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    // Under root the file goes to another user, because a replacement made by root would belong to
    // root unless the owner is restored. Other users cannot give files away, so they keep their
    // own id.
    const uid_t owner = geteuid() == 0 ? testkit::kNobody : geteuid();
    ASSERT_EQ(chown(real.c_str(), owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(symlink("real/file", (folder() + "link").c_str()), 0);

    ASSERT_EQ(GetParam().write(ts.session, folder() + "link"), 0);

    struct stat st {};
    ASSERT_EQ(lstat((folder() + "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, owner);
    // Shows that the new contents went through the link into the real file; otherwise a write that
    // did nothing would pass.
    EXPECT_NE(readFile(real), "[COMMON]\r\nold contents\r\n");
    EXPECT_EQ(files(), std::vector<std::string>{"real/file"});
}

TEST_P(Rewritten, AReadOnlyFileIsLeftAsItWas) {
    testkit::makeDirs(folder());
    const std::string path = folder() + "file";
    writeFile(path, "[COMMON]\r\nprotected\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Renaming over a file needs write access to its folder, not to the file, so mode 0444 alone
    // would not stop a replacement. EACCES shows that the file's own mode is respected.
    EXPECT_EQ(GetParam().write(ts.session, path), EACCES);
    EXPECT_EQ(readFile(path), "[COMMON]\r\nprotected\r\n");
    EXPECT_EQ(files(), std::vector<std::string>{"file"});
}

TEST_P(Rewritten, AFailedWriteLeavesNoTemporaryFile) {
    // Here "file" is a folder that is not empty, which a rename of a file cannot replace. The
    // second write fails earlier, as its parent folder does not exist.
    testkit::makeDirs(folder() + "file/inside");
    EXPECT_NE(GetParam().write(ts.session, folder() + "file"), 0);
    EXPECT_EQ(GetParam().write(ts.session, folder() + "missing/file"), ENOENT);
    EXPECT_EQ(files(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, Rewritten,
                         ::testing::Values(RewrittenFile{"set file", writeSet},
                                           RewrittenFile{"list file", writeList},
                                           RewrittenFile{"settings file", writeSettings}),
                         testkit::caseName<RewrittenFile>);

}  // namespace
}  // namespace dorvan
