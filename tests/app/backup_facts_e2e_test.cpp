// End-to-end Backups of real trees whose files change their facts (mode, owner, attributes,
// set-user-ID bits, capabilities) rather than their data, checked with rsync as the oracle of
// a faithful copy.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace dorvan::testkit {
namespace {

using Lines = std::vector<std::string>;

class BackupFacts : public ProgramCopy {
  protected:
    void settings(const std::string& lines) {
        writeFile(bin("dorvan.ini"), "[COMMON]\r\nShowDifference=0\r\nLogLevel=3\r\n" + lines);
    }
    // What rsync would still change to make dst/ a copy of src/ (empty: a faithful copy).
    std::string differences(const std::string& flags = "-aHAXn") const {
        const std::string out = dir / "out/rsync.txt";
        shell("rsync " + flags + " --checksum -i --exclude=.dorvan-versions '" + data("src/") +
              "' '" + data("dst/") + "' >'" + out + "' 2>&1");
        return readFile(out);
    }
    mode_t modeOf(const std::string& path) const {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
    std::string log() const { return readFile(bin("dorvan.log")); }
};

bool root() {
    return ::geteuid() == 0;
}

// A set-user-ID program of another user run as root: without the owner it belongs to, a
// copy made by root would be a set-user-ID root program.
TEST_F(BackupFacts, ASetUserIdFileOfAnotherUserIsNeverMadeSetUserIdRoot) {
    if (!root()) GTEST_SKIP() << "only root can give a file to nobody";
    makeTree(data("src/"), {{"prog", "#!/bin/sh\n"}, {"group-prog", "#!/bin/sh\n"}});
    ASSERT_EQ(shell("chown nobody:nogroup '" + data("src/prog") + "' '" + data("src/group-prog") +
                    "' && chmod 4755 '" + data("src/prog") + "' && chmod 2755 '" +
                    data("src/group-prog") + "'"),
              0);
    settings("NTCopy=0\r\n");
    setFile();

    const ProgramRun r = run("B set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(modeOf(data("dst/prog")), 0755u);
    EXPECT_EQ(modeOf(data("dst/group-prog")), 0755u);
    EXPECT_NE(log().find("clear set-user-ID and set-group-ID bits of " + data("dst/prog")),
              std::string::npos)
        << log();
}

TEST_F(BackupFacts, WithOwnersKeptASetUserIdFileAndItsCapabilitiesComeAlong) {
    if (!root()) GTEST_SKIP() << "only root can give files away and set capabilities";
    makeTree(data("src/"), {{"prog", "#!/bin/sh\n"}, {"ping", "data"}, {"sub/f", "x"}});
    ASSERT_EQ(shell("chown nobody:nogroup '" + data("src/prog") + "' '" + data("src/sub") +
                    "' && chmod 4750 '" + data("src/prog") + "'"),
              0);
    if (shell("setcap cap_net_raw+ep '" + data("src/ping") + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "this file system keeps no capabilities";
    settings("NTCopy=1\r\n");
    setFile();

    const ProgramRun r = run("B set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(modeOf(data("dst/prog")), 04750u);
    EXPECT_EQ(differences(), "");
    EXPECT_EQ(log().find("clear set-user-ID"), std::string::npos) << log();
}

// Changes of mode (and, with NTCopy as root, of owner, access list and attributes) alone:
// the next run carries them to the backup without copying any data, and the run after it
// finds nothing to do.
TEST_F(BackupFacts, ChangesOfFactsAloneReachTheBackup) {
    for (const bool owners : {false, true}) {
        SCOPED_TRACE(owners ? "NTCopy=1" : "NTCopy=0");
        if (owners && !root()) GTEST_SKIP() << "only root can give files away";
        shell("rm -rf '" + data("src") + "' '" + data("dst") + "' '" + bin("facts-carried") +
              "' && mkdir '" + data("src") + "'");
        makeTree(data("src/"), {{"a.txt", "a"}, {"sub/b.txt", "b"}, {"sub/deeper/c.txt", "c"}});
        makeDirs(data("src/empty"));
        settings(owners ? "NTCopy=1\r\n" : "NTCopy=0\r\n");
        setFile();
        ASSERT_EQ(run("B set.dvk").status, 0);
        std::string changes = "cd '" + data("src") +
                              "' && chmod 600 a.txt && chmod 700 sub && chmod 750 empty && "
                              "chmod 711 . && chmod 604 sub/deeper/c.txt";
        if (owners)
            changes +=
                " && chown nobody sub/b.txt && chgrp nogroup sub/deeper && "
                "python3 -c \"import os; os.setxattr('a.txt', 'user.note', b'x')\"" +
                std::string(shell("which setfacl >/dev/null") == 0
                                ? " && setfacl -m u:nobody:r sub/deeper/c.txt"
                                : "");
        ASSERT_EQ(shell(changes), 0);
        const std::string logBefore = log();

        const ProgramRun r = run("B set.dvk");

        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(differences(), "");
        const std::string lines = log().substr(logBefore.size());
        EXPECT_NE(lines.find("copy rights of file " + data("src/a.txt")), std::string::npos)
            << lines;
        EXPECT_EQ(lines.find("copy file "), std::string::npos) << lines;
        const std::string logAfter = log();
        ASSERT_EQ(run("B set.dvk").status, 0);
        EXPECT_EQ(log().substr(logAfter.size()).find("copy rights"), std::string::npos);
    }
}

// Files that are hard links of each other are one file with several names in the backup
// too, its data copied and counted once; with HardLinks=0 each name is a copy of its own.
TEST_F(BackupFacts, HardLinksStayLinks) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "HardLinks=1" : "HardLinks=0");
        shell("rm -rf '" + data("src") + "' '" + data("dst") + "' && mkdir '" + data("src") + "'");
        makeTree(data("src/"), {{"a.txt", "12345"}, {"other.txt", "o"}});
        shell("cd '" + data("src") + "' && mkdir sub && ln a.txt b.txt && ln a.txt sub/c.txt");
        settings(keep ? "" : "HardLinks=0\r\n");
        setFile();

        const ProgramRun r = run("-v B set.dvk");

        EXPECT_EQ(r.status, 0) << r.err;
        struct stat st {};
        ASSERT_EQ(::stat(data("dst/sub/c.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, keep ? 3u : 1u);
        EXPECT_EQ(differences(keep ? "-aHAXn" : "-aAXn"), "");
        EXPECT_NE(log().find(keep ? "Copied 4 bytes 6" : "Copied 4 bytes 16"), std::string::npos)
            << log();
        // A name added later is linked to the backup made before.
        shell("ln '" + data("src/a.txt") + "' '" + data("src/d.txt") + "'");
        ASSERT_EQ(run("B set.dvk").status, 0);
        EXPECT_EQ(differences(keep ? "-aHAXn" : "-aAXn"), "");
    }
}

// The whole of a tree changed in every way at once, with owners kept as root: rsync finds
// nothing left to copy.
TEST_F(BackupFacts, ATreeChangedInEveryWayIsBackedUpFaithfully) {
    if (!root()) GTEST_SKIP() << "only root can give files away";
    makeTree(data("src/"), {{"mode.txt", "m"},
                            {"owner.txt", "o"},
                            {"file-to-folder", "f"},
                            {"folder-to-file/a", "a"},
                            {"linked/one", "1"}});
    settings("NTCopy=1\r\n");
    setFile();
    ASSERT_EQ(run("B set.dvk").status, 0);
    ASSERT_EQ(shell("cd '" + data("src") +
                    "' && chmod 640 mode.txt && chmod 700 linked && chown nobody owner.txt && "
                    "ln linked/one linked/two && ln linked/one three && rm file-to-folder && "
                    "mkdir file-to-folder && echo n >file-to-folder/new && "
                    "rm -r folder-to-file && echo f >folder-to-file"),
              0);

    const ProgramRun r = run("B set.dvk");

    EXPECT_EQ(r.status, 0) << r.err << log();
    EXPECT_EQ(differences(), "");
}

// Every change of kind, in one tree: the backup follows each one, with or without keeping
// the old items as versions.
TEST_F(BackupFacts, ChangesOfKindAreCarriedOut) {
    for (const bool versions : {false, true}) {
        SCOPED_TRACE(versions ? "Versions=1" : "Versions=0");
        shell("rm -rf '" + data("src") + "' '" + data("dst") + "' && mkdir '" + data("src") + "'");
        makeTree(data("src/"), {{"file-to-folder", "f"},
                                {"file-to-empty-folder", "f"},
                                {"folder-to-file/a", "a"},
                                {"folder-to-file/sub/b", "b"},
                                {"folder-to-link/a", "a"},
                                {"kept.txt", "k"}});
        // A link turned folder is left out: a link where a folder is wanted stays refused.
        makeDirs(data("src/empty-folder-to-file"));
        shell("cd '" + data("src") +
              "' && ln -s kept.txt link-to-file && chmod 444 file-to-folder");
        settings(versions ? "Versions=1\r\n" : "");
        setFile();
        ASSERT_EQ(run("B set.dvk").status, 0);
        ASSERT_EQ(differences(), "");
        shell("cd '" + data("src") + "' && rm -rf file-to-folder file-to-empty-folder " +
              "folder-to-file folder-to-link empty-folder-to-file link-to-file && " +
              "mkdir -p file-to-folder/deeper file-to-empty-folder && " +
              "echo c >file-to-folder/deeper/c && echo f >folder-to-file && " +
              "echo f >empty-folder-to-file && echo f >link-to-file && " +
              "ln -s kept.txt folder-to-link");

        const ProgramRun r = run("B set.dvk");

        EXPECT_EQ(r.status, 0) << r.err << log();
        EXPECT_EQ(differences(), "");
        // Only what the source has is listed.
        const Lines listed = listedNames(readFile(bin("set.dvk")));
        EXPECT_EQ(listed, (Lines{"empty-folder-to-file", "file-to-empty-folder",
                                 "file-to-folder\\deeper\\c", "folder-to-file", "folder-to-link",
                                 "kept.txt", "link-to-file"}));
        if (versions) {
            EXPECT_NE(log().find("keep version " + data("dst/folder-to-file") + " as "),
                      std::string::npos)
                << log();
        }
    }
}

}  // namespace
}  // namespace dorvan::testkit
