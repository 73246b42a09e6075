/*
 * Turns an entry's plans into rows of a table, has the port show it, and carries the marks set
 * there back into the plans' records. buildDifferencesTable writes the sections through
 * TableWriter and keeps the last row of each in a to d; writeBackMarks uses these bounds to pick
 * the plan a row belongs to. A row finds its record by the position number in its cell, so the
 * plans must not be reordered or shortened between the two calls. With planOutput set, ShowList
 * prints text and makes no table.
 */
#include "commands/show_list.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "commands/plan_text.h"
#include "engine/kept_versions.h"
#include "support/number_text.h"

namespace dorvan {

namespace {

constexpr const char* kSourceTitle = "*Files to copy from Source to Destination:";
constexpr const char* kDestTitle = "*Files to copy from Destination to Source:";
constexpr const char* kDeleteTitle = "*Files to delete:";
constexpr const char* kConflictTitle = "*Files changed on both sides, left alone:";
constexpr const char* kTotal = "*Total:";

// The file's extension in upper case: from its last dot on, when no "\" or ":" follows.
std::string extensionOf(std::string_view name) {
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    // A dot before a separator belongs to a folder: docs.old\readme has no extension, while
    // a.tar.gz gives .GZ.
    if (name.find_first_of("\\:", dot) != std::string_view::npos) return {};
    std::string ext(name.substr(dot));
    for (char& ch : ext) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return ext;
}

// A packed DOS local time as the differences window shows it: "2024-03-07 14:05".
std::string dateText(int32_t packed) {
    // Unsigned, so that the shift brings in no sign bits for years from 2044 on, which set the top
    // bit. Example: date 22631 splits into 44, 3 and 7, so 2024-03-07; time 28832 splits into 14
    // and 5, so 14:05. The seconds are dropped.
    const auto bits = static_cast<uint32_t>(packed);
    const unsigned date = bits >> 16, time = bits & 0xFFFF;
    if (date == 0) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", 1980 + (date >> 9),
                  (date >> 5) & 0x0F, date & 0x1F, time >> 11, (time >> 5) & 0x3F);
    return text;
}

// Fills the table row by row; rows are added when the layout needs more than were set.
class TableWriter {
  public:
    TableWriter(DifferencesTable& table, const tslot1& entry)
        : m_table(table), m_source(entry.sourceList.get()), m_destination(entry.destList.get()) {}

    void put(int row, int col, std::string text) {
        if (row >= m_table.rowCount()) m_table.setRowCount(row + 1);
        m_table.setCell(row, col, std::move(text));
    }

    // One file row: running number, name, code, size, position in its plan, extension.
    void fileRow(int row, const Plan& plan, int position) {
        const std::string_view name = plan.Name(position);
        const tfileinfo& rec = *plan.Record(position);
        // The number runs on through the sections, since one writer fills the whole table; the
        // position starts again with each plan.
        put(row, DifferencesTable::kNumberCol, std::to_string(++m_number));
        put(row, DifferencesTable::kNameCol, std::string(name));
        put(row, DifferencesTable::kCodeCol, std::to_string(rec.action));
        put(row, DifferencesTable::kSizeCol, std::to_string(rec.displaySize()));
        put(row, DifferencesTable::kPositionCol, std::to_string(position));
        put(row, DifferencesTable::kTypeCol, extensionOf(name));
        // The record is the file that goes: the source's on its way to the destination,
        // the destination's otherwise; a file that goes to the destination may replace one
        // listed there.
        const bool fromSource = directionOf(rec.action) == Direction::TowardDestination;
        const tfileinfo* other = counterpart(fromSource ? m_destination : m_source, plan, position);
        const tfileinfo* onSource = fromSource ? &rec : other;
        const tfileinfo* onDestination = fromSource ? other : &rec;
        if (onSource) put(row, DifferencesTable::kSourceDateCol, dateText(onSource->time));
        if (onDestination) put(row, DifferencesTable::kDestDateCol, dateText(onDestination->time));
    }

    void totalRow(int row, int64_t sum) {
        put(row, DifferencesTable::kNameCol, kTotal);
        put(row, DifferencesTable::kSizeCol, formatBytes(sum));
    }

  private:
    // The record of the same name in the other side's listing, if it has one; the plan's
    // sort key serves where both were made by one collator.
    static const tfileinfo* counterpart(const Listing* other, const Plan& plan, int k) {
        if (!other) return nullptr;
        // A key is used only when both sides share the same collator object; otherwise the listing
        // is searched by name alone.
        const int at = &other->collator() == &plan.collator()
                           ? other->indexOfKey(plan.Name(k), plan.Key(k))
                           : other->IndexOf(plan.Name(k));
        return at < 0 ? nullptr : other->Record(at);
    }

    DifferencesTable& m_table;
    const Listing* m_source;
    const Listing* m_destination;
    int m_number = 0;
};

// Writes the files of plan whose code passes wanted from row `row` on; gives the row after
// the last file, and the sizes' sum through sum.
template <class Wanted>
int fillSection(TableWriter& writer, const Plan& plan, int row, Wanted wanted, int64_t& sum) {
    sum = 0;
    for (int k = 0; k < plan.Count(); ++k) {
        const tfileinfo& rec = *plan.Record(k);
        if (!wanted(rec.action)) continue;
        // k counts in the plan, not in the section: when the first two copies go to the
        // destination and the third goes back, the third is written with position 2 as the first
        // file of its section.
        writer.fileRow(row++, plan, k);
        sum += rec.displaySize();
    }
    return row;
}

// Takes the cell only when the whole of it is a number: 12 gives 12, while an empty cell or 12x
// gives -1.
int64_t positionOf(const std::string& cell) {
    int64_t value = -1;
    const char* end = cell.data() + cell.size();
    const auto [ptr, ec] = std::from_chars(cell.data(), end, value);
    if (cell.empty() || ec != std::errc() || ptr != end) return -1;
    return value;
}

// Title and total rows have an empty position cell and drop out by it, so the range may include
// them. The action is changed in place, in the record the plan gives.
void markRows(const DifferencesTable& table, int first, int last, const Plan& plan) {
    if (last >= table.rowCount()) last = table.rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        const int64_t position = positionOf(table.cell(row, DifferencesTable::kPositionCol));
        if (position < 0 || position >= plan.Count()) continue;
        if (isMarked(table.codeOf(row)))
            plan.Record(static_cast<int>(position))->action = acDontTouch;
    }
}

}  // namespace

void buildDifferencesTable(const tslot1& entry, const EntryRun& run, DifferencesTable& table,
                           Session& session) {
    const Plan noCopies;
    const Plan& copies = run.copyList ? *run.copyList : noCopies;
    const Plan* deletions = run.deleteList.get();
    const Plan* conflicts = run.conflictList.get();
    // A first size only: put adds the rows that the later titles and totals need. Three copies to
    // the destination and nothing else start with 5 rows and end with 9.
    table.setRowCount(copies.Count() + (deletions ? deletions->Count() : 0) +
                      (conflicts ? conflicts->Count() : 0) + 2);
    table.versionsFolder = session.settings.Versions
                               ? versionsFolderOf(session.settings, entry.destinationRoot())
                               : std::string();
    TableWriter writer(table, entry);
    writer.put(0, DifferencesTable::kNameCol, "Name");
    writer.put(0, DifferencesTable::kSizeCol, "Size");
    writer.put(0, DifferencesTable::kTypeCol, "Type");
    writer.put(0, DifferencesTable::kSourceDateCol, "Source date");
    writer.put(0, DifferencesTable::kDestDateCol, "Destination date");
    writer.put(1, DifferencesTable::kNameCol, kSourceTitle);

    session.WriteLog("Files to copy from Source...", kLogDebug);
    int64_t sum = 0;
    int row = fillSection(
        writer, copies, 2,
        [](int code) { return directionOf(code) == Direction::TowardDestination; }, sum);
    // The last file row, or the title's row 1 when the section is empty. With 3 files in rows 2 to
    // 4, a is 4, the total is in row 5, row 6 stays blank and the next title is in row 7.
    table.a = row - 1;
    session.WriteLog("i1=" + std::to_string(row), kLogDebug);
    writer.totalRow(row, sum);

    session.WriteLog("Files to copy from Dest... ", kLogDebug);
    writer.put(row + 2, DifferencesTable::kNameCol, kDestTitle);
    row = fillSection(
        writer, copies, row + 3,
        [](int code) { return directionOf(code) == Direction::TowardSource; }, sum);
    table.b = row - 1;
    // Without deletions c stays at b, so the range b + 1 to c that writeBackMarks reads for them
    // is empty.
    table.c = table.b;
    writer.totalRow(row, sum);

    if (deletions) {
        writer.put(row + 2, DifferencesTable::kNameCol, kDeleteTitle);
        session.WriteLog("Files to delete... ", kLogDebug);
        row = fillSection(
            writer, *deletions, row + 3, [](int) { return true; }, sum);
        table.c = row - 1;
        writer.totalRow(row, sum);
    }
    // Conflict rows lie after c, up to d, where writeBackMarks does not read; a mark there changes
    // nothing in the plan.
    table.d = table.c;
    if (conflicts) {
        writer.put(row + 2, DifferencesTable::kNameCol, kConflictTitle);
        row = fillSection(
            writer, *conflicts, row + 3, [](int) { return true; }, sum);
        table.d = row - 1;
        writer.totalRow(row, sum);
    }
}

void writeBackMarks(const DifferencesTable& table, const EntryRun& run) {
    // The bound b separates the plans: position 0 can occur in both, and only the row tells which
    // plan it counts in.
    if (run.copyList) markRows(table, 1, table.b, *run.copyList);
    if (run.deleteList) markRows(table, table.b + 1, table.c, *run.deleteList);
}

int ShowList(Session& session, const tslot1& entry, const EntryRun& run,
             const std::string& caption) {
    session.WriteLog("Showlist begin", kLogDebug);
    if (session.planOutput) {
        *session.planOutput << planText(run, caption) << std::flush;
        session.WriteLog("Showlist end", kLogDebug);
        return 2;
    }
    DifferencesTable table;
    buildDifferencesTable(entry, run, table, session);
    session.WriteLog("showlist show", kLogDebug);
    const int result = session.port.showDifferences(table, caption);
    writeBackMarks(table, run);
    session.WriteLog("Showlist end", kLogDebug);
    return result;
}

}  // namespace dorvan
