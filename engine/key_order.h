#pragma once
// The sort behind a listing's bulk building (engine/filerec.h): sort keys put in byte order
// without comparing whole keys.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/parallel_parts.h"

namespace dorvan {

namespace filerec_detail {

struct KeyOrderResult {
    std::vector<uint32_t> order;          // [k]: the position in keys of the k-th key
    std::vector<uint8_t> sameAsPrevious;  // [k]: the k-th key equals the one before
};

// Puts keys in ascending byte order, equal keys in the order given, eight bytes at a time.
// Each round reads the next eight bytes of every key still tied with another, walking the
// keys in their own order (the order they were made in, so mostly forward through
// memory), and sorts each tied group as small fixed-size entries. The sort so stays within
// the cache and near n log n for a million keys that share long beginnings, where
// comparing whole keys would chase a pointer into the heap at every step. KeyOf gives key i
// as a std::string_view; the keys stay where they are while the sort runs.
template <class KeyOf>
class KeyOrder {
  public:
    using Result = KeyOrderResult;

    KeyOrder(size_t n, KeyOf keyOf) : m_count(n), m_keyOf(std::move(keyOf)) {
        m_result.order.resize(n);
        for (size_t i = 0; i < n; ++i) m_result.order[i] = static_cast<uint32_t>(i);
        m_result.sameAsPrevious.assign(n, 0);
        m_tied.assign(n, 1);
        m_chunks.resize(n);
        m_rests.resize(n);
    }

    Result sort() && {
        std::vector<Group> open, next;
        if (m_count > 1) open.push_back(Group{0, m_count});
        for (size_t offset = 0; !open.empty(); offset += 8) {
            readChunks(offset);
            next.clear();
            for (const Group& g : open) sortGroup(g, next);
            open.swap(next);
        }
        return std::move(m_result);
    }

  private:
    struct Entry {
        uint64_t chunk;  // eight key bytes, zero-padded, as a big-endian number
        uint32_t index;
        uint8_t rest;  // key bytes left from the offset on, counted up to 9
        bool operator<(const Entry& o) const {
            if (chunk != o.chunk) return chunk < o.chunk;
            if (rest != o.rest) return rest < o.rest;
            return index < o.index;
        }
        bool sameBytes(const Entry& o) const { return chunk == o.chunk && rest == o.rest; }
    };
    struct Group {
        size_t begin, end;  // a range of the order whose keys agree so far
    };

    void readChunks(size_t offset) {
        for (size_t i = 0; i < m_count; ++i) {
            if (!m_tied[i]) continue;
            const std::string_view key = m_keyOf(i);
            uint64_t chunk = 0;
            for (size_t b = offset; b < offset + 8; ++b)
                chunk = chunk << 8 | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
            m_chunks[i] = chunk;
            m_rests[i] = static_cast<uint8_t>(key.size() > offset + 8 ? 9 : key.size() - offset);
        }
    }

    // Orders one group by its next eight bytes; the parts still tied go to next.
    void sortGroup(const Group& g, std::vector<Group>& next) {
        std::vector<uint32_t>& order = m_result.order;
        m_entries.clear();
        for (size_t k = g.begin; k < g.end; ++k) {
            const uint32_t i = order[k];
            m_entries.push_back(Entry{m_chunks[i], i, m_rests[i]});
        }
        const bool allSame = std::all_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.sameBytes(m_entries.front());
        });
        if (!allSame) std::sort(m_entries.begin(), m_entries.end());
        size_t run = 0;
        for (size_t k = 0; k <= m_entries.size(); ++k) {
            if (k < m_entries.size()) {
                order[g.begin + k] = m_entries[k].index;
                if (m_entries[k].sameBytes(m_entries[run])) continue;
            }
            // Entries [run, k) agree up to here: tied still, unless alone or ended (equal).
            if (k - run > 1 && m_entries[run].rest > 8) {
                next.push_back(Group{g.begin + run, g.begin + k});
            } else {
                for (size_t r = run; r < k; ++r) m_tied[m_entries[r].index] = 0;
                for (size_t r = run + 1; r < k; ++r) m_result.sameAsPrevious[g.begin + r] = 1;
            }
            run = k;
        }
    }

    size_t m_count;
    KeyOf m_keyOf;
    Result m_result;
    std::vector<uint8_t> m_tied;  // [i]: key i still agrees with another so far
    std::vector<uint64_t> m_chunks;
    std::vector<uint8_t> m_rests;
    std::vector<Entry> m_entries;
};

// Below this many keys a part, a thread costs more than it saves.
inline constexpr size_t kKeysPerPart = 16384;

// The order KeyOrder gives, found in up to threads parts at once: each part of the keys, as
// given, is put in order on a thread of its own, and the parts are merged side by side, the
// earlier part's key first among equal ones, so that equal keys keep the order given. The
// sort of a scan's listing runs on the main thread, which a run with nothing to copy waits
// for.
template <class KeyOf>
KeyOrderResult orderOfKeys(size_t n, const KeyOf& keyOf, unsigned threads) {
    const size_t parts = platform::partCount(n, kKeysPerPart, threads);
    if (parts < 2) return KeyOrder<KeyOf>(n, keyOf).sort();
    std::vector<std::vector<uint32_t>> orders(parts);
    platform::runInParts(parts, [&](size_t part) {
        const size_t begin = platform::partBegin(n, parts, part);
        const size_t end = platform::partBegin(n, parts, part + 1);
        auto keyOfPart = [&keyOf, begin](size_t i) { return keyOf(begin + i); };
        orders[part] = KeyOrder<decltype(keyOfPart)>(end - begin, keyOfPart).sort().order;
        for (uint32_t& i : orders[part]) i += static_cast<uint32_t>(begin);
    });
    auto less = [&keyOf](uint32_t a, uint32_t b) { return keyOf(a) < keyOf(b); };
    while (orders.size() > 1) {
        std::vector<std::vector<uint32_t>> merged;
        for (size_t part = 0; part + 1 < orders.size(); part += 2) {
            const std::vector<uint32_t>& left = orders[part];
            const std::vector<uint32_t>& right = orders[part + 1];
            std::vector<uint32_t> both(left.size() + right.size());
            // std::merge takes the left range's element first among equal ones.
            std::merge(left.begin(), left.end(), right.begin(), right.end(), both.begin(), less);
            orders[part] = {};
            orders[part + 1] = {};
            merged.push_back(std::move(both));
        }
        if (orders.size() % 2 != 0) merged.push_back(std::move(orders.back()));
        orders.swap(merged);
    }
    KeyOrderResult result;
    result.order = std::move(orders.front());
    result.sameAsPrevious.assign(n, 0);
    for (size_t k = 1; k < n; ++k)
        result.sameAsPrevious[k] = keyOf(result.order[k - 1]) == keyOf(result.order[k]);
    return result;
}

}  // namespace filerec_detail

}  // namespace dorvan
