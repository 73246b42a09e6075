#pragma once
// A one-line field in which the user types a folder (the Enter path dialog's, the archiver
// dialog's Path). Its text is taken as support/typed_path.h says: "~" is the home folder,
// a relative path is refused.

class QLineEdit;
class QString;

namespace dorvan::qt {

// Writes the full path into the field and gives true; for a refused path shows why, puts
// the keyboard back into the field and gives false, so that the dialog stays open.
bool takeTypedPath(QLineEdit& field);

// The full path the field's text names, "~" expanded; the text as it is when it is refused.
QString typedPath(const QLineEdit& field);

// A folder dragged from a file manager and dropped on the field becomes its text.
void takeDroppedFolders(QLineEdit& field);

}  // namespace dorvan::qt
