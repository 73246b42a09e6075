/*
 * Pairs the items of one sorted listing with those of another by comparing sort keys, then settles
 * case twins by exact spelling. find keeps its place in both lists between calls and moves only
 * forward, which is why k has to rise. Both listings must be sorted and stay unchanged meanwhile.
 */
#include "engine/counterparts.h"

namespace dorvan {

Counterparts::Counterparts(const Listing& in, const Listing& from, DestinationCase destinationCase,
                           bool fromIsSource)
    : m_in(in),
      m_from(from),
      m_case(destinationCase),
      m_fromIsSource(fromIsSource),
      m_sameKeys(in.sharesKeysWith(from)) {}

std::pair<int, int> Counterparts::rangeIn(int k) {
    if (!m_sameKeys) return m_in.rangeOfKey(m_in.collator().sortKey(m_from.Name(k)));
    // Lists made with the same collator are walked side by side over their keys, so no
    // name is collated again.
    const std::string_view key = m_from.Key(k);
    while (m_at < m_in.Count() && m_in.Key(m_at) < key) ++m_at;
    // m_at stays at the start of the range, so the next twin in m_from, having the same key, gets
    // the same range.
    int last = m_at;
    while (last < m_in.Count() && m_in.Key(last) == key) ++last;
    return {m_at, last};
}

int Counterparts::exactIn(int first, int last, int k) const {
    for (int i = first; i < last; ++i)
        if (m_in.Name(i) == m_from.Name(k)) return i;
    return -1;
}

Counterpart Counterparts::find(int k) {
    // The group of equal keys is measured once, at its first item; the initial end of -1 makes the
    // first call do so.
    if (k >= m_groupEnd) {
        m_groupBegin = k;
        m_groupEnd = k + 1;
        while (m_groupEnd < m_from.Count() && m_from.Key(m_groupEnd) == m_from.Key(k)) ++m_groupEnd;
    }
    const auto [first, last] = rangeIn(k);
    const int exact = exactIn(first, last, k);
    const bool fromTwins = m_groupEnd - m_groupBegin > 1;
    const int any = first == last ? -1 : exact >= 0 ? exact : first;
    if (m_case == DestinationCase::Folds) {
        // One file for every spelling: a destination name stands for any source name.
        if (!m_fromIsSource) return {any};
        // Example: the source holds "Makefile" at 0 and "makefile" at 1, the destination
        // "makefile". Then chosen is 1, item 0 is blocked with backedUpTwin 1, and item 1 is
        // matched. With neither in the destination, chosen stays 0 and item 1 is blocked.
        if (fromTwins) {
            int chosen = m_groupBegin;
            for (int i = m_groupBegin; i < m_groupEnd; ++i) {
                if (exactIn(first, last, i) >= 0) {
                    chosen = i;
                    break;
                }
            }
            if (k != chosen) return {-1, true, chosen};
        }
        return {any};
    }
    // With a single name on each side, a difference in case does not matter.
    if (!fromTwins && last - first == 1) return {first};
    return {exact};
}

bool holdsTwins(const Listing& list) {
    // Equal keys stand next to each other in a sorted list, so comparing neighbours is enough.
    for (int i = 1; i < list.Count(); ++i)
        if (list.Key(i) == list.Key(i - 1)) return true;
    return false;
}

}  // namespace dorvan
