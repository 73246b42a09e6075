#include "ui/qt/tform_opt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ports/options_dialog.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/window_room.h"

namespace dorvan::qt {

QCheckBox* TForm_opt::check(QWidget* parent, const char* text, const char* name, const char* tip,
                            bool Settings::*member) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    box->setChecked(m_values.values.*member);
    m_checks.emplace_back(box, member);
    return box;
}

QGroupBox* TForm_opt::radioGroup(QWidget* parent, const char* caption, const char* name,
                                 const char* tip, const char* const items[4],
                                 int32_t Settings::*member) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setToolTip(tip);
    auto* column = new QVBoxLayout(frame);
    column->setSpacing(2);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(items[i], frame);
        column->addWidget(radio);
        group->addButton(radio, i);
        radio->setChecked(i == m_values.values.*member);
    }
    tabToCheckedRadio(*group);
    m_radios.emplace_back(group, member);
    return frame;
}

TForm_opt::TForm_opt(QWidget* owner, OptionsDialog& values)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_values(values) {
    setWindowTitle("Options");
    const auto [buttons, ok, cancel] = okCancelButtons(this);
    QWidget* content = dialogContent(*this, buttons);

    struct Check {
        const char* text;
        const char* name;
        const char* tip;
        bool Settings::*member;
    };
    static const Check shows[] = {
        {"Show differences window", "CheckBox1",
         "Shows each entry's plan for review before anything is copied", &Settings::ShowDifference},
        {"Show progress", "CheckBox2", "Names every file in the progress window as it is copied",
         &Settings::ShowProgress},
        {"Compare attributes of files", "CheckBox3",
         "A file whose attributes alone changed counts as updated", &Settings::CheckAttr},
        {"Show error on screen", "CheckBox4", "Shows each error in a message as well as in the log",
         &Settings::ShowErrors},
    };
    auto* left = new QVBoxLayout;
    for (const Check& c : shows) left->addWidget(check(content, c.text, c.name, c.tip, c.member));
    auto* logRow = new QHBoxLayout;
    auto* logLabel = new QLabel("Log", content);
    m_log = new QComboBox(content);
    m_log->setObjectName("ComboBox1");
    m_log->setToolTip("How much the run log tells");
    m_log->setEditable(true);
    m_log->setInsertPolicy(QComboBox::NoInsert);
    m_log->addItems({"None", "Only errors", "Normal", "Detail", "Detailed2", "Debug"});
    m_log->setCurrentIndex(values.logItem);
    logLabel->setBuddy(m_log);
    logRow->addWidget(logLabel);
    logRow->addWidget(m_log, 1);
    left->addLayout(logRow);
    left->addWidget(check(content, "Check free size on destination", "CheckBox5",
                          "Refuses a copy that would not fit on the destination",
                          &Settings::CheckFree));
    m_ntCopy = check(content, "Copy access rights", "CheckBox6",
                     "Copies owner, group and access lists with each file", &Settings::NTCopy);
    m_ntCopy->setEnabled(values.ntCopyEnabled);
    left->addWidget(m_ntCopy);
    left->addStretch(1);

    static const char* const newerItems[4] = {"Ask", "Don't touch", "Overwrite", "Copy to source"};
    static const char* const existItems[4] = {"Ask", "Don't touch", "Delete", "Copy to source"};
    auto* right = new QVBoxLayout;
    right->addWidget(radioGroup(content, " If file on Destination is newer than on Source ",
                                "RadioGroup1", "What Backup does with a newer copy it finds",
                                newerItems, &Settings::NewerFile));
    right->addWidget(radioGroup(
        content, " If file exists on Destination, but not on Source ", "RadioGroup2",
        "What Backup does with a file the source no longer has", existItems, &Settings::ExistFile));
    right->addStretch(1);

    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    columns->addLayout(left);
    columns->addLayout(right, 1);
    assignMnemonics(*this);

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
