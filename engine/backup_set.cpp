/*
 * Works out the folders an entry's names are relative to, and keeps the set's entries in order
 * while they are added, removed, taken out and put back.
 */
#include "engine/backup_set.h"

#include "platform/paths.h"

namespace dorvan {

bool tslot1::hasOtherDestination() const {
    // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 names, count as visible; a
    // path of only blanks and tabs gives false.
    for (unsigned char c : adestination)
        if (c > ' ') return true;
    return false;
}

std::string tslot1::sourceRoot() const {
    return single ? platform::directoryPart(source) : source;
}

std::string tslot1::destinationRoot() const {
    return single ? platform::directoryPart(destination) : destination;
}

std::string tslot1::otherDestinationRoot() const {
    return single ? platform::directoryPart(adestination) : adestination;
}

int tnsbackup::add(std::string label, std::string source, std::string destination,
                   std::string adestination, bool single) {
    auto entry = std::make_unique<tslot1>();
    entry->source = std::move(source);
    entry->destination = std::move(destination);
    entry->adestination = std::move(adestination);
    entry->single = single;
    m_items.push_back(Item{std::move(label), std::move(entry)});
    return Count() - 1;
}

void tnsbackup::remove(int i) {
    m_items.erase(m_items.begin() + i);
}

std::pair<std::string, std::unique_ptr<tslot1>> tnsbackup::take(int i) {
    // The item is moved out first, as erase would otherwise destroy the entry with it. Entries
    // after i then stand one position lower until put inserts at i again.
    Item item = std::move(m_items[i]);
    m_items.erase(m_items.begin() + i);
    return {std::move(item.label), std::move(item.entry)};
}

void tnsbackup::put(int i, std::string label, std::unique_ptr<tslot1> entry) {
    m_items.insert(m_items.begin() + i, Item{std::move(label), std::move(entry)});
}

}  // namespace dorvan
