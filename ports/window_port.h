#pragma once
// The window port: the feedback port (feedback_port.h) and the dialogs the commands open.
// The main window's own state is the main view (main_view.h).
//
// Three forms implement it: the Qt windows (ui/qt/), the console of a batch run without a
// display (console_port.h) and the scripted port of the tests (scripted_port.h).

#include <cstdint>
#include <optional>
#include <string>

#include "engine/feedback_port.h"

namespace dorvan {

class DifferencesTable;
class ArchiverDialog;
struct OptionsDialog;

// A file-open or file-save dialog. filter is "Text (*.x)|*.x|All files (*.*)|*.*".
struct FileDialogSetup {
    std::string title;
    std::string defaultExt;  // added to a typed name without extension; may be empty
    std::string filter;
    std::string initialName;
    // The folder the dialog opens in; empty: the home folder (never the folder a dialog
    // happened to show last, nor the one the program was started from).
    std::string startFolder;
    bool confirmOverwrite = false;  // save dialogs: ask before replacing a file
};

// What a Backup, Compare or Synchronize did, for the window's totals box.
struct RunSummary {
    std::string command;  // as its menu names it: "BackUp", "Compare", "Synchronize"
    bool copies = true;   // false for a Compare, which copies nothing
    int32_t found = 0;    // new and updated files the comparison found
    int32_t marked = 0;   // of those, the ones left marked to be copied
    int32_t copied = 0;
    int64_t copiedBytes = 0;
    int32_t skipped = 0;  // found but left alone: marked "don't touch", or not done
    int32_t failed = 0;
    int32_t deleted = -1;  // files deleted; -1 for a command that deletes none
    int64_t seconds = 0;   // the time the command took
    std::string stopped;   // what a stop left undone; empty when it ran to its end
};

// The feedback port with the dialogs. A form that lacks a dialog (the console, the benchmarks)
// takes the default, which is the dialog cancelled.
class WindowPort : public FeedbackPort {
  public:
    // Dialogs. Each gives nothing when cancelled.
    virtual std::optional<std::string> openFileDialog(const FileDialogSetup&) { return {}; }
    virtual std::optional<std::string> saveFileDialog(const FileDialogSetup&) { return {}; }
    // Offers to create a typed directory that does not exist.
    virtual std::optional<std::string> chooseDirectory(const std::string&) { return {}; }
    // The text input box: gives the edited text on OK and value unchanged on Cancel.
    virtual std::string inputBox(const std::string&, const std::string&, const std::string& value,
                                 int) {
        return value;
    }
    // The Enter path dialog: the edit's text on "Ok".
    virtual std::optional<std::string> enterPath(const std::string&, const std::string&) {
        return {};
    }
    // A text of several lines to edit, LF between them: the edited text on OK, nothing on
    // Cancel.
    virtual std::optional<std::string> editLines(const std::string&, const std::string&,
                                                 const std::string&) {
        return {};
    }
    // The differences window over the table: 1 for OK, 2 for Cancel or the close box.
    virtual int showDifferences(DifferencesTable&, const std::string&) { return 2; }
    // The archiver dialog: 1 for "Ok", anything else for cancel.
    virtual int showArchiverDialog(ArchiverDialog&) { return 2; }
    // The Options dialog: 1 for "Ok".
    virtual int showOptions(OptionsDialog&) { return 2; }
    virtual void showAbout() {}
    // The totals at a command's end. text is the totals as a message, which a form without a
    // box of its own shows as any other.
    virtual void showTotals(const RunSummary&, const std::string& text) { showMessage(text); }
};

}  // namespace dorvan
