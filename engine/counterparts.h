#pragma once
// How the names of an entry's two listings find each other. A name stands for the name of
// the other listing that compares equal to it, case ignored (so that a listing
// written on Windows keeps matching), except where one side holds twins: names equal but for
// letter case, which only a file system telling case apart can hold. A twin stands only for
// its exact name, and a name facing twins only for the twin of its exact spelling.
//
// A destination that folds case holds one file for all spellings: there every destination
// name stands for its source names whatever their case, and of source twins only one can be
// backed up: the twin of the destination file's spelling, else the first; the others are
// "blocked".

#include "engine/filerec.h"

namespace dorvan {

enum class DestinationCase { TellsApart, Folds };

struct Counterpart {
    int at = -1;            // the position in the searched list, or -1 when there is none
    bool blocked = false;   // a source twin that a destination folding case cannot hold
    int backedUpTwin = -1;  // when blocked: the twin (in the source) that is backed up
};

class Counterparts {
  public:
    // Finds counterparts in `in` for the items of `from`; fromIsSource tells which side
    // `from` is (the source, or the destination).
    Counterparts(const Listing& in, const Listing& from, DestinationCase destinationCase,
                 bool fromIsSource);

    // The counterpart of item k of `from`; k must rise from call to call.
    Counterpart find(int k);

  private:
    // The positions [first, last) in `in` of the names equal to item k's.
    std::pair<int, int> rangeIn(int k);
    int exactIn(int first, int last, int k) const;

    const Listing& m_in;
    const Listing& m_from;
    const DestinationCase m_case;
    const bool m_fromIsSource;
    const bool m_sameKeys;
    int m_at = 0;         // walk through `in`, when the keys are shared
    int m_groupEnd = -1;  // the end of k's group in `from`
    int m_groupBegin = 0;
};

// Whether the listing holds twins anywhere.
bool holdsTwins(const Listing& list);

}  // namespace dorvan
