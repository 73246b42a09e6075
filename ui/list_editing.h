#pragma once
// The editing of the main window's three lists (sources, destinations, other destinations):
// adding entries, changing their paths, removing them, and the "Other copy destination"
// switch. Row i of each list is entry i of the backup set; after every change the rows are
// rebuilt from the set (view.refreshLists()) and the edited row is selected in all three.
//
// Directory paths taken from the chooser must exist and get the separator appended. Messages
// appear only while ShowErrors is on and are never logged. Every edit that changes the set
// sets Modified, so that closing the window asks to save it (the "Other copy destination"
// switch is no part of the set file and sets nothing).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "setfile/session.h"

namespace dorvan {

// The entry of the list's selected row, or -1 when the list has no selected row of an
// existing entry.
int selectedListEntry(const Session& session, MainList list);

// Rebuilds the rows of the three lists and selects row (-1: none) in all of them.
void showRows(Session& session, int row);

// Add source ("Add..." beside the sources): chooses a directory, starting at the selected
// source, and appends an entry with it as the source and empty destinations. Refuses a
// directory that does not exist ("Directory \"p\" doesn't exists") and one that equals
// another row's source byte for byte ("Directory \"p\" already exists in list").
void Button1addClick(Session& session);

// Change source: chooses a directory for the selected source, starting at its path. A
// missing directory or Cancel does nothing silently; a path equal to another row's source
// is refused with the already-exists message (the row's own path is allowed). Only the
// source changes: the single mark, the listings and destListed stay.
void Button1changeClick(Session& session);

// The entries Delete... took out, newest last, so that Ctrl+Z can put them back; the window
// forgets them once the set is saved or another set is opened.
class DeletedEntries {
  public:
    void push(int row, std::pair<std::string, std::unique_ptr<tslot1>> entry);
    bool empty() const { return m_entries.empty(); }
    // Puts the newest back at its row; gives that row, or -1 when there is none.
    int restore(tnsbackup& set);
    void clear() { m_entries.clear(); }

  private:
    struct Deleted {
        int row;
        std::pair<std::string, std::unique_ptr<tslot1>> entry;
    };
    std::vector<Deleted> m_entries;
};

// The question Delete... asks for an entry.
std::string deleteQuestion(const tslot1& entry);

// Delete source entry: asks whether to delete the selected entry (deleteQuestion; Yes, No)
// and on Yes takes it out of the set with its listings, into deleted. Does nothing without a
// selected row or while the session is busy. Afterwards no row is selected, so a second click
// cannot remove the entry that moved up.
void Button1deleteClick(Session& session, DeletedEntries& deleted);

// Folders dropped on a list: on the sources, each a new entry (one listed already, or no
// folder, is refused as Add... refuses it); on a destination or other destination row, the
// first folder becomes that row's path (a destination is then listed anew); on the
// destinations below the rows, each a new entry with that destination. Other paths are
// passed over; row is the row dropped on, -1 below the last.
void dropFolders(Session& session, MainList list, int row, const std::vector<std::string>& paths);

// Ctrl+Z after Delete...: puts the entry deleted last back where it was, with its listings,
// and selects it. Does nothing when nothing is left to put back, or while busy.
void UndoDeleteClick(Session& session, DeletedEntries& deleted);

// Add file: picks one file ("add file to backup set", all files) and appends a single-file
// entry for it. A missing file is refused with "File \"p\" doesn't exists". The same file
// may be added more than once.
void addfile1Click(Session& session);

// Add destination: chooses a directory, starting at the selected destination, and appends
// an entry with it as the destination and an empty source (Backup refuses to run until the
// source is filled). Cancel or a missing directory does nothing, silently.
void Button2addClick(Session& session);

// Change destination: chooses a directory for the selected destination, starting at it
// when it exists. Clears destListed, so the entry's listing is rescanned before it is used
// and is not stored until then. Destinations may repeat.
void Button2ChangeClick(Session& session);

// Change other destination: chooses a directory for the selected other destination. Works
// whether or not "Other copy destination" is checked.
void Button3addClick(Session& session);

// Clear other destinations: empties every adestination and unchecks "Other copy
// destination", without a question. Does nothing on an empty set or while busy; shows the
// busy marker while it runs.
void Clear1Click(Session& session);

// "Other copy destination" checked or unchecked: stores the state in the port and repaints the
// other-destination rows, whose markers and text colours follow it. Enabling the list and
// its "Change..." button is the window's own part, run from the box's own signal.
void CheckBox1Click(Session& session, bool checked);

// The list of this tag (1 sources, 2 destinations, 3 other destinations) received the
// focus: ActiveList becomes the tag, so that list leads the shared selection.
void ListBox1Enter(Session& session, int tag);

}  // namespace dorvan
