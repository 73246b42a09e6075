#include "ui/qt/tform_opt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ports/options_dialog.h"
#include "ui/qt/dialog_fit.h"
#include "ui/qt/keyboard_access.h"

namespace dorvan::qt {

QCheckBox* TForm_opt::check(const char* text, const char* name, QRect place,
                            bool Settings::*member) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setChecked(m_values.values.*member);
    m_checks.emplace_back(box, member);
    return box;
}

void TForm_opt::radioGroup(const char* caption, const char* name, QRect place,
                           const char* const items[4], int32_t Settings::*member) {
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(name);
    frame->setGeometry(place);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(items[i], frame);
        radio->setGeometry(8, 16 + 15 * i, 220, 15);
        group->addButton(radio, i);
        radio->setChecked(i == m_values.values.*member);
    }
    tabToCheckedRadio(*group);
    m_radios.emplace_back(group, member);
}

TForm_opt::TForm_opt(QWidget* owner, OptionsDialog& values)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_values(values) {
    setWindowTitle("Options");
    check("Show differences window", "CheckBox1", {7, 13, 170, 14}, &Settings::ShowDifference);
    check("Show progress", "CheckBox2", {7, 33, 162, 13}, &Settings::ShowProgress);
    check("Compare attributes of files", "CheckBox3", {7, 52, 162, 14}, &Settings::CheckAttr);
    auto* logLabel = new QLabel("Log  ", this);
    logLabel->setGeometry(7, 93, 32, 13);
    m_log = new QComboBox(this);
    m_log->setObjectName("ComboBox1");
    m_log->setEditable(true);
    m_log->setInsertPolicy(QComboBox::NoInsert);
    m_log->addItems({"None", "Only errors", "Normal", "Detail", "Detailed2", "Debug"});
    m_log->setGeometry(39, 91, 98, 21);
    m_log->setCurrentIndex(values.logItem);
    logLabel->setBuddy(m_log);
    auto* ok = new QPushButton("&Ok", this);
    ok->setGeometry(49, 188, 100, 20);
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setGeometry(278, 188, 100, 20);
    check("Show error on screen", "CheckBox4", {7, 72, 162, 13}, &Settings::ShowErrors);
    static const char* const newerItems[4] = {"Ask", "Don't touch", "Overwrite", "Copy to source"};
    static const char* const existItems[4] = {"Ask", "Don't touch", "Delete", "Copy to source"};
    radioGroup(" If file on Destination is newer than on Source ", "RadioGroup1", {176, 8, 241, 81},
               newerItems, &Settings::NewerFile);
    radioGroup(" If file exists on Destination, but not on Source ", "RadioGroup2",
               {176, 96, 241, 81}, existItems, &Settings::ExistFile);
    check("Check free size on destination", "CheckBox5", {8, 120, 169, 17}, &Settings::CheckFree);
    m_ntCopy = check("Copy access rights", "CheckBox6", {8, 144, 169, 17}, &Settings::NTCopy);
    m_ntCopy->setEnabled(values.ntCopyEnabled);
    assignMnemonics(*this);
    fitDialogToFont(*this, {427, 214});

    connect(ok, &QPushButton::clicked, this, [this] {
        takeValues();
        done(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TForm_opt::takeValues() {
    for (auto [box, member] : m_checks) m_values.values.*member = box->isChecked();
    for (auto [group, member] : m_radios) m_values.values.*member = group->checkedId();
    // A typed text that names no item leaves no item selected.
    const int item = m_log->currentIndex();
    m_values.logItem = item >= 0 && m_log->itemText(item) == m_log->currentText() ? item : -1;
}

}  // namespace dorvan::qt
