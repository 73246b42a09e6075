#pragma once
// TForm_opt: the Options dialog over the toolkit-free OptionsDialog values.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace dorvan {
struct OptionsDialog;
}

namespace dorvan::qt {

class TForm_opt : public QDialog {
    Q_OBJECT
  public:
    TForm_opt(QWidget* owner, OptionsDialog& values);

    QCheckBox* copyAccessRights() const { return m_ntCopy; }
    QComboBox* logLevel() const { return m_log; }

  private:
    void takeValues();

    OptionsDialog& m_values;
    QCheckBox* m_showDifference;
    QCheckBox* m_showProgress;
    QCheckBox* m_checkAttr;
    QCheckBox* m_showErrors;
    QCheckBox* m_checkFree;
    QCheckBox* m_ntCopy;
    QComboBox* m_log;
    QButtonGroup* m_newer;
    QButtonGroup* m_exist;
};

}  // namespace dorvan::qt
