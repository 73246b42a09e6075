#include "engine/filerec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace dorvan {
namespace {

// A record told apart by its time field.
Owned rec(int32_t id) {
    auto r = std::make_unique<tfileinfo>();
    r->time = id;
    return r;
}

// Copies the names into strings of their own, so a result can be compared after the list has
// changed.
std::vector<std::string> names(const Listing& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.Name(i));
    return out;
}

std::vector<int32_t> ids(const Listing& list) {
    std::vector<int32_t> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Record(i)->time);
    return out;
}

class FileRec : public ::testing::Test {
  protected:
    // Lists built on this one collator have keys that can be compared and passed between them.
    const platform::NameCollator m_collator{"de_DE"};
};

// Names are kept packed in blocks; one longer than a block, and the names around it, read
// back whole, through each way of adding.
TEST_F(FileRec, NamesOfEveryLengthReadBackWhole) {
    const std::string longName(100000, 'x');
    Listing bulk(m_collator), sequential(m_collator);
    // The empty name is added last but must sort first. The two long names differ only by a final
    // y, so cutting either at the end of a block would make them equal.
    const std::vector<std::string> added = {"b", longName, "a", longName + "y", ""};
    for (size_t i = 0; i < added.size(); ++i) {
        bulk.appendUnsorted(added[i], rec(static_cast<int32_t>(i)));
        sequential.AddObject(added[i], rec(static_cast<int32_t>(i)));
    }
    bulk.finish();
    const std::vector<std::string> expected = {"", "a", "b", longName, longName + "y"};
    EXPECT_EQ(names(bulk), expected);
    EXPECT_EQ(names(sequential), expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bulk.IndexOf(expected[i]), static_cast<int>(i));
        // The stored key has to equal a freshly made one byte for byte, because other lists may
        // borrow it.
        EXPECT_EQ(bulk.Key(static_cast<int>(i)), m_collator.sortKey(expected[i]));
    }
}

// Names stored by another thread's store, which the list takes over, stay valid there while
// the store is used again for other names and the list adds names of its own.
TEST_F(FileRec, StoredNamesStayValidOnceTheListTakesTheirStore) {
    const std::string longName(100000, 'x');
    Listing list(m_collator);
    NameStore store;
    std::vector<std::string> added;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& name :
             {"s" + std::to_string(round), longName + std::to_string(round)}) {
            const std::string key = m_collator.sortKey(name);
            list.appendUnsortedStored(store.add(name, key), name.size(), key.size(),
                                      rec(static_cast<int32_t>(added.size())));
            added.push_back(name);
        }
        list.adoptNames(std::move(store));
        list.appendUnsorted("own" + std::to_string(round), rec(static_cast<int32_t>(added.size())));
        added.push_back("own" + std::to_string(round));
    }
    list.finish();
    std::vector<std::string> expected = added;
    std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
        return m_collator.sortKey(a) < m_collator.sortKey(b);
    });
    EXPECT_EQ(names(list), expected);
    for (const std::string& name : added) {
        const int i = list.IndexOf(name);
        ASSERT_GE(i, 0) << name.substr(0, 8);
        EXPECT_EQ(list.Key(i), m_collator.sortKey(name));
        EXPECT_EQ(added[static_cast<size_t>(list.Record(i)->time)], name);
    }
}

TEST_F(FileRec, AnEqualNameKeepsItsPlaceAndTextAndTakesTheNewRecord) {
    Listing list(m_collator);
    list.AddObject("a.txt", rec(1));
    list.AddObject("sub\\file.txt", rec(2));
    list.AddObject("z.txt", rec(3));
    Owned fresh = rec(4);
    // Noted before fresh gives up its record in the call below, to show that the list holds this
    // very object and not a copy.
    tfileinfo* freshRecord = fresh.get();

    EXPECT_EQ(list.AddObject("Sub\\File.TXT", std::move(fresh)), 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Name(1), "sub\\file.txt");
    EXPECT_EQ(list.Record(1), freshRecord);
    EXPECT_EQ(list.IndexOf("SUB\\FILE.TXT"), 1);
    // Neither a shortened name nor one with a trailing blank counts as equal; only case is
    // overlooked.
    EXPECT_EQ(list.IndexOf("sub\\file.tx"), -1);
    EXPECT_EQ(list.IndexOf("sub\\file.txt "), -1);
}

TEST_F(FileRec, IteratesInCaseInsensitiveOrder) {
    Listing list(m_collator);
    // AddObject returns the place the item has at that moment: b gets 0, then A gets 0 as well and
    // pushes b to 1.
    EXPECT_EQ(list.AddObject("b", rec(1)), 0);
    EXPECT_EQ(list.AddObject("A", rec(2)), 0);
    EXPECT_EQ(list.AddObject("c", rec(3)), 2);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{2, 1, 3}));
}

TEST_F(FileRec, NamesDifferingInAccentsAreTwoItems) {
    Listing list(m_collator);
    list.AddObject("resume.txt", rec(1));
    // The UTF-8 bytes add é, and the next line adds the same name in capitals. That third add
    // therefore replaces record 2, while the unaccented name keeps record 1.
    list.AddObject("r\xC3\xA9sum\xC3\xA9.txt", rec(2));
    list.AddObject("R\xC3\x89SUM\xC3\x89.TXT", rec(3));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(names(list), (std::vector<std::string>{"resume.txt", "r\xC3\xA9sum\xC3\xA9.txt"}));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{1, 3}));
}

TEST_F(FileRec, EmptyListFindsNothing) {
    Listing list(m_collator);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf("a"), -1);
    // The empty string can be a real item, so its absence must be told by -1 and not by place 0.
    EXPECT_EQ(list.IndexOf(""), -1);
}

TEST_F(FileRec, DeleteAndClear) {
    Listing list(m_collator);
    for (const char* n : {"c", "a", "b", "d"}) list.AddObject(n, rec(n[0]));
    // Index 1 means b, by sorted order and not by order of adding; c then moves down from 2 to 1.
    list.Delete(1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(list.IndexOf("C"), 1);
    EXPECT_EQ(list.IndexOf("b"), -1);
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.IndexOf("a"), -1);
    // A cleared list can be filled again, starting at 0.
    EXPECT_EQ(list.AddObject("x", rec(9)), 0);
}

TEST_F(FileRec, KeyOfOneListAddsToAnotherWithoutCollating) {
    Listing source(m_collator);
    for (const char* n : {"Beta", "alpha", "\xC3\x84rger", "gamma"}) source.AddObject(n, rec(1));
    Listing byName(m_collator), byKey(m_collator);
    for (int i = 0; i < source.Count(); ++i) {
        byName.AddObject(source.Name(i), rec(i));
        // The key comes from source instead of being made from the name, which holds only because
        // both lists use the same collator.
        byKey.AddObjectWithKey(source.Name(i), source.Key(i), rec(i));
    }
    EXPECT_EQ(names(byKey), names(byName));
    for (int i = 0; i < byKey.Count(); ++i) EXPECT_EQ(byKey.IndexOf(byName.Name(i)), i);
}

// A list takes another's sort key only when the same collator made it: Swedish sorts "Ä"
// after "z", German beside "a", so a borrowed German key would misplace the name.
TEST_F(FileRec, AddFromReusesKeysOnlyOfTheSameCollator) {
    const platform::NameCollator swedish("sv_SE");
    Listing source(m_collator);
    for (const char* n : {"zeta", "alpha", "\xC3\x84rger", "beta"}) source.AddObject(n, rec(1));
    std::vector<std::vector<std::string>> orders;
    // The German target may borrow source's keys, the Swedish one must make its own. Either way
    // addFrom has to end in the same list as adding by name.
    for (const platform::NameCollator* target : {&m_collator, &swedish}) {
        Listing byName(*target), byFrom(*target);
        EXPECT_EQ(byFrom.sharesKeysWith(source), target == &m_collator);
        for (int i = 0; i < source.Count(); ++i) {
            byName.AddObject(source.Name(i), rec(i));
            byFrom.addFrom(source, i, rec(i));
        }
        EXPECT_EQ(names(byFrom), names(byName));
        // Keys are compared as well as names, since a wrongly borrowed key could sit in a list
        // whose order happens to look right.
        for (int i = 0; i < byFrom.Count(); ++i) EXPECT_EQ(byFrom.Key(i), byName.Key(i));
        orders.push_back(names(byFrom));
    }
    // German gives alpha, Ärger, beta, zeta and Swedish puts Ärger last. If both collators ordered
    // alike, the checks on order above could not show a misplaced name.
    EXPECT_NE(orders[0], orders[1]) << "the two collations must order the names apart";
}

TEST_F(FileRec, MovedListKeepsItsItems) {
    Listing list(m_collator);
    list.AddObject("b", rec(1));
    list.AddObject("a", rec(2));
    Listing moved(std::move(list));
    EXPECT_EQ(names(moved), (std::vector<std::string>{"a", "b"}));
    // Finding b by another case shows that the lookup data moved along with the texts.
    EXPECT_EQ(moved.IndexOf("B"), 1);
}

// A plan points at records of a listing; replacing a record there must not free it.
TEST_F(FileRec, AReplacedRecordStaysValidUntilReleased) {
    Listing dest(m_collator);
    dest.AddObject("sub\\a.txt", rec(1));
    Plan plan(m_collator);
    plan.AddObject("sub\\a.txt", dest.Record(0));
    tfileinfo* planned = plan.Record(0);

    dest.AddObject("SUB\\A.TXT", rec(2));
    EXPECT_EQ(dest.Record(0)->time, 2);
    EXPECT_EQ(planned->time, 1);  // still readable: retired, not freed
    // Writing must work too, because the action code is kept in the record itself and a run may
    // still set it after the replacement.
    planned->action = acUpdated;
    EXPECT_EQ(planned->action, acUpdated);

    // The plan lets go of its pointers first, as releaseRetired ends the life of the record they
    // point at.
    plan.Clear();
    dest.releaseRetired();
    EXPECT_EQ(dest.Count(), 1);
    EXPECT_EQ(dest.Record(0)->time, 2);
}

TEST_F(FileRec, APlanSharesTheListingsRecords) {
    Listing source(m_collator);
    source.AddObject("x.txt", rec(1));
    Plan plan(m_collator);
    EXPECT_EQ(plan.AddObject("x.txt", source.Record(0)), 0);
    // Both lists lead to one object, so an action set through the plan shows up in the listing
    // without any copying back.
    plan.Record(0)->action = acNew;
    EXPECT_EQ(source.Record(0)->action, acNew);
    // Replacing in a plan drops only the pointer; the listing still owns its record.
    Owned other = rec(5);
    plan.AddObject("X.TXT", other.get());
    EXPECT_EQ(plan.Record(0), other.get());
    EXPECT_EQ(source.Record(0)->time, 1);
    plan.Delete(0);
    EXPECT_EQ(source.Count(), 1);
}

// One step of building a list: a name and the id of its record.
struct Add {
    std::string name;
    int32_t id;
};

struct BuildCase {
    // Printed when a check fails, since the generated test names carry only an index.
    const char* what;
    std::vector<Add> adds;
};

class BulkBuild : public ::testing::TestWithParam<BuildCase> {};

// appendUnsorted + finish gives exactly the list that AddObject one by one gives.
TEST_P(BulkBuild, MatchesSequentialAddObject) {
    const platform::NameCollator collator("de_DE");
    Listing sequential(collator), bulk(collator);
    std::vector<std::pair<std::string, int32_t>> dropped;
    std::vector<tfileinfo*> replaced;
    for (const Add& a : GetParam().adds) {
        const int at = sequential.IndexOf(a.name);
        // Looked up before the add that replaces it. The pointer can still be read at the end of
        // the test because the listing retires the old record instead of freeing it.
        if (at >= 0) replaced.push_back(sequential.Record(at));
        sequential.AddObject(a.name, rec(a.id));
        bulk.appendUnsorted(a.name, rec(a.id));
    }
    // The callback gets the text that stays, the record that loses its place and the name that
    // displaced it. For File.TXT 1, file.txt 3 and FILE.txt 4, records 1 and 3 are reported, and
    // File.TXT stays with record 4.
    bulk.finish([&](std::string_view kept, tfileinfo* old, std::string_view incoming) {
        EXPECT_EQ(collator.sortKey(kept), collator.sortKey(incoming));
        dropped.emplace_back(incoming, old->time);
    });
    EXPECT_EQ(names(bulk), names(sequential)) << GetParam().what;
    EXPECT_EQ(ids(bulk), ids(sequential)) << GetParam().what;
    for (int i = 0; i < sequential.Count(); ++i) EXPECT_EQ(bulk.IndexOf(sequential.Name(i)), i);
    // Every record that lost its place is reported once.
    std::vector<int32_t> droppedIds, replacedIds;
    for (const auto& d : dropped) droppedIds.push_back(d.second);
    for (const tfileinfo* r : replaced) replacedIds.push_back(r->time);
    // Only which records were dropped, and how often, is compared; the order of the reports is
    // left open.
    std::sort(droppedIds.begin(), droppedIds.end());
    std::sort(replacedIds.begin(), replacedIds.end());
    EXPECT_EQ(droppedIds, replacedIds) << GetParam().what;
}

// Ids rise in order of adding, so among equal names the highest id survives under the first
// spelling. In the paths case dir10\a.txt comes with ids 2, 6 and 7 and ends with 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, BulkBuild,
    ::testing::Values(
        BuildCase{"empty", {}}, BuildCase{"one", {{"a", 1}}},
        BuildCase{"no duplicates", {{"c", 1}, {"A", 2}, {"b", 3}, {"sub\\x", 4}, {"Sub", 5}}},
        BuildCase{"exact duplicate", {{"a", 1}, {"b", 2}, {"a", 3}}},
        BuildCase{"case duplicates: first text, last record",
                  {{"File.TXT", 1}, {"x", 2}, {"file.txt", 3}, {"FILE.txt", 4}}},
        BuildCase{"all the same", {{"q", 1}, {"Q", 2}, {"q", 3}, {"Q", 4}}},
        BuildCase{"in order already, with duplicates",
                  {{"a", 1}, {"A", 2}, {"b", 3}, {"c", 4}, {"C", 5}, {"c", 6}, {"d", 7}}},
        BuildCase{"accents are different names",
                  {{"\xC3\xA4.txt", 1}, {"a.txt", 2}, {"\xC3\x84.TXT", 3}, {"A.TXT", 4}}},
        BuildCase{"invalid UTF-8", {{"a\xFF", 1}, {"A\xFF", 2}, {"a\xFF", 3}, {"a\xFE", 4}}},
        BuildCase{"paths",
                  {{"dir2\\b.txt", 1},
                   {"dir10\\a.txt", 2},
                   {"DIR2\\B.TXT", 3},
                   {"dir2", 4},
                   {"dir2\\a.txt", 5},
                   {"dir10\\A.txt", 6},
                   {"dir10\\a.txt", 7}}}),
    [](const ::testing::TestParamInfo<BuildCase>& info) {
        // gtest allows only letters, digits and underscores in these names, and the texts in what
        // hold blanks and commas.
        return "case" + std::to_string(info.index);
    });

// Many names sharing long beginnings, of every length around the eight-byte steps of the
// sort, with case variants, accents, ignorable characters and exact repeats.
std::vector<Add> generatedAdds() {
    // The seed is fixed and the standard defines the generator's output, so a failure comes back
    // with the same names on the next run.
    std::mt19937 random(7);
    const std::vector<std::string> parts = {"a",  "A", "ab",   "dir", "DIR", "\xC3\xA4", "\xC3\x84",
                                            "\\", "x", ".txt", "1",   "10",  "\xC2\xAD", " "};
    // These 38 bytes make about half of the names agree far beyond the first eight-byte step, so
    // later steps have to decide their order.
    const std::string deep = "common\\prefix\\longer\\than\\eight\\bytes\\";
    std::vector<Add> adds;
    for (int32_t id = 0; id < 2000; ++id) {
        std::string name = random() % 2 ? deep : "";
        // Zero to five parts: with none, the name is either the deep beginning alone or empty.
        const int count = static_cast<int>(random() % 6);
        for (int p = 0; p < count; ++p) name += parts[random() % parts.size()];
        adds.push_back(Add{name, id});
        // About one round in five repeats a name already in the list, possibly the one just added.
        // From id 1 on, the negated id tells which of the two records survived. The name is copied
        // into the new Add before push_back can move the vector's contents.
        if (random() % 5 == 0) adds.push_back(Add{adds[random() % adds.size()].name, -id});
    }
    return adds;
}

// The parameterised tests run under the suite name Cases/BulkBuild, so plain tests can use the
// name BulkBuild without clashing with that fixture.
TEST(BulkBuild, MatchesSequentialAddObjectOnGeneratedNames) {
    const platform::NameCollator collator("de_DE");
    Listing sequential(collator), bulk(collator);
    for (const Add& a : generatedAdds()) {
        sequential.AddObject(a.name, rec(a.id));
        bulk.appendUnsorted(a.name, rec(a.id));
    }
    bulk.finish();
    ASSERT_EQ(names(bulk), names(sequential));
    EXPECT_EQ(ids(bulk), ids(sequential));
    // Strictly less, not merely in order: two neighbours with equal keys would mean that a
    // duplicate was left unfolded.
    for (int i = 1; i < bulk.Count(); ++i) EXPECT_LT(bulk.Key(i - 1), bulk.Key(i)) << i;
}

// A large listing is put in order in parts on several threads: the order, and which keys
// equal the one before, are those of one sort over all keys, equal keys in the order given
// even when they lie in different parts (an odd number of parts too).
TEST(KeyOrderInParts, GivesTheOrderOfOneSortOverAllKeys) {
    std::mt19937 random(11);
    const std::string shared = "a long beginning that all keys share";
    std::vector<std::string> keys;
    for (size_t i = 0; i < 5 * filerec_detail::kKeysPerPart; ++i) {
        std::string key = random() % 3 ? shared : "";
        const int count = static_cast<int>(random() % 4);
        for (int b = 0; b < count; ++b) key += static_cast<char>('a' + random() % 3);
        keys.push_back(std::move(key));
    }
    auto keyOf = [&keys](size_t i) { return std::string_view(keys[i]); };
    const filerec_detail::KeyOrderResult whole =
        filerec_detail::KeyOrder(keys.size(), keyOf).sort();
    for (unsigned threads : {2u, 3u, 5u}) {
        const filerec_detail::KeyOrderResult parted =
            filerec_detail::orderOfKeys(keys.size(), keyOf, threads);
        EXPECT_EQ(parted.order, whole.order) << threads << " threads";
        EXPECT_EQ(parted.sameAsPrevious, whole.sameAsPrevious) << threads << " threads";
    }
}

// The cleaner takes deleted names out of destList while the deleteList still points at
// their records.
TEST_F(FileRec, ADeletedRecordStaysValidUntilReleased) {
    Listing dest(m_collator);
    dest.AddObject("a.txt", rec(1));
    dest.AddObject("b.txt", rec(2));
    Plan plan(m_collator);
    plan.AddObject("a.txt", dest.Record(0));
    // The listing closes the gap at once, so b.txt moves to 0, while the plan keeps its item and
    // its pointer.
    dest.Delete(0);
    EXPECT_EQ(dest.Count(), 1);
    EXPECT_EQ(dest.Name(0), "b.txt");
    EXPECT_EQ(plan.Record(0)->time, 1);  // still readable: retired, not freed
    plan.Clear();
    dest.releaseRetired();
}

// Records dropped by finish() in an owning list stay valid until releaseRetired(), as
// those of AddObject do.
TEST(BulkBuild, DroppedRecordsAreRetiredNotFreed) {
    const platform::NameCollator collator("");
    Listing list(collator);
    Owned first = rec(1);
    // After finish no place in the list leads to this record, so the raw pointer is the only way
    // to look at it.
    tfileinfo* firstRecord = first.get();
    list.appendUnsorted("a", std::move(first));
    list.appendUnsorted("A", rec(2));
    list.finish();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Name(0), "a");
    EXPECT_EQ(list.Record(0)->time, 2);
    EXPECT_EQ(firstRecord->time, 1);
    // From here on firstRecord must not be read; the record that took its place is unaffected.
    list.releaseRetired();
    EXPECT_EQ(list.Record(0)->time, 2);
}

TEST(BulkBuild, AFinishedListTakesSortedAdds) {
    const platform::NameCollator collator("");
    Listing list(collator);
    list.reserve(3);
    list.appendUnsorted("c", rec(1));
    list.appendUnsorted("a", rec(2));
    // Turns c, a into a, c. Only then can AddObject put B between them at 1 and fold C into the
    // item at 2, which keeps the text c but takes record 4.
    list.finish();
    EXPECT_EQ(list.AddObject("B", rec(3)), 1);
    EXPECT_EQ(list.AddObject("C", rec(4)), 2);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{2, 3, 4}));
}

// --- twins: names equal but for case, kept apart where the file system tells them apart ----

struct TwinBuildCase {
    const char* what;
    std::vector<Add> adds;
    std::vector<std::string> names;  // after finishKeepingTwins, in list order
    std::vector<int32_t> ids;
};

class TwinBuild : public ::testing::TestWithParam<TwinBuildCase> {};

TEST_P(TwinBuild, KeepsTwinsInByteOrderAndFoldsOnlyRepeats) {
    const TwinBuildCase& c = GetParam();
    const platform::NameCollator collator("de_DE");
    Listing list(collator);
    for (const Add& a : c.adds) list.appendUnsorted(a.name, rec(a.id));
    // Only names with the same bytes fold here: A 1, a 2, A 3, a 4 leaves A with record 3 and a
    // with record 4, where finish would leave a single item.
    list.finishKeepingTwins();
    EXPECT_EQ(names(list), c.names) << c.what;
    EXPECT_EQ(ids(list), c.ids) << c.what;
    // Each twin is found by its own name only; a spelling of none of them finds nothing.
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.IndexOf(list.Name(i)), i) << c.what;
}

// Among twins the bytes decide, and ASCII capitals come before small letters, giving AB, aB, ab.
// Between different names the collation decides, so every spelling of ab precedes those of sub\x.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwinBuild,
    ::testing::Values(TwinBuildCase{"no twins", {{"b", 1}, {"a", 2}}, {"a", "b"}, {2, 1}},
                      TwinBuildCase{"twins",
                                    {{"makefile", 1}, {"x", 2}, {"Makefile", 3}},
                                    {"Makefile", "makefile", "x"},
                                    {3, 1, 2}},
                      TwinBuildCase{"a repeat keeps its last record",
                                    {{"A", 1}, {"a", 2}, {"A", 3}, {"a", 4}},
                                    {"A", "a"},
                                    {3, 4}},
                      TwinBuildCase{"three and a folder",
                                    {{"ab", 1}, {"Sub\\x", 2}, {"aB", 3}, {"sub\\x", 4}, {"AB", 5}},
                                    {"AB", "aB", "ab", "Sub\\x", "sub\\x"},
                                    {5, 3, 1, 2, 4}}),
    [](const ::testing::TestParamInfo<TwinBuildCase>& info) {
        return "case" + std::to_string(info.index);
    });

TEST_F(FileRec, LookupsAndAddsAmongTwins) {
    Listing list(m_collator);
    list.appendUnsorted("Makefile", rec(1));
    list.appendUnsorted("makefile", rec(2));
    list.appendUnsorted("readme", rec(3));
    list.finishKeepingTwins();
    // One item of a name: found whatever the case. Twins: only by the exact name.
    EXPECT_EQ(list.IndexOf("README"), 2);
    EXPECT_EQ(list.IndexOf("makefile"), 1);
    EXPECT_EQ(list.IndexOf("MAKEFILE"), -1);
    // The range is half-open: no item is spelled MAKEFILE, but items 0 and 1 share its key.
    EXPECT_EQ(list.rangeOfKey(m_collator.sortKey("MAKEFILE")), (std::pair<int, int>{0, 2}));
    // A key without items gives an empty range at the place where it would go, here the end of the
    // list.
    EXPECT_EQ(list.rangeOfKey(m_collator.sortKey("zz")), (std::pair<int, int>{3, 3}));
    EXPECT_TRUE(list.hasTwin(0));
    EXPECT_TRUE(list.hasTwin(1));
    EXPECT_FALSE(list.hasTwin(2));

    // Fold: an exact twin takes the record; another spelling beside twins is added.
    const std::string key = m_collator.sortKey("makefile");
    // With no mode given, Fold applies. The spelling matches item 1 exactly, so record 4 displaces
    // record 2 there.
    EXPECT_EQ(list.AddObjectWithKey("makefile", key, rec(4)), 1);
    // The key made from makefile serves this spelling too, as case does not enter it. Capitals
    // sort first among the twins, so the others each move up by one.
    EXPECT_EQ(list.AddObjectWithKey("MAKEFILE", key, rec(5)), 0);
    EXPECT_EQ(names(list),
              (std::vector<std::string>{"MAKEFILE", "Makefile", "makefile", "readme"}));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{5, 1, 4, 3}));

    // The one item of a name: Fold keeps its spelling, Respell takes the new one, KeepTwins
    // adds a twin.
    const std::string readme = m_collator.sortKey("readme");
    // readme now stands at 3, after the twin added above, and has no twin of its own, so another
    // spelling folds into it.
    EXPECT_EQ(list.AddObjectWithKey("Readme", readme, rec(6)), 3);
    EXPECT_EQ(list.Name(3), "readme");
    EXPECT_EQ(list.AddObjectWithKey("README", readme, rec(7), EqualNames::Respell), 3);
    EXPECT_EQ(list.Name(3), "README");
    // The item is spelled README by now, so readme differs in its bytes and goes in after it at 4;
    // record 7 keeps its place.
    EXPECT_EQ(list.AddObjectWithKey("readme", readme, rec(8), EqualNames::KeepTwins), 4);
    EXPECT_EQ(names(list),
              (std::vector<std::string>{"MAKEFILE", "Makefile", "makefile", "README", "readme"}));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{5, 1, 4, 7, 8}));
    // Records 2, 3 and 6 were displaced on the way, by 4, 6 and 7, and are let go here.
    list.releaseRetired();
}

}  // namespace
}  // namespace dorvan
