#pragma once
// The window port: everything the engine and the commands need from windows.
//
// Three forms implement it: the Qt windows (ui/qt/), the console of a batch run without a
// display (console_port.h) and the scripted port of the tests (scripted_port.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dorvan {

class DifferencesTable;
class ArchiverDialog;
struct OptionsDialog;

// Modal results, as the windows give them.
enum class Answer : int {
    None = 0,
    Ok = 1,
    Cancel = 2,  // also a box closed without a choice
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,
};

enum class Buttons { YesNoCancel, YesNo, AbortRetryIgnore, YesNoCancelAll };

// The three-button question window: results 3, 4, 5 for the buttons, 2 when closed.
struct Question {
    std::string caption;
    std::string text;
    std::string buttons[3];
};

// One progress window; it cannot be closed by the user and goes when destroyed.
class ProgressWindow {
  public:
    virtual ~ProgressWindow() = default;
    virtual void setText(const std::string& text) = 0;
    // Where the work knows its total: done of total items.
    virtual void setProgress(int64_t done, int64_t total) { (void)done, (void)total; }
};

// A file-open or file-save dialog. filter is "Text (*.x)|*.x|All files (*.*)|*.*".
struct FileDialogSetup {
    std::string title;
    std::string defaultExt;  // added to a typed name without extension; may be empty
    std::string filter;
    std::string initialName;
    bool confirmOverwrite = false;  // save dialogs: ask before replacing a file
};

// The three lists of the main window.
enum MainList : int { kSourceList = 1, kDestList = 2, kOtherDestList = 3 };

class WindowPort {
  public:
    virtual ~WindowPort() = default;

    // Messages and questions.
    virtual void showMessage(const std::string& text) = 0;
    virtual Answer confirm(const std::string& text, Buttons buttons) = 0;
    virtual int askQuestion(const Question& question) = 0;

    // Progress windows and the message pump.
    virtual std::unique_ptr<ProgressWindow> openProgress(const std::string& caption,
                                                         const std::string& firstText) = 0;
    virtual void processMessages() = 0;

    // The main window's state that commands read or change. The busy marker is the text of
    // the status bar's first panel: "Wait..." while a command runs, "Ready" otherwise.
    virtual std::string busyText() const = 0;
    virtual void setBusyText(const std::string& text) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void showMainWindow() = 0;
    // The rows of the three lists are rebuilt from the backup set.
    virtual void refreshLists() = 0;
    virtual void redrawRow(MainList list, int row) = 0;
    // -1 when no row is selected.
    virtual int selectedRow(MainList list) const = 0;
    virtual void setSelectedRow(MainList list, int row) = 0;
    virtual bool otherDestChecked() const = 0;
    virtual void setOtherDestChecked(bool checked) = 0;

    // Dialogs. Each gives nothing when cancelled.
    virtual std::optional<std::string> openFileDialog(const FileDialogSetup& dialog) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogSetup& dialog) = 0;
    // Offers to create a typed directory that does not exist.
    virtual std::optional<std::string> chooseDirectory(const std::string& start) = 0;
    // The text input box: gives the edited text on OK and value unchanged on Cancel.
    virtual std::string inputBox(const std::string& caption, const std::string& prompt,
                                 const std::string& value, int maxLength) = 0;
    // The Enter path dialog: the edit's text on "Ok".
    virtual std::optional<std::string> enterPath(const std::string& caption,
                                                 const std::string& prompt) = 0;
    // The differences window over the table: 1 for OK, 2 for Cancel or the close box.
    virtual int showDifferences(DifferencesTable& table, const std::string& caption) = 0;
    // The archiver dialog: 1 for "Ok", anything else for cancel.
    virtual int showArchiverDialog(ArchiverDialog& dialog) = 0;
    // The Options dialog: 1 for "Ok".
    virtual int showOptions(OptionsDialog& dialog) = 0;
    virtual void showAbout() = 0;
};

}  // namespace dorvan
