/*
 * Checks how file names are ordered and matched: letter case is ignored, accents count, and names
 * that are different files never compare equal. The tests hold compare and sortKey to the same
 * answers, since a caller may sort by one and look up by the other. For plain ASCII the keys are
 * also compared byte for byte with those ICU makes, because the collator can build them without
 * it. The last test holds foldedName to the same idea of case.
 */
#include "platform/collation.h"

#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <random>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

namespace dorvan::platform {
namespace {

// Reduces a comparison result to -1, 0 or 1, as compare promises no particular size: for 7 it is 1
// - 0, for -7 it is 0 - 1.
int sign(int v) {
    return (v > 0) - (v < 0);
}

struct PairCase {
    const char* locale;
    const char* a;
    const char* b;
    int expected;  // the sign of compare(a, b)
};

class ComparesNames : public ::testing::TestWithParam<PairCase> {};

TEST_P(ComparesNames, GivesTheExpectedOrder) {
    const PairCase& c = GetParam();
    const NameCollator collator(c.locale);
    EXPECT_EQ(sign(collator.compare(c.a, c.b)), c.expected) << c.a << " / " << c.b;
    // Swapping the names must flip the sign, or a sort using this comparison would have no
    // consistent order.
    EXPECT_EQ(sign(collator.compare(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
    // Keys must be equal exactly when compare gives 0, so that a lookup by key and a comparison
    // agree on what is one name.
    EXPECT_EQ(collator.sortKey(c.a) == collator.sortKey(c.b), c.expected == 0);
}

INSTANTIATE_TEST_SUITE_P(
    CaseIgnored, ComparesNames,
    ::testing::Values(PairCase{"", "Sub\\File.TXT", "sub\\file.txt", 0},
                      PairCase{"C", "README", "readme", 0},
                      PairCase{"de_DE", "\xC3\x84RGER.txt", "\xC3\xA4rger.txt", 0},  // ÄRGER/ärger
                      PairCase{"de_DE.UTF-8",
                               "\xC3\x9C"
                               "ber\xC2\xAD"
                               "sicht",  // Über­sicht
                               "\xC3\xBC"
                               "ber\xC2\xAD"
                               "SICHT",
                               0},
                      PairCase{"sv_SE", "\xC3\x85R.txt", "\xC3\xA5r.txt", 0},  // ÅR/år
                      PairCase{"", "b", "A", 1}, PairCase{"", "a", "B", -1}));

// The same letter is placed by locale: a umlaut comes before b in German but after z in Swedish,
// so these rows also show that the locale reaches the collator.
INSTANTIATE_TEST_SUITE_P(
    AccentsKept, ComparesNames,
    ::testing::Values(PairCase{"", "resume.txt", "r\xC3\xA9sum\xC3\xA9.txt", -1},  // résumé
                      PairCase{"de_DE", "a.txt", "\xC3\xA4.txt", -1},              // ä
                      PairCase{"de_DE", "\xC3\xA4.txt", "b.txt", -1},              // ä before b
                      PairCase{"sv_SE", "z.txt", "\xC3\xA4.txt", -1},              // ä after z
                      PairCase{"fr_FR", "cote", "c\xC3\xB4te", -1}));              // côte

// Names the collation alone would take for one, yet different files: never one item.
class KeepsApart : public ::testing::TestWithParam<PairCase> {};

TEST_P(KeepsApart, NamesThatAreDifferentFiles) {
    const PairCase& c = GetParam();
    const NameCollator collator(c.locale);
    // Which name comes first is left open. What counts is that the keys differ, that compare does
    // not give 0, and that swapping the names flips its sign.
    EXPECT_NE(collator.sortKey(c.a), collator.sortKey(c.b)) << c.a << " / " << c.b;
    EXPECT_NE(collator.compare(c.a, c.b), 0);
    EXPECT_EQ(sign(collator.compare(c.a, c.b)), -sign(collator.compare(c.b, c.a)));
}

INSTANTIATE_TEST_SUITE_P(
    IgnorablesAndNormalisation, KeepsApart,
    ::testing::Values(PairCase{"", "file.txt", "file\xE2\x80\x8B.txt", 0},  // zero-width space
                      PairCase{"", "file.txt",
                               "fi\xC2\xAD"
                               "le.txt",
                               0},                                       // soft hyphen
                      PairCase{"de_DE", "file.txt", "file\x01.txt", 0},  // control character
                      PairCase{"sv_SE", "file.txt", "file\x01.txt", 0},
                      PairCase{"", "caf\xC3\xA9", "cafe\xCC\x81", 0}));  // NFC / NFD é

// Names that are not valid UTF-8 are ordered by their bytes, so case counts here: a is 0x61 and A
// is 0x41, which puts the capital first. The encoded U+FFFD starts with 0xEF and so stays apart
// from, and before, a stray 0xFF. A name that is the start of another comes first.
INSTANTIATE_TEST_SUITE_P(
    InvalidUtf8, ComparesNames,
    ::testing::Values(PairCase{"", "a\xFE", "a\xFF", -1},
                      PairCase{"", "a\xEF\xBF\xBD", "a\xFF", -1},  // U+FFFD itself
                      PairCase{"", "a\xFF", "A\xFF", 1},           // raw bytes decide
                      PairCase{"", "\xC3", "\xC3\xC3", -1}, PairCase{"", "a\xFF", "a\xFF", 0}));

TEST(NameCollator, SortsAListingCaseInsensitively) {
    const NameCollator collator("de_DE");
    std::vector<std::string> names = {"b.txt", "Zebra",  "A.txt", "\xC3\xA4pfel", "apfel",
                                      "c.txt", "10.txt", "9.txt", "sub\\x"};
    // Sorting goes through the keys and not compare, so this shows that plain string order of the
    // keys is the wanted order.
    std::sort(names.begin(), names.end(), [&](const std::string& x, const std::string& y) {
        return collator.sortKey(x) < collator.sortKey(y);
    });
    // Digits are compared one by one and not as numbers, so 10 comes before 9. Plain byte order
    // would put Zebra before apfel and the umlaut last.
    const std::vector<std::string> expected = {"10.txt", "9.txt", "A.txt",  "apfel", "\xC3\xA4pfel",
                                               "b.txt",  "c.txt", "sub\\x", "Zebra"};
    EXPECT_EQ(names, expected);
}

TEST(NameCollator, LongNamesKeepTheRules) {
    const NameCollator collator("");
    const std::string lower(300, 'x');
    std::string upper(300, 'X');
    EXPECT_EQ(collator.compare(lower + ".txt", upper + ".TXT"), 0);
    // The 300 leading letters differ in case alone, so the last letter decides and a comes before
    // B. Byte order would give the opposite at the first letter, as X is below x.
    EXPECT_LT(collator.compare(lower + "a", upper + "B"), 0);
    // Long names outside plain ASCII take the slower path.
    std::string accented;
    for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";  // é
    std::string accentedUpper;
    for (int i = 0; i < 200; ++i) accentedUpper += "\xC3\x89";  // É
    EXPECT_EQ(collator.compare(accented, accentedUpper), 0);
    // The zero-width space at the very end must still count, however long the equal part before it
    // is.
    EXPECT_NE(collator.compare(accented, accented + "\xE2\x80\x8B"), 0);
}

// ICU's own key at secondary strength, less the closing zero.
std::string icuKey(const char* locale, std::string_view ascii) {
    // ICU functions return at once when the status passed in already holds an error, so it has to
    // start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale, &status);
    // Secondary strength weighs letters and accents and leaves out case, which is the third level.
    ucol_setStrength(collator, UCOL_SECONDARY);
    // Widening each char to one UTF-16 unit is right for ASCII alone; a byte of a longer UTF-8
    // sequence would become a wrong character.
    const std::u16string text(ascii.begin(), ascii.end());
    // Leaves 4 bytes for each character and 16 more, so the longest name used here, 250 letters,
    // gets 1016 bytes.
    std::string key(4 * text.size() + 16, '\0');
    const int32_t length =
        ucol_getSortKey(collator, text.data(), static_cast<int32_t>(text.size()),
                        reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    ucol_close(collator);
    // The length ICU returns counts the closing zero, and a key that kept it would not match
    // sortKey.
    key.resize(length - 1);
    return key;
}

TEST(NameCollator, PlainAsciiKeysAreIcusOwn) {
    // A fixed seed gives the same names in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> names = {"a", "~", " ", "file_0001.txt", "Makefile", ".hidden"};
    // Runs of common secondaries are written in steps of 33.
    for (size_t n : {32, 33, 34, 65, 66, 67, 100, 250}) names.push_back(std::string(n, 'q'));
    for (int i = 0; i < 3000; ++i) {
        std::string name(1 + random() % 40, ' ');
        // The range is 0x20 to 0x20 + 94 = 0x7E, which is printable ASCII from the space to the
        // tilde. The lengths run from 1 to 40.
        for (char& c : name) c = static_cast<char>(0x20 + random() % 95);
        names.push_back(name);
    }
    for (const char* locale : {"", "en_US", "de_DE"}) {
        const NameCollator collator(locale);
        // Without this check the comparisons below would still pass if the collator had gone
        // through ICU, and the direct way would go untested.
        EXPECT_TRUE(collator.keysAsciiDirectly()) << locale;
        // One string is filled again for name after name, so bytes left over from a longer key
        // would show up as a mismatch.
        std::string reused = "longer than most keys, so that its room is reused";
        for (const std::string& name : names) {
            ASSERT_EQ(collator.sortKey(name), icuKey(locale, name)) << locale << ": " << name;
            collator.sortKey(name, reused);
            ASSERT_EQ(reused, icuKey(locale, name)) << locale << ": " << name;
        }
    }
    // A tailoring can contract ASCII letters ("ch" in Czech): those keep the general path.
    EXPECT_FALSE(NameCollator("cs_CZ").keysAsciiDirectly());
    // Czech sorts ch as one letter after h, so hz comes first. Taken letter by letter, c before h
    // would give the opposite.
    EXPECT_LT(NameCollator("cs_CZ").compare("hz", "ch"), 0);
}

TEST(NameCollator, LocaleNamesInPosixFormAreUnderstood) {
    const std::vector<std::string> names = {"z.txt", "\xC3\xA4.txt", "a.txt", "\xC3\xB6.txt"};
    // Swedish puts both accented letters after z, so a collator that failed on the encoding or the
    // modifier and fell back to the root order would be noticed.
    const NameCollator icu("sv_SE"), posix("sv_SE.UTF-8@euro");
    for (const std::string& a : names)
        for (const std::string& b : names) EXPECT_EQ(icu.compare(a, b), posix.compare(a, b));
    // C, C.UTF-8 and a locale that does not exist must order names as the root does, and not fail.
    const NameCollator root(""), c("C"), utf8("C.UTF-8"), unknown("xx_YY");
    for (const std::string& a : names)
        for (const std::string& b : names) {
            EXPECT_EQ(root.compare(a, b), c.compare(a, b));
            EXPECT_EQ(root.compare(a, b), utf8.compare(a, b));
            EXPECT_EQ(root.compare(a, b), unknown.compare(a, b));
        }
}

TEST(NameCollator, UserLocaleFollowsTheProcessCollation) {
    // With null setlocale reports the current setting and changes nothing, so the test holds under
    // whatever collation the process has.
    const char* current = std::setlocale(LC_COLLATE, nullptr);
    ASSERT_NE(current, nullptr);
    const NameCollator same(current);
    for (const char* name : {"Sub\\File.TXT", "\xC3\xA4pfel", "a\xFF"})
        EXPECT_EQ(NameCollator::userLocale().sortKey(name), same.sortKey(name)) << name;
    // Both calls must give the same object, so the collator is not built anew for each use.
    EXPECT_EQ(&NameCollator::userLocale(), &NameCollator::userLocale());
}

}  // namespace
}  // namespace dorvan::platform

namespace dorvan::platform {
namespace {

// Folded names are equal exactly where letter case is all that differs, as for the name
// comparison; invalid UTF-8 keeps its bytes but for the ASCII letters.
TEST(FoldedName, FoldsCaseAsTheNameComparisonIgnoresIt) {
    // These are byte strings: accents survive folding, sharp s becomes two letters, and a stray
    // 0xFF is kept while the ASCII letters around it are still lowered.
    const struct {
        const char* name;
        const char* folded;
    } cases[] = {
        {"Sub/File.TXT", "sub/file.txt"},
        {"\xC3\x84RGER", "\xC3\xA4rger"},  // ÄRGER -> ärger
        {"Stra\xC3\x9F"
         "e",
         "strasse"},                                       // Straße -> strasse
        {"r\xC3\xA9sum\xC3\xA9", "r\xC3\xA9sum\xC3\xA9"},  // accents kept
        {"A\xFF"
         "B",
         "a\xFF"
         "b"},  // not UTF-8
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(foldedName(c.name), c.folded) << c.name;
    // The one letter outside ASCII comes after 300 that are inside it, so both the long run and
    // the end have to be folded.
    const std::string longName(300, 'X');
    EXPECT_EQ(foldedName(longName + "\xC3\x84"), std::string(300, 'x') + "\xC3\xA4");
}

}  // namespace
}  // namespace dorvan::platform
