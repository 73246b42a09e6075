#pragma once
// A differences table of many rows for the review benchmarks: one entry whose plan copies
// n files each way in equal thirds (to the destination, back to the source, deleted).

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "bench/quiet_port.h"
#include "commands/show_list.h"

namespace dorvan::bench {

inline void planManyFiles(tslot1& entry, EntryRun& run, int n) {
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
    run.copyList = std::make_unique<Plan>();
    run.deleteList = std::make_unique<Plan>();
    for (int i = 0; i < entry.sourceList->Count(); ++i) {
        entry.sourceList->Record(i)->action = acNew;
        run.copyList->AddObject(entry.sourceList->Name(i), entry.sourceList->Record(i));
    }
    for (int i = 0; i < entry.destList->Count(); ++i) {
        tfileinfo* rec = entry.destList->Record(i);
        rec->action = i % 2 ? acNewToSource : acDelete;
        Plan& plan = i % 2 ? *run.copyList : *run.deleteList;
        plan.AddObject(entry.destList->Name(i), rec);
    }
}

// The value of "--files N" on the command line, or 100,000.
inline int filesOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--files") == 0) return std::atoi(argv[i + 1]);
    return 100000;
}

// A quiet session with one entry whose plan holds n files, and the table of that plan.
struct PlannedReview {
    explicit PlannedReview(int n) {
        session.log.LogLevel = 0;
        planManyFiles(entry, run, n);
    }
    QuietPort port;
    Session session{port};
    tslot1 entry;
    EntryRun run;  // declared after entry: the plans go before the listings they point into
    DifferencesTable table;
};

}  // namespace dorvan::bench
