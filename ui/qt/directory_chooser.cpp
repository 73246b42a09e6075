/*
 * Runs Qt's own directory dialog and lets the user accept a folder that is not there yet, by
 * creating it first. The start path is resolved and walked up to an existing folder before the
 * dialog shows it. Text changes and changes of the accept button's state both queue
 * enableForMissingFolder(), which turns the button back on for a missing folder. Accepting then
 * goes through accept(), which asks, creates the folder and hands over to QFileDialog::accept().
 */
#include "ui/qt/directory_chooser.h"

#include <cerrno>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/error_text.h"
#include "platform/file_ops.h"
#include "support/typed_path.h"

namespace dorvan::qt {

DirectoryChooser::DirectoryChooser(QWidget* owner, const QString& start)
    : QFileDialog(owner, "Select directory") {
    setObjectName("DirectoryChooser");
    // The child widgets looked up by name in this class belong to Qt's own dialog, so the option
    // has to be set before the first findChild().
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    setLabelText(QFileDialog::Accept, "OK");
    setDirectory(startFolder(start));
    if (auto* edit = findChild<QLineEdit*>("fileNameEdit")) {
        // Queued, so that the check runs after the dialog's own handling of the new text; a direct
        // call could be undone by it.
        connect(edit, &QLineEdit::textChanged, this, &DirectoryChooser::enableForMissingFolder,
                Qt::QueuedConnection);
    }
    if (QAbstractButton* button = acceptButton()) button->installEventFilter(this);
}

QString DirectoryChooser::startFolder(const QString& start) {
    // Where the program was started says nothing about where the user keeps things.
    const TypedPath typed = resolveTypedPath(start.toStdString());
    if (typed.refused() || typed.path.empty()) return QDir::homePath();
    QString folder = QDir::cleanPath(QString::fromStdString(typed.path));
    // Climbs one level at a time: for /home/a/x/y where only /home/a exists, it tries y, then x,
    // and stops at /home/a. The root is its own parent, which is what ends the climb when nothing
    // on the way is a directory.
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) return QDir::homePath();
        folder = parent;
    }
    return folder;
}

QAbstractButton* DirectoryChooser::acceptButton() const {
    auto* box = findChild<QDialogButtonBox*>("buttonBox");
    if (!box) return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
    return nullptr;
}

bool DirectoryChooser::namesMissingFolder() const {
    const auto* edit = findChild<QLineEdit*>("fileNameEdit");
    if (!edit || edit->text().trimmed().isEmpty()) return false;
    const QString path = chosenPath();
    return !path.isEmpty() && !QFileInfo::exists(path);
}

void DirectoryChooser::enableForMissingFolder() {
    QAbstractButton* button = acceptButton();
    // Only a disabled button is touched. Enabling it sends one more EnabledChange through
    // eventFilter(), and the check queued by that finds the button enabled and stops.
    if (button && !button->isEnabled() && namesMissingFolder()) button->setEnabled(true);
}

bool DirectoryChooser::eventFilter(QObject* watched, QEvent* event) {
    // The dialog re-checks its button on many occasions; each time it disables it, the
    // check above runs again once the dialog is done.
    if (event->type() == QEvent::EnabledChange && watched == acceptButton())
        QMetaObject::invokeMethod(this, &DirectoryChooser::enableForMissingFolder,
                                  Qt::QueuedConnection);
    return QFileDialog::eventFilter(watched, event);
}

QString DirectoryChooser::chosenPath() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : QDir::cleanPath(files.first());
}

QString DirectoryChooser::createQuestion(const QString& path) {
    return "Directory \"" + path + "\" does not exist.\nDo you want to create it?";
}

void DirectoryChooser::accept() {
    // The file dialog refuses a folder that does not exist; this one offers to create it
    // first and then lets the dialog accept the folder as usual.
    const QString path = chosenPath();
    // "No" or a failed creation returns without closing the dialog. An empty path is left to
    // QFileDialog to judge.
    if (!path.isEmpty() && !QFileInfo::exists(path) && !offerToCreate(path)) return;
    QFileDialog::accept();
}

bool DirectoryChooser::offerToCreate(const QString& path) {
    QMessageBox box(QMessageBox::Question, windowTitle(), createQuestion(path),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("CreateDirectoryQuestion");
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) return false;
    const int rc = platform::makeDirectories(path.toStdString());
    // The folder's presence decides, not rc, so one that another program made meanwhile counts as
    // success. If rc is 0 and there is still no directory, the message falls back to ENOTDIR.
    if (QFileInfo(path).isDir()) return true;
    QMessageBox::warning(this, windowTitle(),
                         "Directory \"" + path + "\" could not be created: " +
                             QString::fromStdString(platform::systemErrorText(rc ? rc : ENOTDIR)));
    return false;
}

}  // namespace dorvan::qt
