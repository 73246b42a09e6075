/*
 * Carries out the edits of the three lists on the one backup set behind them. A handler typically
 * finds the selected entry, asks the port for a path, checks it, edits the set and ends in
 * changed(), which marks the set modified, rebuilds the rows and selects the edited one. Deleted
 * entries move into DeletedEntries, which owns them until they are restored or cleared. Since a
 * row number is also an entry index, selections are checked against Count() before they are used.
 */
#include "ui/list_editing.h"

#include <algorithm>
#include <optional>

#include "platform/file_ops.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

constexpr MainList kAllLists[] = {kSourceList, kDestList, kOtherDestList};

// With ShowErrors off the refusal is silent, but the caller still refuses.
void showError(Session& session, const std::string& text) {
    if (session.settings.ShowErrors) session.port.showMessage(text);
}

// The chooser's answer when it names an existing directory, with the separator appended;
// nothing on Cancel or for a missing directory.
std::optional<std::string> chooseExistingDirectory(Session& session, const std::string& start) {
    auto chosen = session.port.chooseDirectory(start);
    if (!chosen || !platform::directoryExists(*chosen)) return std::nullopt;
    return platform::withTrailingSeparator(*chosen);
}

// The first entry other than skip whose source is exactly path, or -1.
int sourceRow(const tnsbackup& set, const std::string& path, int skip) {
    // A row being changed passes itself as skip, so keeping its own path is no duplicate; -1
    // matches no index and so compares every entry.
    for (int i = 0; i < set.Count(); ++i)
        if (i != skip && set[i].source == path) return i;
    return -1;
}

std::string alreadyListed(const std::string& path) {
    return "Directory \"" + path + "\" already exists in list";
}

// The set has changed: the rows show it, and closing the window asks to save it.
void changed(Session& session, int row) {
    session.Modified = true;
    showRows(session, row);
}

void appendEntry(Session& session, const std::string& label, const std::string& source,
                 const std::string& destination, bool single) {
    // add gives the new entry's row, which then becomes the selected one in all three lists.
    changed(session, session.BackupSet.add(label, source, destination, "", single));
}

}  // namespace

int selectedListEntry(const Session& session, MainList list) {
    const int row = session.view.selectedRow(list);
    return row >= 0 && row < session.BackupSet.Count() ? row : -1;
}

void showRows(Session& session, int row) {
    // The rows are rebuilt before the selection is set, so that a row just appended is there to be
    // selected.
    session.view.refreshLists();
    for (MainList list : kAllLists) session.view.setSelectedRow(list, row);
}

void Button1addClick(Session& session) {
    const int selected = selectedListEntry(session, kSourceList);
    const std::string start = selected >= 0 ? session.BackupSet[selected].source : std::string();
    auto chosen = session.port.chooseDirectory(start);
    if (!chosen) return;
    if (!platform::directoryExists(*chosen)) {
        showError(session, "Directory \"" + *chosen + "\" doesn't exists");
        return;
    }
    // The separator goes on before the comparison, because listed directories are stored with it:
    // "/a" would not match a listed "/a/".
    const std::string path = platform::withTrailingSeparator(*chosen);
    if (sourceRow(session.BackupSet, path, -1) >= 0) {
        showError(session, alreadyListed(path));
        return;
    }
    appendEntry(session, path, path, "", false);
}

void Button1changeClick(Session& session) {
    const int row = selectedListEntry(session, kSourceList);
    if (row < 0) return;
    auto path = chooseExistingDirectory(session, session.BackupSet[row].source);
    if (!path) return;
    if (sourceRow(session.BackupSet, *path, row) >= 0) {
        showError(session, alreadyListed(*path));
        return;
    }
    session.BackupSet[row].source = *path;
    changed(session, row);
}

void DeletedEntries::push(int row, std::pair<std::string, std::unique_ptr<tslot1>> entry) {
    m_entries.push_back({row, std::move(entry)});
}

int DeletedEntries::restore(tnsbackup& set) {
    if (m_entries.empty()) return -1;
    // The entry holds a unique_ptr, so it is moved out before pop_back destroys its place in the
    // vector.
    Deleted last = std::move(m_entries.back());
    m_entries.pop_back();
    // Newest first, each row number fits again: from A, B, C, deleting row 1 twice takes B, then
    // C; restoring puts C at 1, then B at 1, giving A, B, C. If the set has shrunk meanwhile, the
    // entry goes to the end: row 5 in a set of 3 becomes row 3.
    const int row = std::min(last.row, set.Count());
    set.put(row, std::move(last.entry.first), std::move(last.entry.second));
    return row;
}

std::string deleteQuestion(const tslot1& entry) {
    // An entry added from the destinations list has no source, so its destination names it in the
    // question.
    const std::string& shown = entry.source.empty() ? entry.destination : entry.source;
    return "Delete the entry of \"" + shown + "\" from the set? Ctrl+Z puts it back.";
}

void Button1deleteClick(Session& session, DeletedEntries& deleted) {
    const int row = selectedListEntry(session, kSourceList);
    if (row < 0 || session.busy()) return;
    if (session.port.confirm(deleteQuestion(session.BackupSet[row]), Buttons::YesNo) != Answer::Yes)
        return;
    deleted.push(row, session.BackupSet.take(row));
    changed(session, -1);
}

void dropFolders(Session& session, MainList list, int row, const std::vector<std::string>& paths) {
    if (session.busy()) return;
    tnsbackup& set = session.BackupSet;
    // Settled once before the loop, because appending raises Count(). With two rows and a drop at
    // row 2, both of two folders are appended; tested anew, the second would overwrite the first.
    const bool onRow = row >= 0 && row < set.Count();
    for (const std::string& dropped : paths) {
        if (!platform::directoryExists(dropped)) continue;
        const std::string path = platform::withTrailingSeparator(dropped);
        if (list == kSourceList) {
            if (sourceRow(set, path, -1) >= 0) {
                showError(session, alreadyListed(path));
                continue;
            }
            appendEntry(session, path, path, "", false);
        } else if (!onRow) {
            // Below the rows of the other destinations a drop adds nothing.
            if (list == kDestList) appendEntry(session, path, "", path, false);
        } else {
            tslot1& entry = set[row];
            if (list == kDestList) {
                entry.destination = path;
                entry.destListed = false;
            } else {
                entry.adestination = path;
            }
            changed(session, row);
            // A row holds one path, so the first existing folder ends the drop and later ones are
            // ignored.
            return;
        }
    }
}

void UndoDeleteClick(Session& session, DeletedEntries& deleted) {
    if (deleted.empty() || session.busy()) return;
    changed(session, deleted.restore(session.BackupSet));
}

void addfile1Click(Session& session) {
    FileDialogSetup dialog;
    dialog.title = "add file to backup set";
    dialog.filter = "All files (*.*)|*.*";
    // Next to the selected source, where the user is most likely to look.
    const int selected = selectedListEntry(session, kSourceList);
    if (selected >= 0)
        dialog.startFolder = platform::directoryPart(session.BackupSet[selected].source);
    auto chosen = session.port.openFileDialog(dialog);
    if (!chosen) return;
    if (!platform::fileExists(*chosen)) {
        showError(session, "File \"" + *chosen + "\" doesn't exists");
        return;
    }
    // The path is stored without a separator and the entry marked single. No search for duplicates
    // is made.
    appendEntry(session, *chosen, *chosen, "", true);
}

void Button2addClick(Session& session) {
    const int selected = selectedListEntry(session, kDestList);
    const std::string start =
        selected >= 0 ? session.BackupSet[selected].destination : std::string();
    auto path = chooseExistingDirectory(session, start);
    if (!path) return;
    appendEntry(session, *path, "", *path, false);
}

void Button2ChangeClick(Session& session) {
    const int row = selectedListEntry(session, kDestList);
    if (row < 0) return;
    tslot1& entry = session.BackupSet[row];
    const std::string start =
        platform::directoryExists(entry.destination) ? entry.destination : std::string();
    auto path = chooseExistingDirectory(session, start);
    if (!path) return;
    entry.destination = *path;
    // The listing, and the state it records, are another destination's.
    entry.destListed = entry.listingAgreed = false;
    changed(session, row);
}

void Button3addClick(Session& session) {
    const int row = selectedListEntry(session, kOtherDestList);
    if (row < 0) return;
    auto path = chooseExistingDirectory(session, session.BackupSet[row].adestination);
    if (!path) return;
    session.BackupSet[row].adestination = *path;
    changed(session, row);
}

void Clear1Click(Session& session) {
    tnsbackup& set = session.BackupSet;
    if (set.empty() || session.busy()) return;
    session.setBusy(true);
    for (int i = 0; i < set.Count(); ++i) {
        if (set[i].adestination.empty()) continue;
        set[i].adestination.clear();
        // Set only when a path was really cleared, so a set without other destinations is not
        // marked changed.
        session.Modified = true;
    }
    const int selected = session.view.selectedRow(kSourceList);
    // The view's row may lie past the last entry; it then becomes -1, no selection.
    showRows(session, selected < set.Count() ? selected : -1);
    // Runs even when no path was cleared, and before busy is released, so that the paths and the
    // switch change under one busy period.
    CheckBox1Click(session, false);
    session.setBusy(false);
}

void CheckBox1Click(Session& session, bool checked) {
    // Stored before the redraws, because the rows' markers and text colours follow this state.
    session.view.setOtherDestChecked(checked);
    for (int i = 0; i < session.BackupSet.Count(); ++i) session.view.redrawRow(kOtherDestList, i);
}

void ListBox1Enter(Session& session, int tag) {
    // The tag is kept as given and no row is redrawn here.
    session.ActiveList = tag;
}

}  // namespace dorvan
