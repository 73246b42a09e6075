#pragma once
// Plans made by hand for the tests of the copier, the copy run and the cleaner: records go
// into the listing their action code belongs to, and the plan points at them.

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/entry_run.h"
#include "platform/paths.h"
#include "setfile/session.h"

namespace dorvan::testkit {

inline constexpr int32_t kPlanTime = 0x4A215C3B;  // some day in 2017

// A record with the facts given; size and realSize from the file at path when it is there.
inline std::unique_ptr<tfileinfo> recordFor(const std::string& path, uint8_t action,
                                            uint32_t attr) {
    auto rec = std::make_unique<tfileinfo>();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        rec->size = static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
        rec->realSize = st.st_size;
    }
    rec->time = kPlanTime;
    rec->attr = attr;
    rec->action = action;
    return rec;
}

inline Listing& listing(std::unique_ptr<Listing>& list) {
    if (!list) list = std::make_unique<Listing>();
    return *list;
}

inline Plan& plan(std::unique_ptr<Plan>& list) {
    if (!list) list = std::make_unique<Plan>();
    return *list;
}

// Plans a copy of name in the entry's run record: codes 4 and 5 copy from the destination, the
// others from the source; the record belongs to sourceList, or to destList for code 5, sized from
// the file it will be copied from.
inline tfileinfo* planCopy(tslot1& e, EntryRun& run, const std::string& name, uint8_t action,
                           uint32_t attr = 32) {
    const std::string sourceRoot = e.single ? platform::directoryPart(e.source) : e.source;
    const std::string destRoot = e.single ? platform::directoryPart(e.destination) : e.destination;
    const std::string origin =
        platform::joinNative(copiesTowardSource(action) ? destRoot : sourceRoot, name);
    auto& owner = action == acNewToSource ? e.destList : e.sourceList;
    auto rec = recordFor(origin, action, attr);
    tfileinfo* raw = rec.get();
    listing(owner).AddObject(name, std::move(rec));
    plan(run.copyList).AddObject(name, raw);
    return raw;
}

// Plans the deletion of name below the destination: the record belongs to destList.
inline tfileinfo* planDelete(tslot1& e, EntryRun& run, const std::string& name,
                             uint8_t action = acDelete) {
    auto rec = recordFor(platform::joinNative(e.destination, name), action, 32);
    tfileinfo* raw = rec.get();
    listing(e.destList).AddObject(name, std::move(rec));
    plan(run.deleteList).AddObject(name, raw);
    return raw;
}

// The names a listing holds, in its order.
template <class Ref>
std::vector<std::string> namesOf(const filerec<Ref>* list) {
    std::vector<std::string> out;
    if (list)
        for (int i = 0; i < list->Count(); ++i) out.emplace_back(list->Name(i));
    return out;
}

// The events of a port that begin with prefix.
inline std::vector<std::string> eventsWith(const std::vector<std::string>& events,
                                           const std::string& prefix) {
    std::vector<std::string> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                 [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
    return out;
}

}  // namespace dorvan::testkit
