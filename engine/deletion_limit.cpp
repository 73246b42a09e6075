/*
 * Holds an entry's deletion plan against the MaxDelete share and, when it goes past, asks the user
 * or, in batch mode, refuses; a plan not confirmed is dropped whole.
 */
#include "engine/deletion_limit.h"

#include <cstdint>
#include <string>

namespace dorvan {

// Reaching the share exactly is allowed: with maxDelete 50 and 40 listed, 20 planned compares 2000
// with 2000 and passes, while 21 gives 2100 and is past it. The products are 64-bit because
// planned * 100 overflows a 32-bit int above about 21 million.
bool deletionPastLimit(int planned, int listed, int32_t maxDelete) {
    return planned > kDeletionsAlwaysAllowed &&
           int64_t{planned} * 100 > int64_t{maxDelete} * int64_t{listed};
}

void limitDeletions(RunState& session, const RunOptions& options, const tslot1& entry,
                    EntryRun& run) {
    if (options.CompareOnly || !run.deleteList || !entry.destList) return;
    const int planned = run.deleteList->Count();
    const int listed = entry.destList->Count();
    const int32_t maxDelete = session.settings.MaxDelete;
    if (!deletionPastLimit(planned, listed, maxDelete)) return;

    const std::string numbers = std::to_string(planned) + " of the " + std::to_string(listed) +
                                " files listed for " + entry.destination + ", more than the " +
                                std::to_string(maxDelete) + "% that MaxDelete allows";
    if (!options.BatchMode) {
        const Answer answer = session.feedback.confirm(
            "Synchronize would delete " + numbers + ".\rDelete them?", Buttons::YesNo);
        if (answer == Answer::Yes) return;
        session.WriteLog("deletion kept back: " + numbers, 1);
    } else {
        const std::string refusal = "deletion refused in batch mode: Synchronize would delete " +
                                    numbers + "; nothing deleted for it";
        if (session.settings.ShowErrors) session.feedback.showMessage(refusal);
        session.ReportFailure(refusal);
    }
    // The planned deletions are already counted in DeleteCount, so they are taken out again along
    // with the plan.
    session.totals.DeleteCount -= planned;
    run.deleteList.reset();
}

}  // namespace dorvan
