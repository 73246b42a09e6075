#pragma once
// A session over real trees for the tests of the commands that scan, compare and copy:
// entries are pairs of folders below the test's temporary folder.

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scanner.h"
#include "testkit/test_session.h"

namespace dorvan::testkit {

inline constexpr std::time_t kOld = 1500000000;  // 2017
inline constexpr std::time_t kNew = 1600000000;  // 2020

class RunFixture {
  public:
    TestSession ts;

    // An entry from folder src to folder dst below the temporary folder, both made.
    int entry(const std::string& src, const std::string& dst) {
        makeDirs(ts.dir / src);
        makeDirs(ts.dir / dst);
        return ts.addEntry(ts.dir / (src + "/"), ts.dir / (dst + "/"));
    }
    tslot1& at(int i) { return ts.session.BackupSet[i]; }
    std::string path(const std::string& relative) const { return ts.dir / relative; }
    std::vector<std::string> tree(const std::string& folder) const {
        return listTree(ts.dir / (folder + "/"));
    }

    // Scans every destination, as a listing read from a set file would have it.
    void listDestinations() {
        SetRun run(ts.session.BackupSet);
        for (int i = 0; i < ts.session.BackupSet.Count(); ++i) RecheckDest(ts.session, i, run[i]);
        ts.session.Modified = false;
    }

    std::vector<std::string> messages() const { return ts.port.messages(); }
    std::vector<std::string> events(const std::string& prefix) const {
        std::vector<std::string> out;
        const auto& all = ts.port.events();
        std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const std::string& e) {
            return e.compare(0, prefix.size(), prefix) == 0;
        });
        return out;
    }
    // Log lines of the totals (both commands' forms).
    std::vector<std::string> totalsLog() const {
        std::vector<std::string> out;
        for (const std::string& line : ts.log()) {
            if (line.rfind("Total: ", 0) == 0 || line.rfind("SyncTotal: ", 0) == 0 ||
                line.rfind("        found new files ", 0) == 0)
                out.push_back(line);
        }
        return out;
    }
};

inline std::vector<std::string> namesOf(const Listing& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.Name(i));
    return out;
}

// A review that presses OK, or Cancel.
inline int pressOk(DifferencesTable&) {
    return 1;
}
inline int pressCancel(DifferencesTable&) {
    return 2;
}

}  // namespace dorvan::testkit
