/*
 * Shows the archiver settings held in an ArchiverDialog and writes the user's changes back to it.
 * The constructor builds the controls, fills them through showModel and connects the combo box
 * last. Choosing an archiver runs onch, which saves the fields, lets the model react and shows the
 * result. Typing in the combo box reaches the model at once, the other fields only through
 * takeFields, on OK or when an archiver is chosen.
 */
#include "ui/qt/tform4.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ports/archiver_dialog.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/path_field.h"
#include "ui/qt/window_room.h"

namespace dorvan::qt {

namespace {
// The parent owns the edit and deletes it; name becomes the object name, by which findChild can
// reach it.
QLineEdit* field(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}
// A caption left of its field; its mnemonic takes the keyboard there.
void addRow(QFormLayout& form, const char* text, QWidget* field) {
    auto* l = new QLabel(text, field->parentWidget());
    l->setBuddy(field);
    form.addRow(l, field);
}
}  // namespace

TForm4::TForm4(QWidget* owner, ArchiverDialog& dialog)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_dialog(dialog) {
    setWindowTitle("Archiver");
    const auto [buttons, ok, cancel] = okCancelButtons(this);
    QWidget* content = dialogContent(*this, buttons);
    auto* form = new QFormLayout;
    m_combo = new QComboBox(content);
    m_combo->setObjectName("ComboBox1");
    m_combo->setEditable(true);
    // Enter on a typed name must not add a row: a row's position has to stay its index in
    // m_dialog.names.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setToolTip("The archiver program; its settings fill the fields below");
    addRow(*form, "Archiver:", m_combo);
    m_name = field(content, "Edit1");
    m_name->setToolTip("The archive's file name");
    addRow(*form, "Name:", m_name);
    m_path = field(content, "Edit2");
    m_path->setToolTip("The folder the archive is written to");
    takeDroppedFolders(*m_path);
    addRow(*form, "Path:", m_path);
    m_options = field(content, "Edit3");
    m_options->setToolTip("Options given to the archiver program");
    addRow(*form, "Options:", m_options);
    // The fields as wide as the designed ones at least.
    for (QLineEdit* edit : {m_name, m_path, m_options}) edit->setMinimumWidth(201);

    m_group = new QGroupBox("Multi Volume size", content);
    m_group->setObjectName("RadioGroup1");
    m_group->setToolTip("Splits the archive into volumes of this size");
    auto* volumes = new QGridLayout(m_group);
    volumes->setVerticalSpacing(2);
    m_volumes = new QButtonGroup(this);
    const char* items[] = {"no multi volumes", "Kbytes", "bytes", "x 1000 bytes"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(items[i], m_group);
        volumes->addWidget(radio, i, 0);
        // The button's id is its row, so volumeChoice 0 is "no multi volumes" and 3 is "x 1000
        // bytes".
        m_volumes->addButton(radio, i);
    }
    tabToCheckedRadio(*m_volumes);
    // A child of the group box, so that disabling the group in showModel disables the size too.
    m_size = field(m_group, "Edit4");
    m_size->setToolTip("The size of a volume, in the unit chosen beside it");
    volumes->addWidget(m_size, 1, 1, 2, 1, Qt::AlignVCenter);
    volumes->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(m_group);
    layout->addStretch(1);
    assignMnemonics(*this);
    connect(ok, &QPushButton::clicked, this, [this] {
        // When this gives false the window stays open and the fields are not copied to the model.
        if (!takeTypedPath(*m_path)) return;
        takeFields();
        done(1);
    });
    // Takes no fields. The result is 2, not QDialog::Rejected, which is 0.
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });

    // Filled before the signals are connected: adding the first item and setting the index both
    // change the edit text, which would otherwise overwrite typedText.
    for (const auto& name : m_dialog.names) m_combo->addItem(QString::fromStdString(name));
    m_combo->setCurrentIndex(m_dialog.chosen);
    showModel();
    connect(m_combo, &QComboBox::activated, this, &TForm4::onch);
    connect(m_combo, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Typing leaves no archiver chosen unless the text is the chosen one's name.
        if (m_combo->currentIndex() < 0 || m_combo->itemText(m_combo->currentIndex()) != text)
            m_dialog.chosen = -1;
        m_dialog.typedText = text.toStdString();
    });
}

void TForm4::onch(int position) {
    // Saved first, because showModel below rewrites every field from the model and an edit not yet
    // taken would be lost.
    takeFields();
    m_dialog.onch(position);
    // Set after the call, so that m_dialog.onch starts with the earlier choice still in chosen, or
    // -1 after other text was typed.
    m_dialog.chosen = position;
    showModel();
}

void TForm4::showModel() {
    m_name->setText(QString::fromStdString(m_dialog.name));
    m_path->setText(QString::fromStdString(m_dialog.path));
    m_options->setText(QString::fromStdString(m_dialog.options));
    m_size->setText(QString::fromStdString(m_dialog.volumeSize));
    m_group->setEnabled(m_dialog.volumeEnabled);
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // the buttons are set. A volumeChoice of 2 checks "bytes" alone; a value outside 0 to 3 leaves
    // none checked.
    m_volumes->setExclusive(false);
    for (auto* b : m_volumes->buttons()) b->setChecked(m_volumes->id(b) == m_dialog.volumeChoice);
    m_volumes->setExclusive(true);
}

void TForm4::takeFields() {
    m_dialog.name = m_name->text().toStdString();
    m_dialog.path = m_path->text().toStdString();
    m_dialog.options = m_options->text().toStdString();
    m_dialog.volumeSize = m_size->text().toStdString();
    // With no button checked this is -1, which showModel turns back into no choice.
    m_dialog.volumeChoice = m_volumes->checkedId();
}

}  // namespace dorvan::qt
