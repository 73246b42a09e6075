// The review of a large plan: building the differences table of 100,000 files and the
// three sort commands on it. The sorts must each finish in well under a second.
//
//   build/bench/bench/differences_bench [--files N]

#include <cstdio>

#include "bench/differences_table_fixture.h"
#include "bench/measure.h"

using namespace dorvan;

int main(int argc, char** argv) {
    const int files = bench::filesOption(argc, argv);
    bench::PlannedReview review(files);
    DifferencesTable& table = review.table;
    auto start = bench::Clock::now();
    buildDifferencesTable(review.entry, review.run, table, review.session);
    std::printf("differences table of %d files: %d rows built in %.3f s\n", files, table.rowCount(),
                bench::secondsSince(start));

    const struct {
        const char* name;
        void (DifferencesTable::*sort)();
    } sorts[] = {{"Sort by Name", &DifferencesTable::sortByName},
                 {"Sort by Ext", &DifferencesTable::sortByExt},
                 {"Sort by Size", &DifferencesTable::sortBySize}};
    for (const auto& s : sorts) {
        start = bench::Clock::now();
        (table.*s.sort)();
        std::printf("%-13s %.3f s (target: under 1 s)\n", s.name, bench::secondsSince(start));
    }
    return 0;
}
