#pragma once
// QtPort: the window port's and the main view's Qt form. Messages and questions are message boxes,
// the progress window and the question window are TForm3s, the dialogs are the Qt ones and our own
// forms, and "let pending window messages run" is Qt's event processing, run at most every few
// milliseconds so that a run of many small files is not slowed by painting.

#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "ports/main_view.h"
#include "ports/window_port.h"

namespace dorvan {
class Session;
}

namespace dorvan::qt {

class ProgressForm;
class TForm1;

class QtPort : public WindowPort, public MainView {
  public:
    QtPort();

    // The main window whose state the commands read and change; set once it exists.
    void attach(TForm1* mainWindow, Session* session);
    TForm1* mainWindow() const;

    void showMessage(const std::string& text) override;
    // A box of its own, titled with the command, that can open the log window.
    void showTotals(const RunSummary& summary, const std::string& text) override;
    Answer confirm(const std::string& text, Buttons buttons) override;
    int askQuestion(const Question& question) override;
    std::unique_ptr<ProgressWindow> openProgress(const std::string& caption,
                                                 const std::string& firstText) override;
    void processMessages() override;
    // Cancel in the progress window, or the main window closed, and the stop agreed to.
    bool stopRequested() override;

    void showMainWindow() override;

    void showBusy(bool busy) override;
    void setTitle(const std::string& title) override;
    void refreshLists() override;
    void redrawRow(MainList list, int row) override;
    int selectedRow(MainList list) const override;
    void setSelectedRow(MainList list, int row) override;
    bool otherDestChecked() const override;
    void setOtherDestChecked(bool checked) override;

    std::optional<std::string> openFileDialog(const FileDialogSetup& dialog) override;
    std::optional<std::string> saveFileDialog(const FileDialogSetup& dialog) override;
    std::optional<std::string> chooseDirectory(const std::string& start) override;
    std::string inputBox(const std::string& caption, const std::string& prompt,
                         const std::string& value, int maxLength) override;
    std::optional<std::string> enterPath(const std::string& caption,
                                         const std::string& prompt) override;
    std::optional<std::string> editLines(const std::string& caption, const std::string& prompt,
                                         const std::string& text) override;
    int showDifferences(DifferencesTable& table, const std::string& caption) override;
    int showArchiverDialog(ArchiverDialog& dialog) override;
    int showOptions(OptionsDialog& dialog) override;
    void showAbout() override;

  private:
    QWidget* owner() const;
    std::optional<std::string> runFileDialog(const FileDialogSetup& setup,
                                             QFileDialog::AcceptMode mode);

    QPointer<TForm1> m_main;
    Session* m_session = nullptr;
    QPointer<ProgressForm> m_progress;  // the open progress window, if any
    QElapsedTimer m_sincePump;
    bool m_pumpNow = false;
};

// The totals box's text: copied, skipped, marked, failed (and deleted), the time taken, and
// what a stop left undone; for a Compare, what it found.
QString totalsText(const RunSummary& summary);

// Makes the message box wide enough that the title bar shows its whole caption.
void keepTitleWhole(QMessageBox& box);

// "Name (*.x)|*.x|All files (*.*)|*.*" -> "Name (*.x);;All files (*)".
QString qtFilter(const std::string& filter);

}  // namespace dorvan::qt
