/*
 * Declares a dialog that holds a reference to the caller's values and ties its controls to them,
 * check boxes and radio groups through member pointers and the rest by a field each.
 */
#pragma once
// TForm_opt: the Options dialog over the toolkit-free OptionsDialog values.

#include <QDialog>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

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
    // Each control is made with the value of its setting and gives it back on "Ok".
    QCheckBox* check(QWidget* parent, const char* text, const char* name, const char* tip,
                     bool Settings::*member);
    QSpinBox* number(QWidget* parent, const char* name, const char* tip, int min, int max,
                     int value);
    QVBoxLayout* group(QWidget* parent, QBoxLayout* into, const char* title);
    QGroupBox* radioGroup(QWidget* parent, const char* caption, const char* name, const char* tip,
                          const char* const items[4], int32_t Settings::*member);
    void takeValues();

    OptionsDialog& m_values;
    // Filled by check and radioGroup as they make their controls; takeValues walks both lists to
    // store the states. The widgets belong to their Qt parents, so the pairs own nothing.
    std::vector<std::pair<QCheckBox*, bool Settings::*>> m_checks;
    std::vector<std::pair<QButtonGroup*, int32_t Settings::*>> m_radios;
    // Null until the constructor reaches the NTCopy row of its table.
    QCheckBox* m_ntCopy = nullptr;
    QComboBox* m_log;
    QSpinBox* m_logMaxSize;
    QSpinBox* m_logKeep;
    QSpinBox* m_maxDelete;
    QSpinBox* m_versionsKeep;
    QLineEdit* m_versionsFolder;
    QLineEdit* m_exclude;
};

}  // namespace dorvan::qt
