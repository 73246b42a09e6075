#pragma once
// filerec: a file list keyed by name, sorted by the user's locale collation with case
// ignored, each name held once. Names that compare equal but differ in letter case are one
// file where case is ignored; on a file system that tells them apart they are two, "twins"
// (Makefile and makefile). A listing of such a tree keeps both, side by side in byte order,
// and each then stands only for its exact name (see EqualNames).
//
// A listing (sourceList, destList, a scan's own) owns its records: filerec<Owned>. A plan
// (copyList, deleteList) points at records of a listing: filerec<Borrowed>. Replacing the
// record of a name in an owning list retires the old record instead of freeing it, since a
// plan may still point at it; releaseRetired() frees them once no plan is left.
//
// Each item keeps the name's sort key, computed once when the name is added, so IndexOf
// is a binary search over bytes. Building a whole listing goes through appendUnsorted()
// and finish(), which sort once instead of inserting into the middle item by item. The
// names and keys live in the list's NameStore; an item is two lengths, a pointer to them
// and the record, so a listing of a million files stays small.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/key_order.h"
#include "engine/name_store.h"
#include "engine/tfileinfo.h"
#include "platform/collation.h"
#include "platform/system_info.h"

namespace dorvan {

using Owned = std::unique_ptr<tfileinfo>;
using Borrowed = tfileinfo*;

// What adding a name does when the list holds a name that compares equal to it.
enum class EqualNames {
    // The name of the list's one such item stands for it: that item keeps its place and
    // name text and takes the new record (where the list holds twins, only the exact name
    // stands for itself, and another spelling is added beside them).
    Fold,
    // Only the exact name stands for itself: another spelling is added as its twin.
    KeepTwins,
    // As Fold, except that the item also takes the new spelling: the file was renamed in
    // letter case.
    Respell,
};

template <class Ref>
class filerec {
  public:
    static constexpr bool kOwning = std::is_same_v<Ref, Owned>;

    explicit filerec(const platform::NameCollator& collator = platform::NameCollator::userLocale())
        : m_collator(&collator) {}
    filerec(filerec&&) noexcept = default;
    filerec& operator=(filerec&&) noexcept = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    std::string_view Name(int i) const { return m_items[i].name(); }
    tfileinfo* Record(int i) const { return raw(m_items[i].rec); }

    // Position of the item of the name: the one item whose name compares equal, or among
    // twins the one of exactly this name; -1 when there is none.
    int IndexOf(std::string_view name) const { return indexOfKey(name, m_collator->sortKey(name)); }
    // IndexOf for a name whose sort key, made by this list's collator, is known.
    int indexOfKey(std::string_view name, std::string_view key) const {
        const auto [first, last] = rangeOfKey(key);
        if (last - first == 1) return first;
        for (int i = first; i < last; ++i)
            if (m_items[i].name() == name) return i;
        return -1;
    }
    // The positions [first, last) of the items whose names compare equal to the key's: one
    // item, or twins, or none (first == last, where such a name would go).
    std::pair<int, int> rangeOfKey(std::string_view key) const {
        const auto it = lowerBound(key);
        auto end = it;
        while (end != m_items.end() && end->key() == key) ++end;
        return {static_cast<int>(it - m_items.begin()), static_cast<int>(end - m_items.begin())};
    }
    // Whether the name at position i has a twin in this list.
    bool hasTwin(int i) const {
        return (i > 0 && m_items[i - 1].key() == m_items[i].key()) ||
               (i + 1 < Count() && m_items[i + 1].key() == m_items[i].key());
    }

    // Adds the name with its record, as EqualNames::Fold. Gives the item's position.
    int AddObject(std::string_view name, Ref rec) {
        return AddObjectWithKey(name, m_collator->sortKey(name), std::move(rec));
    }

    // Adds a name whose sort key is known already (taken from another list made with the
    // same collator), so no collation runs.
    int AddObjectWithKey(std::string_view name, std::string_view key, Ref rec,
                         EqualNames equal = EqualNames::Fold) {
        const auto [first, last] = rangeOfKey(key);
        int at = -1;
        for (int i = first; i < last && at < 0; ++i)
            if (m_items[i].name() == name) at = i;
        if (at < 0 && last - first == 1 && equal != EqualNames::KeepTwins) at = first;
        if (at >= 0) {
            replaceRecord(m_items[at], std::move(rec));
            if (equal == EqualNames::Respell && m_items[at].name() != name)
                m_items[at] = makeItem(name, m_items[at].key(), std::move(m_items[at].rec));
            return at;
        }
        // Twins stand in byte order.
        int to = first;
        while (to < last && m_items[to].name() < name) ++to;
        m_items.insert(m_items.begin() + to, makeItem(name, key, std::move(rec)));
        return to;
    }
    std::string_view Key(int i) const { return m_items[i].key(); }

    // Whether this list's sort keys and other's compare alike: the same collator made them.
    template <class OtherRef>
    bool sharesKeysWith(const filerec<OtherRef>& other) const {
        return &other.collator() == m_collator;
    }
    // Adds a name whose sort key keyCollator made: the key is taken as it is when that is
    // this list's collator, so no collation runs; otherwise the name is collated.
    int addWithKeyOf(std::string_view name, std::string_view key,
                     const platform::NameCollator& keyCollator, Ref rec,
                     EqualNames equal = EqualNames::Fold) {
        if (&keyCollator == m_collator) return AddObjectWithKey(name, key, std::move(rec), equal);
        return AddObjectWithKey(name, m_collator->sortKey(name), std::move(rec), equal);
    }
    // Adds the name of item k of another list with rec, reusing its sort key where it fits.
    template <class OtherRef>
    int addFrom(const filerec<OtherRef>& from, int k, Ref rec,
                EqualNames equal = EqualNames::Fold) {
        return addWithKeyOf(from.Name(k), from.Key(k), from.collator(), std::move(rec), equal);
    }

    // Bulk building: items appended in any order, then finish() sorts them and folds equal
    // names exactly as a run of AddObject calls in the same order would (the first name
    // text, the last record), or finishKeepingTwins() sorts them and folds only exact
    // repeats (the last record), keeping twins. Lookups are valid only after either. Gives,
    // through dropped, the records that lost their place, for the caller to report.
    void appendUnsorted(std::string_view name, Ref rec) {
        m_collator->sortKey(name, m_key);
        appendUnsortedWithKey(name, m_key, std::move(rec));
    }
    // The same with the name's key made already, by this list's collator (collator()):
    // keys made on other threads.
    void appendUnsortedWithKey(std::string_view name, std::string_view key, Ref rec) {
        m_items.push_back(makeItem(name, key, std::move(rec)));
    }
    // The same for a name and key that another thread stored already, one after the other at
    // text in names, made by this list's collator; the list keeps names' store (adoptNames).
    void appendUnsortedStored(const char* text, size_t nameLength, size_t keyLength, Ref rec) {
        m_items.push_back(Item{text, static_cast<uint32_t>(nameLength),
                               static_cast<uint32_t>(keyLength), std::move(rec)});
    }
    // Takes over the store of names and keys that appendUnsortedStored items point into.
    void adoptNames(NameStore&& names) { m_names.adopt(std::move(names)); }
    template <class OnDropped>
    void finish(OnDropped&& onDropped) {
        const std::vector<uint8_t> sameAsPrevious = sortByKey();
        size_t out = 0;
        for (size_t in = 0; in < m_items.size(); ++in) {
            if (out > 0 && sameAsPrevious[in]) {
                onDropped(m_items[out - 1].name(), raw(m_items[out - 1].rec), m_items[in].name());
                replaceRecord(m_items[out - 1], std::move(m_items[in].rec));
                continue;
            }
            if (out != in) m_items[out] = std::move(m_items[in]);
            ++out;
        }
        m_items.resize(out);
    }
    void finish() {
        finish([](std::string_view, tfileinfo*, std::string_view) {});
    }
    void finishKeepingTwins() {
        std::vector<uint8_t> sameKey = sortByKey();
        size_t out = 0;
        for (size_t in = 0; in < m_items.size();) {
            size_t end = in + 1;
            while (end < m_items.size() && sameKey[end]) ++end;
            // Twins in byte order; a stable sort keeps repeats of a name in the order added.
            if (end - in > 1)
                std::stable_sort(m_items.begin() + in, m_items.begin() + end,
                                 [](const Item& a, const Item& b) { return a.name() < b.name(); });
            for (size_t k = in; k < end; ++k) {
                if (k > in && m_items[k].name() == m_items[out - 1].name()) {
                    replaceRecord(m_items[out - 1], std::move(m_items[k].rec));
                    continue;
                }
                if (out != k) m_items[out] = std::move(m_items[k]);
                ++out;
            }
            in = end;
        }
        m_items.resize(out);
    }

    // Removes the item. An owning list retires its record, as a replacement does: a plan
    // may still point at it.
    void Delete(int i) {
        if constexpr (kOwning) {
            if (m_items[i].rec) m_retired.push_back(std::move(m_items[i].rec));
        }
        m_items.erase(m_items.begin() + i);
    }
    void Clear() {
        m_items.clear();
        m_retired.clear();
        m_names.clear();
    }
    void reserve(size_t n) { m_items.reserve(n); }

    // Frees the records replaced by AddObject; call once no plan points into the list.
    void releaseRetired() { m_retired.clear(); }

    const platform::NameCollator& collator() const { return *m_collator; }

  private:
    struct Item {
        const char* text;  // the name, then its key, in m_names
        uint32_t nameLength;
        uint32_t keyLength;
        Ref rec;

        std::string_view name() const { return {text, nameLength}; }
        std::string_view key() const { return {text + nameLength, keyLength}; }
    };

    Item makeItem(std::string_view name, std::string_view key, Ref rec) {
        return Item{m_names.add(name, key), static_cast<uint32_t>(name.size()),
                    static_cast<uint32_t>(key.size()), std::move(rec)};
    }

    static tfileinfo* raw(const Ref& r) {
        if constexpr (kOwning) {
            return r.get();
        } else {
            return r;
        }
    }

    void replaceRecord(Item& item, Ref rec) {
        if constexpr (kOwning) {
            if (item.rec) m_retired.push_back(std::move(item.rec));
        }
        item.rec = std::move(rec);
    }

    // A stable sort of the items by key. Gives for each new position whether its key equals
    // the one before.
    std::vector<uint8_t> sortByKey() {
        // A listing read back from a set file comes in order already: one pass tells.
        std::vector<uint8_t> same(m_items.size(), 0);
        bool ordered = true;
        for (size_t i = 1; i < m_items.size() && ordered; ++i) {
            const int c = m_items[i - 1].key().compare(m_items[i].key());
            ordered = c <= 0;
            same[i] = c == 0;
        }
        if (ordered) return same;
        same = {};
        const Item* items = m_items.data();
        auto keyOf = [items](size_t i) { return items[i].key(); };
        auto [order, sameAsPrevious] =
            filerec_detail::orderOfKeys(m_items.size(), keyOf, platform::helperThreadCount() + 1);
        // Along the permutation's cycles in place, so that no second array of items is
        // needed at the peak of a large scan; order marks the places done.
        for (size_t start = 0; start < order.size(); ++start) {
            if (order[start] == start) continue;
            Item held = std::move(m_items[start]);
            size_t at = start;
            for (size_t from = order[at]; from != start; from = order[at]) {
                m_items[at] = std::move(m_items[from]);
                order[at] = static_cast<uint32_t>(at);
                at = from;
            }
            m_items[at] = std::move(held);
            order[at] = static_cast<uint32_t>(at);
        }
        return std::move(sameAsPrevious);
    }

    typename std::vector<Item>::const_iterator lowerBound(std::string_view key) const {
        return std::lower_bound(
            m_items.begin(), m_items.end(), key,
            [](const Item& item, std::string_view k) { return item.key() < k; });
    }

    const platform::NameCollator* m_collator;
    NameStore m_names;
    std::vector<Item> m_items;
    std::string m_key;  // appendUnsorted's key, its room kept from one name to the next
    std::vector<Owned> m_retired;
};

using Listing = filerec<Owned>;
using Plan = filerec<Borrowed>;

}  // namespace dorvan
