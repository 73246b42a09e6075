#pragma once
// tfileinfo: the facts of one file as listings and plans keep them, with its action code
// while it sits in a plan (the codes and what they mean: support/action_table.h).

#include <cstddef>
#include <cstdint>

#include "platform/file_facts.h"
#include "support/action_table.h"

namespace dorvan {

struct tfileinfo {
    int32_t time = 0;    // packed DOS local date and time; later is larger
    int32_t size = 0;    // low 32 bits of the size, as a signed value
    uint32_t attr = 0;   // Windows attribute bits
    uint8_t action = 0;  // meaningful only while the record sits in a plan
    // A source scan found the file's facts (mode, owner, attributes) changed since the last
    // complete backup, or could not tell: the comparison looks at them (engine/facts_watch.h).
    bool factsChanged = false;
    // And later than the last complete run's end: not that run's own copy, but a change made
    // since (a Synchronize tells by it which side's facts changed: engine/two_way_facts.h).
    bool factsChangedAfterRun = false;
    // The whole size when it is known (a scanned or copied file); -1 for a record read from
    // a set file, whose size shows as the stored 32 bits taken unsigned.
    int64_t realSize = -1;

    // What the record stands for besides a file: a symbolic link kept as a link (the
    // reparse-point bit), or a folder listed for itself because it holds nothing listed.
    bool isLink() const { return (attr & platform::kAttrReparsePoint) != 0; }
    bool isFolder() const { return (attr & platform::kAttrDirectory) != 0; }

    // The size to show and to total.
    int64_t displaySize() const { return realSize >= 0 ? realSize : static_cast<uint32_t>(size); }

    // Records come from a pool of their own (engine/record_pool.cpp): a listing holds one
    // per file, and the pool spares the allocator's word of bookkeeping on each.
    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size) noexcept;
};

}  // namespace dorvan
