/*
 * Carries out the program's requests to its user interface with Qt widgets, translating
 * std::string texts and plain result codes on the way in and out. attach() supplies the main
 * window and the session, which the other methods use as dialog owner, stop gate and store of
 * remembered sizes. Dialog methods block in exec() and return the answer. A running command
 * instead holds the window from openProgress() and calls processMessages() repeatedly, which is
 * what lets painting, input and the Cancel button work while it runs.
 */
#include "ui/qt/qt_port.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

#include <vector>

#include "platform/paths.h"
#include "ports/progress_line.h"
#include "setfile/session.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/tform1.h"
#include "ui/qt/tform2.h"
#include "ui/qt/tform3.h"
#include "ui/qt/tform4.h"
#include "ui/qt/tform6.h"
#include "ui/qt/tform_opt.h"
#include "ui/qt/tinpdir.h"
#include "ui/window_memory.h"

namespace dorvan::qt {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
// Message texts use CR for a line break.
QString messageText(const std::string& s) {
    return q(s).replace('\r', '\n');
}

// The least time between two ordinary pumps of the event loop in processMessages().
constexpr int kPumpIntervalMs = 15;

// Gives the main window the keyboard back when a dialog it opened closes: a window manager
// does that, but without one the keyboard would stay with no window at all.
class KeyboardBack {
  public:
    // Declare it before the dialog: locals are destroyed in reverse order, so the dialog is gone
    // by the time the destructor looks for a modal widget.
    explicit KeyboardBack(QWidget* main) : m_main(main) {}
    ~KeyboardBack() {
        // While another modal dialog is still open, the keyboard belongs to that one and the main
        // window is left alone.
        if (m_main && m_main->isVisible() && !QApplication::activeModalWidget())
            m_main->activateWindow();
    }
    KeyboardBack(const KeyboardBack&) = delete;
    KeyboardBack& operator=(const KeyboardBack&) = delete;

  private:
    // Turns null if the main window is destroyed while the dialog is open.
    QPointer<QWidget> m_main;
};

// Owns the form: it is shown on construction and deleted with this object, so the window lasts as
// long as the caller keeps the pointer from openProgress().
class QtProgress : public ProgressWindow {
  public:
    explicit QtProgress(ProgressForm* form) : m_form(form) { m_form->show(); }
    ~QtProgress() override { delete m_form; }
    void setText(const std::string& text) override { m_form->setLabelText(q(text)); }
    void setProgress(int64_t done, int64_t total) override { m_form->setProgress(done, total); }
    void setBytes(int64_t done, int64_t total) override { m_form->setBytes(done, total); }

  private:
    ProgressForm* m_form;
};

}  // namespace

void keepTitleWhole(QMessageBox& box) {
    // A message box is as wide as its text; a short text would cut the title bar's caption
    // ("Dor… AN)"). Room for the title, its window buttons and margins is kept below the text.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont title = box.font();
    title.setBold(true);
    // A title 200 pixels wide with a font 16 pixels high gives 200 + 6 * 16 = 296.
    const int width =
        QFontMetrics(title).horizontalAdvance(box.windowTitle()) + 6 * box.fontMetrics().height();
    // The spacer has no height and spans all columns in a new last row, so it widens the box
    // without moving its contents.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The input is pairs of name and patterns split by "|". "Sets|*.set;*.ini|All files (*.*)|*.*"
// becomes "Sets (*.set *.ini);;All files (*)". A last part without a partner is dropped.
QString qtFilter(const std::string& filter) {
    const QStringList parts = q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        name.replace("(*.*)", "(*)");
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // "*.*" would leave out names without a dot, which "*" matches.
        if (patterns == "*.*") patterns = "*";
        // Qt takes the patterns from the parentheses, so a name that has some already is used
        // alone and its separate patterns are not added.
        out << (name.contains('(') ? name : name + " (" + patterns + ")");
    }
    return out.join(";;");
}

QtPort::QtPort() {
    // Gives the first elapsed() in processMessages() a start to measure from.
    m_sincePump.start();
}

// Methods that reach into the main window test m_main first. With a null one they do nothing or
// give a neutral value, such as -1 for the selected row and false for a stop request.
void QtPort::attach(TForm1* mainWindow, Session* session) {
    m_main = mainWindow;
    m_session = session;
}

TForm1* QtPort::mainWindow() const {
    return m_main;
}

QWidget* QtPort::owner() const {
    return m_main;
}

void QtPort::showMessage(const std::string& text) {
    const KeyboardBack back(m_main);
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), messageText(text),
                    QMessageBox::Ok, owner());
    box.setObjectName("Message");
    keepTitleWhole(box);
    box.button(QMessageBox::Ok)->setText("&OK");
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

// A run that copies lists all its counts; one that does not gives only what it found, and failures
// if there were any. "1 file" is singular, while 0 gives "0 files".
QString totalsText(const RunSummary& summary) {
    auto n = [](int64_t count) { return QString::number(count); };
    auto files = [n](int64_t count) { return n(count) + (count == 1 ? " file" : " files"); };
    QStringList lines;
    if (summary.copies) {
        lines << "Copied: " + files(summary.copied) + ", " + q(sizeText(summary.copiedBytes));
        lines << "Skipped: " + n(summary.skipped);
        lines << "Marked: " + n(summary.marked) + " of " + n(summary.found) + " found";
        lines << "Failed: " + n(summary.failed);
        // A negative count leaves the line out; 0 is still shown.
        if (summary.deleted >= 0) lines << "Deleted: " + n(summary.deleted);
    } else {
        lines << "Found: " + files(summary.found) + " to copy, none copied";
        if (summary.failed > 0) lines << "Failed: " + n(summary.failed);
    }
    lines << "Time taken: " + q(durationText(summary.seconds));
    // The empty entry puts a blank line before the reason for stopping.
    if (!summary.stopped.empty()) lines << "" << q(summary.stopped);
    return lines.join('\n');
}

void QtPort::showTotals(const RunSummary& summary, const std::string&) {
    const KeyboardBack back(m_main);
    const QString title = QApplication::applicationName() + " - " + q(summary.command) +
                          (summary.stopped.empty() ? " done" : " stopped");
    QMessageBox box(QMessageBox::NoIcon, title, totalsText(summary), QMessageBox::Ok, owner());
    box.setObjectName("Totals");
    keepTitleWhole(box);
    box.button(QMessageBox::Ok)->setText("&OK");
    box.button(QMessageBox::Ok)->setToolTip("Closes the totals");
    QPushButton* log = box.addButton("Show &log", QMessageBox::ActionRole);
    log->setObjectName("ShowLog");
    log->setToolTip("Opens the run log in a window of its own");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    // An ActionRole button closes a QMessageBox like the others, so the click is looked at after
    // exec() and the log opens once the box has closed.
    if (box.clickedButton() == log && m_main) m_main->showLog();
}

Answer QtPort::confirm(const std::string& text, Buttons buttons) {
    const KeyboardBack back(m_main);
    QMessageBox box(QMessageBox::Question, "Confirm", messageText(text), QMessageBox::NoButton,
                    owner());
    box.setObjectName("Confirm");
    // The buttons in their designed order; the first is the default one whatever the
    // desktop's style would pick, and Escape is Cancel or No where there is one.
    struct Choice {
        QMessageBox::StandardButton button;
        const char* caption;
    };
    // Each case below must fill choices and set escape: the first entry becomes the default
    // button, and front() on an empty vector is undefined.
    std::vector<Choice> choices;
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
    switch (buttons) {
        case Buttons::YesNoCancel:
            choices = {{QMessageBox::Yes, "&Yes"},
                       {QMessageBox::No, "&No"},
                       {QMessageBox::Cancel, "&Cancel"}};
            escape = QMessageBox::Cancel;
            break;
        case Buttons::YesNo:
            choices = {{QMessageBox::Yes, "&Yes"}, {QMessageBox::No, "&No"}};
            escape = QMessageBox::No;
            break;
        case Buttons::AbortRetryIgnore:
            choices = {{QMessageBox::Abort, "&Abort"},
                       {QMessageBox::Retry, "&Retry"},
                       {QMessageBox::Ignore, "&Ignore"}};
            // Escape and the close box must not stop the whole run as Abort would: they
            // count as Ignore, the file is reported and the run goes on.
            escape = QMessageBox::Ignore;
            break;
        case Buttons::YesNoCancelAll:
            choices = {{QMessageBox::Yes, "&Yes"},
                       {QMessageBox::No, "&No"},
                       {QMessageBox::Cancel, "&Cancel"},
                       {QMessageBox::YesToAll, "&All"}};
            escape = QMessageBox::Cancel;
            break;
        case Buttons::YesNoCancelToAll:
            // The five mnemonics must differ: "n" belongs to No and "a" to Yes to all, so No to
            // all takes "o".
            choices = {{QMessageBox::Yes, "&Yes"},
                       {QMessageBox::YesToAll, "Yes to &all"},
                       {QMessageBox::No, "&No"},
                       {QMessageBox::NoToAll, "N&o to all"},
                       {QMessageBox::Cancel, "&Cancel"}};
            escape = QMessageBox::Cancel;
            break;
    }
    for (const Choice& c : choices) box.addButton(c.button)->setText(c.caption);
    box.setDefaultButton(choices.front().button);
    box.setEscapeButton(escape);
    // The zero timer fires inside the event loop that exec() starts, after the box has been set
    // up. With the box as its context, the lambda cannot run once the box is destroyed.
    QTimer::singleShot(0, &box, [&box] {
        if (QAbstractButton* first = box.defaultButton()) first->setFocus(Qt::OtherFocusReason);
    });
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Abort:
            return Answer::Abort;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Ignore:
            return Answer::Ignore;
        case QMessageBox::YesToAll:
            return Answer::All;
        case QMessageBox::NoToAll:
            return Answer::NoToAll;
        // Takes in Cancel itself and the case where no standard button was clicked, so an unclear
        // end never counts as consent.
        default:
            return Answer::Cancel;
    }
}

int QtPort::askQuestion(const Question& question) {
    const KeyboardBack back(m_main);
    const QString buttons[3] = {q(question.buttons[0]), q(question.buttons[1]),
                                q(question.buttons[2])};
    return askThreeButtonQuestion(owner(), q(question.caption), messageText(question.text),
                                  buttons);
}

std::unique_ptr<ProgressWindow> QtPort::openProgress(const std::string& caption,
                                                     const std::string& firstText) {
    auto* form = new ProgressForm(owner(), q(caption), q(firstText));
    m_progress = form;
    // Cancel asks the running command to stop; the window stays until the command ends.
    QObject::connect(form, &ProgressForm::stopAsked, form, [this, form] {
        // The form changes to its stopping state only if a command is running and the gate takes
        // the request; otherwise the click has no effect. With the form as context, the connection
        // ends when the form is deleted.
        if (m_main && m_session && m_session->busy() && m_main->gate().askToStop())
            form->showStopping();
    });
    // A stop asked for before this window opened is shown at once.
    if (stopRequested()) form->showStopping();
    // The engine lets messages run once right after opening: that pump must not be skipped,
    // or a run without ShowProgress would leave the window unpainted until its end.
    m_pumpNow = true;
    // Ownership of the form passes to the QtProgress, which also shows it.
    return std::make_unique<QtProgress>(m_progress);
}

// May be called as often as the engine likes: with the last pump at 0 ms, calls at 5 and 10 ms
// return at once and one at 16 ms pumps.
void QtPort::processMessages() {
    // Every text change is taken at once; painting and input run at most every few
    // milliseconds, which keeps the window alive without slowing a long run.
    if (!m_pumpNow && m_sincePump.elapsed() < kPumpIntervalMs) return;
    // Hands the form's pending changes over before events run, so that this pump can paint them.
    if (m_progress) m_progress->flush();
    if (m_pumpNow) {
        // A window just shown is mapped and exposed only after a round trip to the server.
        m_pumpNow = false;
        QGuiApplication::sync();
    } else {
        // User input is handled here, in the middle of the running command; this is how a click on
        // Cancel reaches the stop handler set in openProgress().
        QCoreApplication::processEvents();
    }
    // Counted from the end of the pump, so slow event handling does not make the next call pump
    // again at once.
    m_sincePump.restart();
}

void QtPort::showBusy(bool busy) {
    if (m_main) m_main->showBusy(busy);
}

bool QtPort::stopRequested() {
    return m_main && m_main->gate().stopRequested();
}

void QtPort::setTitle(const std::string& title) {
    if (m_main) m_main->setBaseTitle(q(title));
}

void QtPort::showMainWindow() {
    if (m_main && !m_main->isVisible()) m_main->show();
}

void QtPort::refreshLists() {
    if (m_main) m_main->refreshLists();
}

void QtPort::redrawRow(MainList list, int row) {
    if (m_main) m_main->redrawRow(list, row);
}

int QtPort::selectedRow(MainList list) const {
    return m_main ? m_main->selectedRow(list) : -1;
}

void QtPort::setSelectedRow(MainList list, int row) {
    if (m_main) m_main->setSelectedRow(list, row);
}

bool QtPort::otherDestChecked() const {
    return m_main && m_main->otherDestChecked();
}

void QtPort::setOtherDestChecked(bool checked) {
    if (m_main) m_main->setOtherDestChecked(checked);
}

std::optional<std::string> QtPort::openFileDialog(const FileDialogSetup& setup) {
    return runFileDialog(setup, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtPort::saveFileDialog(const FileDialogSetup& setup) {
    return runFileDialog(setup, QFileDialog::AcceptSave);
}

// Serves both opening and saving; the mode decides whether the file must exist. Cancelling, or
// accepting with no file selected, gives nullopt.
std::optional<std::string> QtPort::runFileDialog(const FileDialogSetup& setup,
                                                 QFileDialog::AcceptMode mode) {
    const KeyboardBack back(m_main);
    QFileDialog dialog(owner(), q(setup.title));
    // Keeps Qt's own dialog on every desktop, so the options below do not depend on a platform
    // dialog's support for them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptSave)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.confirmOverwrite);
    dialog.setNameFilter(qtFilter(setup.filter));
    dialog.setDefaultSuffix(q(setup.defaultExt));
    // The dialog starts where the user is, whatever folder a dialog showed last.
    dialog.setDirectory(DirectoryChooser::startFolder(q(setup.startFolder)));
    // Only the name part is passed on, as a folder in it could lead the dialog away from the
    // directory just set.
    if (!setup.initialName.empty()) dialog.selectFile(q(platform::fileNamePart(setup.initialName)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> QtPort::chooseDirectory(const std::string& start) {
    const KeyboardBack back(m_main);
    DirectoryChooser dialog(owner(), q(start));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString path = dialog.chosenPath();
    // An accepted dialog without a path counts as cancelled, so callers get either a non-empty
    // path or nullopt.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::string QtPort::inputBox(const std::string& caption, const std::string& prompt,
                             const std::string& value, int maxLength) {
    const KeyboardBack back(m_main);
    QInputDialog dialog(owner());
    dialog.setWindowTitle(q(caption));
    dialog.setLabelText(messageText(prompt));
    dialog.setTextValue(q(value));
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(maxLength);
    // Cancel gives the old value back, so the caller cannot tell it from an unchanged text;
    // editLines() gives nullopt instead.
    if (dialog.exec() != QDialog::Accepted) return value;
    return dialog.textValue().toStdString();
}

std::optional<std::string> QtPort::enterPath(const std::string& caption,
                                             const std::string& prompt) {
    const KeyboardBack back(m_main);
    TInpDir dialog(owner(), *this, q(prompt));
    dialog.setWindowTitle(q(caption));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.path().toStdString();
}

std::optional<std::string> QtPort::editLines(const std::string& caption, const std::string& prompt,
                                             const std::string& text) {
    const KeyboardBack back(m_main);
    QInputDialog dialog(owner());
    dialog.setObjectName("EditLines");
    dialog.setWindowTitle(q(caption));
    dialog.setLabelText(messageText(prompt));
    // A multi-line editor is needed because a one-line field cannot hold line breaks.
    dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setTextValue(q(text));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

int QtPort::showDifferences(DifferencesTable& table, const std::string& caption) {
    const KeyboardBack back(m_main);
    TForm2 form(owner(), table);
    form.setWindowTitle(q(caption));
    // The size and the column widths the user left the window with last time.
    SettingsFile* settings = m_session ? m_session->settingsFile.get() : nullptr;
    if (settings) {
        // Used only when exactly two numbers were stored, width then height; anything else leaves
        // the form's own size.
        if (const std::vector<int> size = rememberedNumbers(*settings, "Differences");
            size.size() == 2)
            form.resize(size[0], size[1]);
        form.setColumnWidths(rememberedNumbers(*settings, "Columns"));
    }
    const int result = form.exec();
    // Size and columns are stored however the window was closed, not just when its result is 1.
    if (settings) {
        rememberNumbers(*settings, "Differences", {form.width(), form.height()});
        rememberNumbers(*settings, "Columns", form.columnWidths());
    }
    // Anything other than 1 becomes 2, including the 0 that QDialog gives for a rejected dialog;
    // the archiver and options dialogs below follow the same rule.
    return result == 1 ? 1 : 2;
}

int QtPort::showArchiverDialog(ArchiverDialog& dialog) {
    const KeyboardBack back(m_main);
    TForm4 form(owner(), dialog);
    return form.exec() == 1 ? 1 : 2;
}

int QtPort::showOptions(OptionsDialog& dialog) {
    const KeyboardBack back(m_main);
    TForm_opt form(owner(), dialog);
    return form.exec() == 1 ? 1 : 2;
}

void QtPort::showAbout() {
    const KeyboardBack back(m_main);
    // The form takes the session by reference, so without one nothing is shown.
    if (!m_session) return;
    TForm6 form(owner(), *m_session);
    form.exec();
}

}  // namespace dorvan::qt
