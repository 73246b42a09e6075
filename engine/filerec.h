#pragma once
// filerec: a file list keyed by name, sorted by the user's locale collation with case
// ignored, each name held once.
//
// A listing (sourceList, destList, FoundList) owns its records: filerec<Owned>. A plan
// (copyList, deleteList) points at records of a listing: filerec<Borrowed>. Replacing the
// record of a name in an owning list retires the old record instead of freeing it, since a
// plan may still point at it; releaseRetired() frees them once no plan is left.
//
// Each item keeps the name's sort key, computed once when the name is added, so IndexOf
// is a binary search over bytes. Building a whole listing goes through appendUnsorted()
// and finish(), which sort once instead of inserting into the middle item by item.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/file_info.h"
#include "platform/collation.h"

namespace dorvan {

using Owned = std::unique_ptr<tfileinfo>;
using Borrowed = tfileinfo*;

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
    const std::string& Name(int i) const { return m_items[i].name; }
    tfileinfo* Record(int i) const { return raw(m_items[i].rec); }

    // Position of the item whose name compares equal, or -1.
    int IndexOf(std::string_view name) const {
        const std::string key = m_collator->sortKey(name);
        auto it = lowerBound(key);
        if (it == m_items.end() || it->key != key) return -1;
        return static_cast<int>(it - m_items.begin());
    }

    // Adds the name with its record. When an equal name is there, that item keeps its place
    // and name text and takes the new record. Gives the item's position.
    int AddObject(std::string_view name, Ref rec) {
        return AddObjectWithKey(name, m_collator->sortKey(name), std::move(rec));
    }

    // AddObject for a name whose sort key is known already (taken from another list made
    // with the same collator), so no collation runs.
    int AddObjectWithKey(std::string_view name, const std::string& key, Ref rec) {
        auto it = lowerBound(key);
        if (it != m_items.end() && it->key == key) {
            replaceRecord(*it, std::move(rec));
            return static_cast<int>(it - m_items.begin());
        }
        it = m_items.insert(it, Item{std::string(name), key, std::move(rec)});
        return static_cast<int>(it - m_items.begin());
    }
    const std::string& Key(int i) const { return m_items[i].key; }

    // Bulk building: items appended in any order, then finish() sorts them and folds equal
    // names exactly as a run of AddObject calls in the same order would (the first name
    // text, the last record). Lookups are valid only after finish(). Gives, through
    // dropped, the records that lost their place, for the caller to report.
    void appendUnsorted(std::string name, Ref rec) {
        std::string key = m_collator->sortKey(name);
        m_items.push_back(Item{std::move(name), std::move(key), std::move(rec)});
    }
    template <class OnDropped>
    void finish(OnDropped&& onDropped) {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const Item& a, const Item& b) { return a.key < b.key; });
        size_t out = 0;
        for (size_t in = 0; in < m_items.size(); ++in) {
            if (out > 0 && m_items[out - 1].key == m_items[in].key) {
                onDropped(m_items[out - 1].name, raw(m_items[out - 1].rec), m_items[in].name);
                replaceRecord(m_items[out - 1], std::move(m_items[in].rec));
                continue;
            }
            if (out != in) m_items[out] = std::move(m_items[in]);
            ++out;
        }
        m_items.resize(out);
    }
    void finish() {
        finish([](const std::string&, tfileinfo*, const std::string&) {});
    }

    void Delete(int i) { m_items.erase(m_items.begin() + i); }
    void Clear() {
        m_items.clear();
        m_retired.clear();
    }
    void reserve(size_t n) { m_items.reserve(n); }

    // Frees the records replaced by AddObject; call once no plan points into the list.
    void releaseRetired() { m_retired.clear(); }

    const platform::NameCollator& collator() const { return *m_collator; }

private:
    struct Item {
        std::string name;
        std::string key;
        Ref rec;
    };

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

    typename std::vector<Item>::const_iterator lowerBound(const std::string& key) const {
        return std::lower_bound(m_items.begin(), m_items.end(), key,
                                [](const Item& item, const std::string& k) { return item.key < k; });
    }
    typename std::vector<Item>::iterator lowerBound(const std::string& key) {
        return std::lower_bound(m_items.begin(), m_items.end(), key,
                                [](const Item& item, const std::string& k) { return item.key < k; });
    }

    const platform::NameCollator* m_collator;
    std::vector<Item> m_items;
    std::vector<Owned> m_retired;
};

using Listing = filerec<Owned>;
using Plan = filerec<Borrowed>;

}  // namespace dorvan
