/*
 * Checks what the about box shows and which link each of its tags opens, then how the path chooser
 * treats OK and Cancel. The box's data is read from a session's settings file or from no file at
 * all, and the link is then worked out from that data and a tag. Addresses from the file are used
 * when they pass the plain-address checks; otherwise the defaults stand in.
 */
#include "ui/about_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/settings.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

TEST(AboutBox, ShowsTheProductLabelsAndMemo) {
    TestSession t;
    const AboutBoxData d = readAboutBox(t.session.settingsFile.get());
    EXPECT_EQ(d.productLabel, "DORVAN Ver. 2.0");
    EXPECT_EQ(d.homePage, kDefaultHomePage);
    EXPECT_EQ(d.mailAddress, kDefaultMail);
    EXPECT_EQ(d.mailLabel, std::string(" ") + kDefaultMail + " ");
    // The label needs a blank, some text and a blank. The size is asserted first because the
    // checks below index position 1 and size - 2; for " A " both are the "A".
    ASSERT_GE(d.authorLabel.size(), 3u);
    EXPECT_EQ(d.authorLabel.front(), ' ');
    EXPECT_EQ(d.authorLabel.back(), ' ');
    EXPECT_NE(d.authorLabel[1], ' ');
    EXPECT_NE(d.authorLabel[d.authorLabel.size() - 2], ' ');
    EXPECT_EQ(d.memo, (std::vector<std::string>{
                          "This is DORVAN -- Dorvane.",
                          "This allows backup to CDR, CDRW, and to another any type of media.",
                          "Also it can synchronize two and more directories.",
                          "",
                          "Send bug reports. Also you can offer some features, etc",
                      }));
    // Reading without a settings file is allowed and gives the defaults.
    EXPECT_EQ(readAboutBox(nullptr).homePage, kDefaultHomePage);
}

TEST(AboutBox, AddressesComeFromTheSettingsFile) {
    TestSession t;
    // This is the session's own file, so what is written here is what readAboutBox sees below.
    SettingsFile& file = *t.session.settingsFile;
    file.writeString(kCommon, "HomePage", "http://backup.example.net/dorvane");
    file.writeString(kCommon, "Mail", "ann.lee+dorvane@example.net");
    const AboutBoxData d = readAboutBox(&file);
    EXPECT_EQ(aboutLinkUrl(d, kHomePageTag), "http://backup.example.net/dorvane");
    EXPECT_EQ(aboutLinkUrl(d, kMailTag), "mailto:ann.lee+dorvane@example.net");
    EXPECT_EQ(d.mailLabel, " ann.lee+dorvane@example.net ");
}

TEST(AboutBox, EveryTagButOneOpensAMail) {
    const AboutBoxData d = readAboutBox(nullptr);
    EXPECT_EQ(aboutLinkUrl(d, 1), kDefaultHomePage);
    // Tags 0 and 3 show that the mail link is the fallback for a tag other than the home page's,
    // not a match on one value.
    for (int tag : {0, 2, 3})
        EXPECT_EQ(aboutLinkUrl(d, tag), std::string("mailto:") + kDefaultMail);
}

TEST(AboutBox, AddressesThatAreNotPlainFallBackToTheDefaults) {
    const char* homes[] = {
        "file:///usr/bin/xterm", "javascript:alert(1)", "https://a b/", "https://",
        "ftp://example.org/",    "https://x/\n",        "/etc/passwd",  ""};
    // A query or extra parameters after the address are refused too, since the text is placed
    // behind "mailto:" as it stands.
    const char* mails[] = {"a@b.org?attach=/etc/passwd",
                           "a@b.org&body=x",
                           "mailto:a@b.org",
                           "a@@b.org",
                           "@b.org",
                           "a@",
                           "ann",
                           "a b@c.org",
                           ""};
    for (const char* home : homes) EXPECT_FALSE(isPlainWebAddress(home)) << home;
    for (const char* mail : mails) EXPECT_FALSE(isPlainMailAddress(mail)) << mail;

    // The lists above test the checks directly; this part shows that readAboutBox applies them to
    // values stored in the file.
    TestSession t;
    SettingsFile& file = *t.session.settingsFile;
    file.writeString(kCommon, "HomePage", "file:///usr/bin/xterm");
    file.writeString(kCommon, "Mail", "a@b.org?attach=/etc/passwd");
    const AboutBoxData d = readAboutBox(&file);
    EXPECT_EQ(d.homePage, kDefaultHomePage);
    EXPECT_EQ(d.mailAddress, kDefaultMail);
}

TEST(EnterPathChooser, OkGivesThePathAsChosenAndCancelKeepsTheText) {
    TestSession t;
    t.port.answerChooseDirectory("/mnt/backup");
    EXPECT_EQ(TInpDirButton1Click(t.port, "/typed"), "/mnt/backup");
    // An empty reply stands for Cancel. Both calls log "/typed", which shows that the typed text
    // is where the chooser starts.
    t.port.answerChooseDirectory(std::nullopt);
    EXPECT_EQ(TInpDirButton1Click(t.port, "/typed"), "/typed");
    EXPECT_EQ(t.port.events(),
              (std::vector<std::string>{"choose directory: /typed", "choose directory: /typed"}));
}

}  // namespace
}  // namespace dorvan
