/*
 * Renders the plans of one entry as text for scripts. planText hands the copy, deletion and
 * conflict plans in turn to addLines, which appends to one shared string and counts each file into
 * a shared array of totals. The totals are written last, once every plan has been counted.
 */
#include "commands/plan_text.h"

#include <array>
#include <cstdint>

#include "platform/paths.h"
#include "support/action_table.h"

namespace dorvan {

namespace {

struct SectionTotal {
    int64_t files = 0;
    int64_t bytes = 0;
};

// Indexed by the value of Direction, as the totals are, so the order here has to follow that enum.
constexpr std::array<const char*, kSectionCount> kSectionNames = {"to destination", "to source",
                                                                  "to delete", "in conflict"};

std::string counted(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The files of plan with their codes; a deletion plan's files are deletions whatever their
// code, as the differences window lists them.
void addLines(const Plan& plan, bool deletions, std::string& out,
              std::array<SectionTotal, kSectionCount>& totals) {
    for (int k = 0; k < plan.Count(); ++k) {
        const tfileinfo& rec = *plan.Record(k);
        // Marked records, and codes without a direction below, give neither a line nor a count, so
        // the totals agree with the lines printed.
        if (isMarked(rec.action)) continue;
        const int code = deletions ? int{acDelete} : int{rec.action};
        const Direction direction = directionOf(code);
        if (direction == Direction::None) continue;
        const int64_t size = rec.displaySize();
        out += actionMark(code).letter;
        out += '\t' + std::to_string(size) + '\t' + platform::toNativeName(plan.Name(k)) + '\n';
        SectionTotal& total = totals[static_cast<size_t>(direction)];
        ++total.files;
        total.bytes += size;
    }
}

}  // namespace

std::string planText(const EntryRun& run, const std::string& heading) {
    std::string out = heading + '\n';
    std::array<SectionTotal, kSectionCount> totals{};
    // The section comes from each record's code, not from the plan, so one copy plan can add to
    // several totals.
    if (run.copyList) addLines(*run.copyList, false, out, totals);
    if (run.deleteList) addLines(*run.deleteList, true, out, totals);
    if (run.conflictList) addLines(*run.conflictList, false, out, totals);
    for (size_t s = 0; s < kSectionCount; ++s) {
        // The deletions' line only where deletions were planned, the conflicts' where any.
        if (s == static_cast<size_t>(Direction::Deletion) && !run.deleteList) continue;
        if (s == static_cast<size_t>(Direction::Conflict) && !run.conflictList) continue;
        out += std::string("total ") + kSectionNames[s] + ": " +
               counted(totals[s].files, "file", "files") + ", " +
               counted(totals[s].bytes, "byte", "bytes") + '\n';
    }
    return out;
}

}  // namespace dorvan
