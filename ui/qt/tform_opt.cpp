#include "ui/qt/tform_opt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "support/options_dialog.h"
#include "ui/qt/dialog_fit.h"

namespace dorvan::qt {

namespace {

QCheckBox* check(QWidget* parent, const char* text, const char* name, QRect place, bool value) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setChecked(value);
    return box;
}

QButtonGroup* radioGroup(QWidget* parent, const char* caption, const char* name, QRect place,
                         const char* const items[4], int selected) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(place);
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(items[i], frame);
        radio->setGeometry(8, 16 + 15 * i, 220, 15);
        group->addButton(radio, i);
        radio->setChecked(i == selected);
    }
    return group;
}

}  // namespace

TForm_opt::TForm_opt(QWidget* owner, OptionsDialog& values)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_values(values) {
    setWindowTitle("Options");
    m_showDifference = check(this, "Show differences window", "CheckBox1", {7, 13, 170, 14},
                             values.showDifference);
    m_showProgress =
        check(this, "Show progress", "CheckBox2", {7, 33, 162, 13}, values.showProgress);
    m_checkAttr =
        check(this, "Compare attributes of files", "CheckBox3", {7, 52, 162, 14}, values.checkAttr);
    auto* logLabel = new QLabel("Log  ", this);
    logLabel->setGeometry(7, 93, 32, 13);
    m_log = new QComboBox(this);
    m_log->setObjectName("ComboBox1");
    m_log->setEditable(true);
    m_log->setInsertPolicy(QComboBox::NoInsert);
    m_log->addItems({"None", "Only errors", "Normal", "Detail", "Detailed2", "Debug"});
    m_log->setGeometry(39, 91, 98, 21);
    m_log->setCurrentIndex(values.logItem);
    auto* ok = new QPushButton("Ok", this);
    ok->setGeometry(49, 188, 100, 20);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(278, 188, 100, 20);
    m_showErrors =
        check(this, "Show error on screen", "CheckBox4", {7, 72, 162, 13}, values.showErrors);
    static const char* const newerItems[4] = {"Ask", "Don't touch", "Overwrite", "Copy to source"};
    static const char* const existItems[4] = {"Ask", "Don't touch", "Delete", "Copy to source"};
    m_newer = radioGroup(this, " If file on Destination is newer than on Source ", "RadioGroup1",
                         {176, 8, 241, 81}, newerItems, values.newerFile);
    m_exist = radioGroup(this, " If file exists on Destination, but not on Source ", "RadioGroup2",
                         {176, 96, 241, 81}, existItems, values.existFile);
    m_checkFree = check(this, "Check free size on destination", "CheckBox5", {8, 120, 169, 17},
                        values.checkFree);
    m_ntCopy = check(this, "Copy access rights", "CheckBox6", {8, 144, 169, 17}, values.ntCopy);
    m_ntCopy->setEnabled(values.ntCopyEnabled);
    fitDialogToFont(*this, {427, 214});

    connect(ok, &QPushButton::clicked, this, [this] {
        takeValues();
        done(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TForm_opt::takeValues() {
    m_values.showDifference = m_showDifference->isChecked();
    m_values.showProgress = m_showProgress->isChecked();
    m_values.checkAttr = m_checkAttr->isChecked();
    m_values.showErrors = m_showErrors->isChecked();
    m_values.checkFree = m_checkFree->isChecked();
    m_values.ntCopy = m_ntCopy->isChecked();
    // A typed text that names no item leaves no item selected.
    const int item = m_log->currentIndex();
    m_values.logItem = item >= 0 && m_log->itemText(item) == m_log->currentText() ? item : -1;
    m_values.newerFile = m_newer->checkedId();
    m_values.existFile = m_exist->checkedId();
}

}  // namespace dorvan::qt
