// A home folder backed up by the built program in batch mode, with what a Linux home holds:
// dot folders, a private folder, empty folders, links to a file, to a folder, outside the
// tree and to nothing, a sparse file, names a listing line cannot carry as they are, names
// that differ only in case, a file renamed in case only, and extended attributes. rsync,
// asked what it would change (-aHAXn --delete), is the oracle: after each run the backup
// equals the source.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/scripted_port.h"
#include "program_fixture.h"
#include "setfile/set_file.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::makeDirs;
using testkit::readFile;
using testkit::shell;
using testkit::writeFile;
using Lines = std::vector<std::string>;

constexpr std::time_t kOld = 1600000000;

Lines linesOf(const std::string& text) {
    Lines out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

class HomeBackup : public testkit::ProgramCopy {
  protected:
    void SetUp() override {
        ProgramCopy::SetUp();
        if (IsSkipped()) return;
        if (shell("command -v rsync >/dev/null") != 0) GTEST_SKIP() << "rsync is not installed";
        makeHome();
        // The first backup goes to a folder not made yet.
        ASSERT_EQ(::rmdir(data("dst").c_str()), 0);
    }

    std::string src(const std::string& name = "") const { return data("src/" + name); }
    std::string dst(const std::string& name = "") const { return data("dst/" + name); }

    void link(const std::string& target, const std::string& name) const {
        ASSERT_EQ(::symlink(target.c_str(), src(name).c_str()), 0) << name;
    }

    void makeHome() {
        writeFile(src(".config/app/settings.ini"), "[main]\nx=1\n", kOld);
        writeFile(src(".ssh/id_ed25519"), "private key", kOld);
        ASSERT_EQ(::chmod(src(".ssh/id_ed25519").c_str(), 0600), 0);
        ASSERT_EQ(::chmod(src(".ssh").c_str(), 0700), 0);
        makeDirs(src("Downloads"));
        makeDirs(src(".cache/thumbnails"));
        writeFile(src("Documents/notes.txt"), "notes", kOld);
        writeFile(src("Documents/Report.doc"), "report", kOld);
        writeFile(src("Documents/old.txt"), "to be deleted", kOld);
        writeFile(src("a|b.txt"), "bar", kOld);
        writeFile(src("trailing "), "blank", kOld);
        writeFile(src(" leading"), "blank", kOld);
        writeFile(src("back\\slash"), "backslash", kOld);
        writeFile(src("Makefile"), "upper", kOld);
        writeFile(src("makefile"), "lower", kOld);
        link(".config/app/settings.ini", ".bashrc");
        link("Documents", "docs");
        link("/etc/hostname", "outside");
        link("nowhere", "dangling");
        const int fd = ::open(src("vm.img").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 32 << 20), 0);
        ASSERT_EQ(::pwrite(fd, "boot", 4, 16 << 20), 4);
        ::close(fd);
        m_xattrs = ::setxattr(src("Documents/notes.txt").c_str(), "user.origin", "home", 4, 0) == 0;
    }

    // What rsync would still change to make the backup equal the source: nothing, when the
    // backup is whole.
    Lines oracle() const {
        const std::string out = dir / "out/rsync.txt";
        shell("rsync -aHAXn --delete -i '" + src() + "' '" + dst() + "' >'" + out + "' 2>&1");
        return linesOf(readFile(out));
    }

    // The lines the last run logged that begin with prefix.
    Lines logged(const std::string& prefix) const {
        Lines out;
        for (const std::string& line : testkit::readLogMessages(bin("dorvan.log")))
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        return out;
    }
    testkit::ProgramRun runClean(const std::string& args) {
        ::unlink(bin("dorvan.log").c_str());
        return run(args);
    }

    bool m_xattrs = false;
};

TEST_F(HomeBackup, EverythingIsBackedUpAndTheNextRunCopiesNothing) {
    const std::string set = setFile();
    const testkit::ProgramRun first = runClean("B set.dvk");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(oracle(), Lines{});
    // The holes of the sparse file stay holes; the attributes come along.
    struct stat from {
    }, to{};
    ASSERT_EQ(::stat(src("vm.img").c_str(), &from), 0);
    ASSERT_EQ(::stat(dst("vm.img").c_str(), &to), 0);
    EXPECT_LE(to.st_blocks, from.st_blocks + from.st_blocks / 10 + 16);
    if (m_xattrs) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(dst("Documents/notes.txt").c_str(), "user.origin", value, 8), 4);
    }

    // The saved set reads back exactly: the listing names every file, link and empty folder
    // of the backup, and is written again byte for byte.
    ScriptedPort port;
    Session session(port);
    session.settings.ShowErrors = false;
    int bad = -1;
    ASSERT_TRUE(ReadSetFile(session, set, &bad));
    EXPECT_EQ(bad, 0);
    Lines listed;
    for (int k = 0; k < session.BackupSet[0].destList->Count(); ++k)
        listed.emplace_back(session.BackupSet[0].destList->Name(k));
    EXPECT_EQ(listed,
              (Lines{" leading", ".bashrc", ".cache\\thumbnails", ".config\\app\\settings.ini",
                     ".ssh\\id_ed25519", "a|b.txt", "back/slash", "dangling", "docs",
                     "Documents\\notes.txt", "Documents\\old.txt", "Documents\\Report.doc",
                     "Downloads", "Makefile", "makefile", "outside", "trailing ", "vm.img"}));
    ASSERT_EQ(WriteSetFile(session, dir / "out/again.dvk"), 0);
    EXPECT_EQ(readFile(dir / "out/again.dvk"), readFile(set));

    const testkit::ProgramRun second = runClean("B set.dvk");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(logged("copy "), Lines{});
    EXPECT_EQ(oracle(), Lines{});

    // The content check finds every file, link and empty folder a faithful copy.
    const testkit::ProgramRun verify = runClean("V set.dvk");
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

TEST_F(HomeBackup, ASynchronizeAfterEditsOnBothSidesGivesTheExpectedActions) {
    const std::string set = setFile();
    writeFile(bin("dorvan.ini"), "[COMMON]\r\nExistFile=2\r\n");
    ASSERT_EQ(runClean("B set.dvk").status, 0);
    // On the source: an edit, a new file, a deletion, a rename in case only with an edit.
    writeFile(src("Documents/notes.txt"), "notes, edited", kOld + 600);
    writeFile(src("Documents/new.txt"), "new", kOld + 600);
    ASSERT_EQ(::unlink(src("Documents/old.txt").c_str()), 0);
    ASSERT_EQ(::rename(src("Documents/Report.doc").c_str(), src("Documents/REPORT.doc").c_str()),
              0);
    writeFile(src("Documents/REPORT.doc"), "report, edited", kOld + 600);
    // On the destination: an edit of a name the listing line holds escaped, newer there.
    writeFile(dst("a|b.txt"), "bar, edited on the backup", kOld + 1200);
    // The destination is scanned again, as Update destination does.
    writeFile(set, "[List0]\r\n*source=" + src() + "\r\n*destination=" + dst() +
                       "\r\n*adestination=\r\n");

    const testkit::ProgramRun sync = runClean("S set.dvk");

    EXPECT_EQ(sync.status, 0) << sync.err;
    EXPECT_EQ(readFile(src("a|b.txt")), "bar, edited on the backup");
    EXPECT_EQ(readFile(dst("Documents/notes.txt")), "notes, edited");
    EXPECT_EQ(readFile(dst("Documents/REPORT.doc")), "report, edited");
    EXPECT_FALSE(testkit::exists(dst("Documents/Report.doc")));
    EXPECT_FALSE(testkit::exists(dst("Documents/old.txt")));
    EXPECT_EQ(logged("delete file "),
              (Lines{"delete file " + dst("Documents/Report.doc") + ": its name is spelt " +
                         dst("Documents/REPORT.doc") + " on the source now",
                     "delete file " + dst("Documents/old.txt")}));
    EXPECT_EQ(oracle(), Lines{});
    EXPECT_EQ(runClean("S set.dvk").status, 0);
    EXPECT_EQ(logged("copy "), Lines{});
    EXPECT_EQ(oracle(), Lines{});
}

TEST_F(HomeBackup, ADestinationBelowAMissingFolderIsNeverMade) {
    writeFile(bin("set.dvk"), "[List0]\r\n*source=" + src() + "\r\n*destination=" +
                                  data("unmounted/backup/") + "\r\n*adestination=\r\n");
    const testkit::ProgramRun r = runClean("B set.dvk");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(testkit::exists(data("unmounted")));
    EXPECT_NE(r.err.find("dorvan: cannot create destination folder " + data("unmounted/backup/") +
                         " (No such file or directory): nothing is copied for this entry\n"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace dorvan
