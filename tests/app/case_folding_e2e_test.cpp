// End-to-end Backups onto an exFAT disk mounted through FUSE, a file system that folds
// letter case and gives each spelling of a name looked up an inode number of its own: two
// source files whose names differ only in case must never both be lost there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace dorvan::testkit {
namespace {

using Lines = std::vector<std::string>;

// An exFAT image mounted on where with exfat-fuse, through a loop device, for the test's
// life; mounted() says whether it could be (no mkfs.exfat, no /dev/fuse or loop device, no
// right to mount).
class ExfatDisk {
  public:
    ExfatDisk(const std::string& image, std::string where)
        : m_where(std::move(where)), m_device(image + ".device") {
        makeDirs(m_where);
        m_mounted = shell("truncate -s 16M '" + image + "' && mkfs.exfat '" + image +
                          "' >/dev/null 2>&1 && losetup -f --show '" + image + "' >'" + m_device +
                          "' 2>/dev/null && mount.exfat-fuse \"$(cat '" + m_device + "')\" '" +
                          m_where + "' >/dev/null 2>&1") == 0;
    }
    ~ExfatDisk() {
        if (m_mounted) shell("umount '" + m_where + "' || umount -l '" + m_where + "'");
        if (exists(m_device)) shell("losetup -d \"$(cat '" + m_device + "')\" 2>/dev/null");
    }
    ExfatDisk(const ExfatDisk&) = delete;
    ExfatDisk& operator=(const ExfatDisk&) = delete;
    bool mounted() const { return m_mounted; }

  private:
    std::string m_where;
    std::string m_device;  // a file holding the loop device's path
    bool m_mounted = false;
};

class CaseFolding : public ProgramCopy {};

TEST_F(CaseFolding, TwinsOnAnExfatBackupAreReportedAndOneIsAlwaysKept) {
    ExfatDisk disk(dir / "out/exfat.img", data("dst"));
    if (!disk.mounted()) GTEST_SKIP() << "no exFAT over FUSE here (mkfs.exfat, /dev/fuse, mount)";
    makeTree(data("src/"), {{"Makefile", "upper"}, {"makefile", "lower"}, {"other.txt", "o"}});
    setFile();

    const ProgramRun first = run("B set.dvk");

    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_NE(first.err.find("does not tell apart names that differ only in letter case"),
              std::string::npos)
        << first.err;
    const Lines backedUp = listTree(data("dst/"));
    ASSERT_EQ(backedUp.size(), 2u);
    EXPECT_EQ(backedUp[1], "other.txt");
    // Rescanned, the backup's one twin is the same file as the name kept: nothing is deleted.
    const ProgramRun again = run("--rescan B set.dvk");
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_EQ(listTree(data("dst/")), backedUp);
    const ProgramRun third = run("B set.dvk");
    EXPECT_EQ(listTree(data("dst/")), backedUp);
}

}  // namespace
}  // namespace dorvan::testkit
