/*
 * Checks who keeps what among a backup set, the listings its entries own and the plans made from
 * them. A plan points at records that belong to a listing, so an action set through the plan shows
 * in the listing as well. The tests therefore compare record pointers, or the ids planted in the
 * records, before and after an entry is removed, a record is replaced or the plans are cleared.
 */
#include "engine/backup_set.h"

#include "engine/entry_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dorvan {
namespace {

// The id is kept in the time field, so a later read of time tells which record is being looked at.
Owned rec(int32_t id) {
    auto r = std::make_unique<tfileinfo>();
    r->time = id;
    return r;
}

// Ids count up from firstId in the order of the names: {"a", "c"} from 10 gives a the time 10 and
// c the time 11.
std::unique_ptr<Listing> listingOf(std::initializer_list<const char*> names, int32_t firstId) {
    auto list = std::make_unique<Listing>();
    for (const char* n : names) list->AddObject(n, rec(firstId++));
    return list;
}

TEST(BackupSet, AddMakesAClearedEntryAtTheEnd) {
    tnsbackup set;
    EXPECT_TRUE(set.empty());
    // add returns the index of the new entry, 0 and then 1, which other tests use directly as a
    // subscript.
    EXPECT_EQ(set.add("/z/", "/z/", "/bk/z/", "/other/z/", false), 0);
    EXPECT_EQ(set.add("/a/one.txt", "/a/one.txt", "/bk/", "", true), 1);
    ASSERT_EQ(set.Count(), 2);

    // Insertion order, never sorted.
    EXPECT_EQ(set.label(0), "/z/");
    EXPECT_EQ(set.label(1), "/a/one.txt");
    const tslot1& e = set[1];
    EXPECT_EQ(e.source, "/a/one.txt");
    EXPECT_EQ(e.destination, "/bk/");
    EXPECT_EQ(e.adestination, "");
    EXPECT_TRUE(e.single);
    EXPECT_FALSE(e.destListed);
    EXPECT_EQ(e.sourceList, nullptr);
    EXPECT_EQ(e.destList, nullptr);
    EXPECT_EQ(set[0].adestination, "/other/z/");
    EXPECT_FALSE(set[0].single);
}

TEST(BackupSet, RemoveDisposesOfOneEntryWithItsLists) {
    tnsbackup set;
    std::vector<Plan> plans;
    for (const char* s : {"/0/", "/1/", "/2/"}) {
        const int i = set.add(s, s, "/bk/", "", false);
        set[i].sourceList = listingOf({"a", "b"}, 1);
        set[i].destList = listingOf({"a"}, 10);
        // The plan borrows the record from the entry's source listing. plans[1] therefore depends
        // on the entry removed below and is not read afterwards.
        plans.emplace_back().AddObject("a", set[i].sourceList->Record(0));
    }
    set.remove(1);
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set[0].source, "/0/");
    EXPECT_EQ(set[1].source, "/2/");
    EXPECT_EQ(set.label(1), "/2/");
    // The remaining entries keep their own lists.
    ASSERT_NE(set[1].destList, nullptr);
    EXPECT_EQ(set[1].destList->Record(0)->time, 10);
    // The entry /2/ moved from index 2 to 1, yet the plan made before the move still points at its
    // record: shifting entries does not relocate their records.
    EXPECT_EQ(plans[2].Record(0), set[1].sourceList->Record(0));
    set.Clear();
    EXPECT_TRUE(set.empty());
}

TEST(SetRun, ClearDropsThePlansAndKeepsTheListings) {
    tnsbackup set;
    tslot1& entry = set[set.add("/a/", "/a/", "/b/", "", false)];
    entry.sourceList = listingOf({"a", "b"}, 1);
    entry.destList = listingOf({"a", "c"}, 10);
    SetRun run(set);
    run[0].copyList = std::make_unique<Plan>();
    run[0].deleteList = std::make_unique<Plan>();
    run[0].copyList->AddObject("a", entry.sourceList->Record(0));
    run[0].deleteList->AddObject("c", entry.destList->Record(1));
    run[0].rootsRefused = true;
    tfileinfo* planned = run[0].copyList->Record(0);
    tfileinfo* toDelete = run[0].deleteList->Record(0);
    planned->action = acUpdated;
    toDelete->action = acDelete;

    // A copy records a fresh destination record under a planned name: the plan's old
    // record of the destination stays readable until the plans go.
    entry.destList->AddObject("C", rec(20));
    // The id 11 is the one listingOf gave to c, so the pointer still reaches the old record and
    // not the new one with 20.
    EXPECT_EQ(toDelete->time, 11);
    EXPECT_EQ(toDelete->action, acDelete);

    run.clear();
    EXPECT_EQ(run[0].copyList, nullptr);
    EXPECT_EQ(run[0].deleteList, nullptr);
    EXPECT_FALSE(run[0].rootsRefused);
    EXPECT_EQ(entry.sourceList->Count(), 2);
    // The action was set through the plan and outlives it, because the record belongs to the
    // listing.
    EXPECT_EQ(entry.sourceList->Record(0)->action, acUpdated);
    // C matched c without regard to case and took over its position, so index 1 now holds the new
    // record.
    EXPECT_EQ(entry.destList->Record(1)->time, 20);
}

TEST(SetRun, ARecordNotMadeReadsAsEmptyAndEntriesWithNothingAreFine) {
    tnsbackup set;
    set.add("/a/", "/a/", "/b/", "", false);
    SetRun run(set);
    const SetRun& seen = run;
    // The set has one entry, so index 5 has no record; access through the const reference still
    // yields empty values.
    EXPECT_EQ(seen[5].copyList, nullptr);
    EXPECT_FALSE(seen[5].skipApply);
    EXPECT_FALSE(seen[5].sourceScanIncomplete);
    EXPECT_FALSE(seen[5].destinationCase.has_value());
    // Only one of the two plans exists here, so clear must cope with a null deleteList.
    run[0].copyList = std::make_unique<Plan>();
    run.clear();
    EXPECT_EQ(run[0].copyList, nullptr);
}

}  // namespace
}  // namespace dorvan
