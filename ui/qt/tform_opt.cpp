/*
 * Builds a dialog that shows the settings of an OptionsDialog and writes them back when Ok is
 * clicked. The constructor fills the left column, then the right, mostly through helpers that give
 * each control its starting value. Check boxes and radio groups are recorded with the member they
 * edit, so takeValues copies them back in two loops; the log controls, number fields and text
 * fields are copied one by one. Any other way out leaves the caller's values as they were.
 */
#include "ui/qt/tform_opt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ports/options_dialog.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/window_room.h"

namespace dorvan::qt {

// The box is recorded with the setting's member pointer, which is all takeValues needs to store
// its state. A further bool setting therefore takes one call of check and no line in takeValues.
QCheckBox* TForm_opt::check(QWidget* parent, const char* text, const char* name, const char* tip,
                            bool Settings::*member) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    box->setChecked(m_values.values.*member);
    m_checks.emplace_back(box, member);
    return box;
}

// Button i gets id i, so the id of the checked button is the setting's value: with the setting at
// 2 the third radio is checked, and choosing the first stores 0. A value outside 0 to 3 checks
// none. The items array must hold four texts.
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

// Unlike check and radioGroup, this records nothing: the caller keeps the pointer and takeValues
// reads it by name.
QSpinBox* TForm_opt::number(QWidget* parent, const char* name, const char* tip, int min, int max,
                            int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setToolTip(tip);
    // The range must come before the value, because a spin box clamps what it is given and starts
    // with a range of 0 to 99: a LogKeep of 500 set first would become 99.
    spin->setRange(min, max);
    spin->setValue(value);
    return spin;
}

// A group of the dialog under a heading, its controls one below the other. The heading is
// a label, not a group box: it takes no mnemonic from the controls that need one.
QVBoxLayout* TForm_opt::group(QWidget* parent, QBoxLayout* into, const char* title) {
    auto* heading = new QLabel(title, parent);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    into->addWidget(heading);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(12, 0, 0, 6);
    column->setSpacing(2);
    into->addLayout(column);
    return column;
}

// The values are kept by reference and written on Ok, so they must outlive the dialog. Inside the
// constructor, values and m_values are the same object.
TForm_opt::TForm_opt(QWidget* owner, OptionsDialog& values)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_values(values) {
    setWindowTitle("Options");
    const auto [buttons, ok, cancel] = okCancelButtons(this);
    QWidget* content = dialogContent(*this, buttons);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;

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
        {"Show error on screen", "CheckBox4", "Shows each error in a message as well as in the log",
         &Settings::ShowErrors},
    };
    QVBoxLayout* shown = group(content, left, "Windows");
    for (const Check& c : shows) shown->addWidget(check(content, c.text, c.name, c.tip, c.member));

    static const Check copies[] = {
        {"Compare attributes of files", "CheckBox3",
         "A file whose attributes alone changed counts as updated", &Settings::CheckAttr},
        {"Check free size on destination", "CheckBox5",
         "When a copy fails for lack of disk space, asks what to do", &Settings::CheckFree},
        {"Copy access rights", "CheckBox6",
         "Copies owner, group, mode and access lists with each file", &Settings::NTCopy},
        {"Verify each copy", "CheckBoxVerify",
         "Reads every new copy back and compares it with its source before it is put in place",
         &Settings::Verify},
        {"Keep symbolic links as links", "CheckBoxSymLinks",
         "Unchecked, symbolic links are passed over; they are never followed", &Settings::SymLinks},
    };
    QVBoxLayout* copying = group(content, left, "Comparing and copying");
    for (const Check& c : copies) {
        QCheckBox* box = check(content, c.text, c.name, c.tip, c.member);
        // This box is needed again after the loop, so it is picked out by its member. Without the
        // NTCopy row in the table m_ntCopy would stay null and the setEnabled below would crash.
        if (c.member == &Settings::NTCopy) m_ntCopy = box;
        copying->addWidget(box);
    }
    // Disabled, the box still shows the setting and takeValues still stores it, so the value
    // passes through unchanged.
    m_ntCopy->setEnabled(values.ntCopyEnabled);

    auto* logForm = new QFormLayout;
    group(content, left, "Log")->addLayout(logForm);
    m_log = new QComboBox(content);
    m_log->setObjectName("ComboBox1");
    m_log->setToolTip("How much the run log tells");
    m_log->setEditable(true);
    m_log->setInsertPolicy(QComboBox::NoInsert);
    m_log->addItems({"None", "Only errors", "Normal", "Detail", "Detailed2", "Debug"});
    // logItem counts from 0 for "None" to 5 for "Debug"; -1 leaves no item selected.
    m_log->setCurrentIndex(values.logItem);
    logForm->addRow("Level", m_log);
    m_logMaxSize = number(content, "LogMaxSize",
                          "The log is moved aside when a run begins past this many megabytes "
                          "(0: no limit)",
                          0, 1'000'000, values.logMaxSize);
    logForm->addRow("Move aside past (MB)", m_logMaxSize);
    m_logKeep =
        number(content, "LogKeep", "How many logs moved aside are kept", 1, 999, values.logKeep);
    logForm->addRow("Logs kept", m_logKeep);
    // Spare height gathers below the last group instead of spreading the groups apart.
    left->addStretch(1);

    // The place in each array is the value stored: 0 asks, 1 leaves the file, 2 overwrites or
    // deletes, 3 copies to the source. Reordering the texts would change what a stored value
    // means.
    static const char* const newerItems[4] = {"Ask", "Don't touch", "Overwrite", "Copy to source"};
    static const char* const existItems[4] = {"Ask", "Don't touch", "Delete", "Copy to source"};
    right->addWidget(radioGroup(content, " If file on Destination is newer than on Source ",
                                "RadioGroup1", "What Backup does with a newer copy it finds",
                                newerItems, &Settings::NewerFile));
    right->addWidget(radioGroup(
        content, " If file exists on Destination, but not on Source ", "RadioGroup2",
        "What Backup does with a file the source no longer has", existItems, &Settings::ExistFile));
    auto* syncForm = new QFormLayout;
    group(content, right, "Synchronize")->addLayout(syncForm);
    m_maxDelete = number(content, "MaxDelete",
                         "Synchronize asks before it deletes more than this share of a "
                         "destination's files (100: never asks)",
                         0, 100, values.values.MaxDelete);
    // The suffix is display only; value() still gives the bare number, 25 for "25 %".
    m_maxDelete->setSuffix(" %");
    syncForm->addRow("Ask before deleting more than", m_maxDelete);

    QVBoxLayout* versions = group(content, right, "Versions");
    versions->addWidget(check(
        content, "Keep the files a run overwrites or deletes", "CheckBoxVersions",
        "Keeps each overwritten or deleted file in the versions folder", &Settings::Versions));
    auto* versionsForm = new QFormLayout;
    versions->addLayout(versionsForm);
    m_versionsFolder = new QLineEdit(QString::fromStdString(values.values.VersionsFolder), content);
    m_versionsFolder->setObjectName("VersionsFolder");
    m_versionsFolder->setToolTip(
        "Relative to each root, or an absolute folder on the same file system");
    versionsForm->addRow("Folder", m_versionsFolder);
    m_versionsKeep = number(content, "VersionsKeep", "Days a run's versions are kept (0: for ever)",
                            0, 100'000, values.values.VersionsKeep);
    versionsForm->addRow("Days kept", m_versionsKeep);
    right->addStretch(1);

    m_exclude = new QLineEdit(QString::fromStdString(values.values.Exclude), content);
    m_exclude->setObjectName("Exclude");
    m_exclude->setToolTip("Exclusion rules for every entry, separated by \";\" (\"*.tmp;cache/\")");
    auto* excludeRow = new QFormLayout;
    excludeRow->addRow("Exclude from every entry", m_exclude);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(columns);
    layout->addLayout(excludeRow);
    // Each row of these four forms was added with a text and a widget, so both items exist and are
    // used untested. A row that spans both columns has no label item and would crash this loop.
    for (QFormLayout* form : {logForm, syncForm, versionsForm, excludeRow})
        for (int row = 0; row < form->rowCount(); ++row)
            if (auto* label =
                    qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
                label->setBuddy(form->itemAt(row, QFormLayout::FieldRole)->widget());
    assignMnemonics(*this);

    // The values are written before done ends the dialog, so a caller that gets 1 can read them at
    // once. Cancel gives 2, while Escape and the title bar's close button go through
    // QDialog::reject and give 0; a test for nonzero would mistake Cancel for Ok.
    connect(ok, &QPushButton::clicked, this, [this] {
        takeValues();
        done(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TForm_opt::takeValues() {
    for (auto [box, member] : m_checks) m_values.values.*member = box->isChecked();
    // checkedId is the button's position given in radioGroup, or -1 while none is checked.
    for (auto [group, member] : m_radios) m_values.values.*member = group->checkedId();
    // A typed text that names no item leaves no item selected.
    const int item = m_log->currentIndex();
    // Typing in an editable combo box need not move currentIndex: with "Normal" picked and then
    // changed to "Normal+", the index can still be 2, so the texts are compared as well and -1 is
    // stored.
    m_values.logItem = item >= 0 && m_log->itemText(item) == m_log->currentText() ? item : -1;
    m_values.logMaxSize = m_logMaxSize->value();
    m_values.logKeep = m_logKeep->value();
    m_values.values.MaxDelete = m_maxDelete->value();
    m_values.values.VersionsKeep = m_versionsKeep->value();
    // toStdString writes UTF-8, the encoding fromStdString read, so names outside ASCII survive
    // the round trip.
    m_values.values.VersionsFolder = m_versionsFolder->text().toStdString();
    m_values.values.Exclude = m_exclude->text().toStdString();
}

}  // namespace dorvan::qt
