#pragma once
// The model of the open backup set: tnsbackup holds the entries (tslot1) in insertion
// order; each entry owns its listings; plans live for one command.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/confinement.h"
#include "engine/counterparts.h"
#include "engine/filerec.h"

namespace dorvan {

struct tslot1 {
    std::string source;        // a directory ending in the separator, or one file when single
    std::string destination;   // a directory
    std::string adestination;  // the other destination; may be empty
    bool destListed = false;   // destList describes the current destination
    bool skipApply = false;    // the review of this command was cancelled
    bool single = false;       // the source is one file
    // The entry's own exclusion rules, ";" between patterns (engine/exclusion_rules.h).
    std::string exclude;
    std::unique_ptr<Listing> sourceList;
    std::unique_ptr<Listing> destList;
    std::unique_ptr<Plan> copyList;
    std::unique_ptr<Plan> deleteList;
    // The latest source scan missed part of the source (a missing or unreadable root or
    // directory): Synchronize then plans no deletion and no copy back for the entry.
    bool sourceScanIncomplete = false;
    // The roots this command works below (engine/confinement.h).
    EntryRoots roots;
    // This command refused the entry because its roots overlap: nothing is scanned,
    // compared, copied or deleted for it.
    bool rootsRefused = false;
    // The latest source scan found no file at all while the destination listing holds some:
    // the source is taken for one whose disk is not mounted, and Synchronize plans no
    // deletion and no copy back for the entry either.
    bool sourceEmpty = false;
    // Whether the destination tells apart names that differ only in case, as this command
    // found out (engine/compare.h): asked once, and only of an entry whose source holds
    // such names.
    std::optional<DestinationCase> destinationCase;

    // The other destination is given: not empty once blanks and control characters are
    // trimmed from both ends.
    bool hasOtherDestination() const;

    // Drops both plans, frees the listing records they may still have pointed at, and lets
    // the roots go.
    void discardPlans();
    // The folders the listing names are relative to: the source, or the folder of the one
    // source file; the destination, or the folder part of it for a single-file entry.
    std::string sourceRoot() const;
    std::string destinationRoot() const;
};

// The backup set: entries by position, each with the label it was created with.
class tnsbackup {
  public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    tslot1& operator[](int i) { return *m_items[i].entry; }
    const tslot1& operator[](int i) const { return *m_items[i].entry; }
    const std::string& label(int i) const { return m_items[i].label; }

    // Entry creation: a new entry with these fields, every other field cleared, appended.
    // Gives its position.
    int add(std::string label, std::string source, std::string destination,
            std::string adestination, bool single);
    // Entry disposal: destroys the entry with its lists.
    void remove(int i);
    void Clear() { m_items.clear(); }

  private:
    struct Item {
        std::string label;
        std::unique_ptr<tslot1> entry;
    };
    std::vector<Item> m_items;
};

}  // namespace dorvan
