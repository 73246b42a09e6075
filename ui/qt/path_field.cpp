/*
 * Resolves what is typed or dropped into a path field. Both path functions go through
 * resolveTypedPath(): typedPath() only reads the field, while takeTypedPath() also writes the
 * result back or reports the refusal. Drops are caught by an event filter that sets the field's
 * text directly, so a dropped path is resolved only when one of these functions is called.
 */
#include "ui/qt/path_field.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include "support/typed_path.h"

namespace dorvan::qt {

namespace {

// Takes a dropped local path as the field's text, instead of the text of its URL.
class FolderDrop : public QObject {
  public:
    // The field is the filter's parent and deletes it, so the reference does not outlive the
    // field.
    explicit FolderDrop(QLineEdit& field) : QObject(&field), m_field(field) {
        field.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
            event->type() != QEvent::Drop)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        // Only the first URL counts; for anything but a local file the field keeps its usual
        // handling.
        if (urls.isEmpty() || !urls.first().isLocalFile()) return false;
        // The drag events must be accepted too, or Qt would not deliver the drop.
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) m_field.setText(urls.first().toLocalFile());
        return true;
    }

  private:
    QLineEdit& m_field;
};

}  // namespace

void takeDroppedFolders(QLineEdit& field) {
    new FolderDrop(field);
}

QString typedPath(const QLineEdit& field) {
    return QString::fromStdString(resolveTypedPath(field.text().toStdString()).path);
}

bool takeTypedPath(QLineEdit& field) {
    const TypedPath typed = resolveTypedPath(field.text().toStdString());
    if (typed.refused()) {
        QMessageBox box(QMessageBox::Warning, field.window()->windowTitle(),
                        QString::fromStdString(typed.error), QMessageBox::Ok, field.window());
        box.setObjectName("RefusedPath");
        box.button(QMessageBox::Ok)->setText("&OK");
        box.exec();
        field.setFocus(Qt::OtherFocusReason);
        field.selectAll();
        return false;
    }
    field.setText(QString::fromStdString(typed.path));
    return true;
}

}  // namespace dorvan::qt
