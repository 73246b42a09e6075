#pragma once
// A differences table of many rows for the review benchmarks: one entry whose plan copies
// n files each way in equal thirds (to the destination, back to the source, deleted).

#include <memory>
#include <random>
#include <string>

#include "commands/show_list.h"

namespace dorvan::bench {

inline void planManyFiles(tslot1& entry, int n) {
    entry.sourceList = std::make_unique<Listing>();
    entry.destList = std::make_unique<Listing>();
    std::mt19937 random(7);
    static const char* const kExtensions[] = {".txt", ".doc", ".jpg", ".ods", ".md", ""};
    for (int i = 0; i < n; ++i) {
        auto rec = std::make_unique<tfileinfo>();
        rec->size = static_cast<int32_t>(random() % 5000000);
        rec->realSize = rec->size;
        const std::string name = "dir" + std::to_string(random() % 1000) + "\\file" +
                                 std::to_string(random()) + kExtensions[random() % 6];
        Listing& list = i % 3 == 0 ? *entry.sourceList : *entry.destList;
        list.appendUnsorted(name, std::move(rec));
    }
    entry.sourceList->finish();
    entry.destList->finish();
    entry.copyList = std::make_unique<Plan>();
    entry.deleteList = std::make_unique<Plan>();
    for (int i = 0; i < entry.sourceList->Count(); ++i) {
        entry.sourceList->Record(i)->action = acNew;
        entry.copyList->AddObject(entry.sourceList->Name(i), entry.sourceList->Record(i));
    }
    for (int i = 0; i < entry.destList->Count(); ++i) {
        tfileinfo* rec = entry.destList->Record(i);
        rec->action = i % 2 ? acNewToSource : acDelete;
        Plan& plan = i % 2 ? *entry.copyList : *entry.deleteList;
        plan.AddObject(entry.destList->Name(i), rec);
    }
}

}  // namespace dorvan::bench
