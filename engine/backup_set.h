#pragma once
// The model of the open backup set: tnsbackup holds the entries (tslot1) in insertion
// order; each entry owns its listings. An entry holds what the set file stores; what one
// command does to it lives in that command's run record (engine/entry_run.h).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/filerec.h"

namespace dorvan {

struct tslot1 {
    std::string source;        // a directory ending in the separator, or one file when single
    std::string destination;   // a directory
    std::string adestination;  // the other destination; may be empty
    bool destListed = false;   // destList describes the current destination
    bool single = false;       // the source is one file
    // The entry's own exclusion rules, ";" between patterns (engine/exclusion_rules.h).
    std::string exclude;
    std::unique_ptr<Listing> sourceList;
    std::unique_ptr<Listing> destList;
    // destList is the last agreed state of both sides: a Synchronize that ran whole left it,
    // and nothing since listed the destination alone (engine/agreed_state.h).
    bool listingAgreed = false;
    // The time zone destList's local times were made in (platform/time_zone.h); empty when
    // not known, as for a listing an older writer stored: it is then taken for this zone.
    std::string listingZone;

    // The other destination is given: not empty once blanks and control characters are
    // trimmed from both ends.
    bool hasOtherDestination() const;

    // The folders the listing names are relative to: the source, or the folder of the one
    // source file; the destination, or the folder part of it for a single-file entry.
    std::string sourceRoot() const;
    std::string destinationRoot() const;
    // The same for the other destination.
    std::string otherDestinationRoot() const;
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
    // Takes entry i out of the set, with its label, for the window's undo; put sets it back
    // at position i (0 to Count()).
    std::pair<std::string, std::unique_ptr<tslot1>> take(int i);
    void put(int i, std::string label, std::unique_ptr<tslot1> entry);
    void Clear() { m_items.clear(); }

  private:
    struct Item {
        std::string label;
        std::unique_ptr<tslot1> entry;
    };
    std::vector<Item> m_items;
};

}  // namespace dorvan
