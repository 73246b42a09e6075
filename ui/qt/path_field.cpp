/*
 * Turns the text of a line edit into a full path through resolveTypedPath(); typedPath() only
 * reads the field, while takeTypedPath() also writes the result back or reports the refusal.
 */
#include "ui/qt/path_field.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>

#include "support/typed_path.h"

namespace dorvan::qt {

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
        // The box has closed by now; with the whole text selected, typing replaces the refused
        // path at once.
        field.setFocus(Qt::OtherFocusReason);
        field.selectAll();
        return false;
    }
    field.setText(QString::fromStdString(typed.path));
    return true;
}

}  // namespace dorvan::qt
