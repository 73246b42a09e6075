/*
 * Edits an ArchiverDialog in place: showModel() fills the widgets, takeFields() reads them back,
 * and onch() does both around a change of archiver.
 */
#pragma once
// TForm4: the archiver dialog over the toolkit-free ArchiverDialog model.

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace dorvan {
class ArchiverDialog;
}

namespace dorvan::qt {

class TForm4 : public QDialog {
    Q_OBJECT
  public:
    TForm4(QWidget* owner, ArchiverDialog& dialog);

    QComboBox* archivers() const { return m_combo; }

  private:
    void showModel();
    void takeFields();
    void onch(int position);

    // Not owned; it must outlive the dialog, whose handlers write to it.
    ArchiverDialog& m_dialog;
    QComboBox* m_combo;
    QLineEdit* m_name;
    QLineEdit* m_path;
    QLineEdit* m_options;
    QLineEdit* m_size;
    QGroupBox* m_group;
    QButtonGroup* m_volumes;
};

}  // namespace dorvan::qt
