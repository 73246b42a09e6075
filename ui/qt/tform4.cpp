#include "ui/qt/tform4.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ports/archiver_dialog.h"
#include "ui/qt/dialog_fit.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/path_field.h"

namespace dorvan::qt {

namespace {
QLineEdit* field(QWidget* parent, const char* name, int left, int top, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, 21);
    return edit;
}
// A caption left of its field, which starts at 64; its mnemonic takes the keyboard there.
void label(QWidget* parent, const char* text, int left, int top, QWidget* field) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(left, top + 3, 64 - left, 15);
    l->setBuddy(field);
}
}  // namespace

TForm4::TForm4(QWidget* owner, ArchiverDialog& dialog)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_dialog(dialog) {
    setWindowTitle("Archiver");
    m_combo = new QComboBox(this);
    m_combo->setObjectName("ComboBox1");
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setGeometry(64, 8, 97, 21);
    label(this, "Archiver:", 16, 8, m_combo);
    m_name = field(this, "Edit1", 64, 48, 201);
    label(this, "Name:", 16, 48, m_name);
    m_path = field(this, "Edit2", 64, 88, 201);
    label(this, "Path:", 16, 88, m_path);
    m_options = field(this, "Edit3", 64, 128, 201);
    label(this, "Options:", 16, 128, m_options);

    m_group = new QGroupBox("Multi Volume size", this);
    m_group->setObjectName("RadioGroup1");
    m_group->setGeometry(16, 160, 257, 81);
    m_volumes = new QButtonGroup(this);
    const char* items[] = {"no multi volumes", "Kbytes", "bytes", "x 1000 bytes"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(items[i], m_group);
        radio->setGeometry(8, 16 + 15 * i, 110, 15);
        m_volumes->addButton(radio, i);
    }
    tabToCheckedRadio(*m_volumes);
    m_size = field(this, "Edit4", 136, 192, 129);

    auto* ok = new QPushButton("&Ok", this);
    ok->setGeometry(24, 264, 97, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setGeometry(160, 264, 89, 25);
    assignMnemonics(*this);
    fitDialogToFont(*this, {283, 297});
    connect(ok, &QPushButton::clicked, this, [this] {
        if (!takeTypedPath(*m_path)) return;
        takeFields();
        done(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });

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
    takeFields();
    m_dialog.onch(position);
    m_dialog.chosen = position;
    showModel();
}

void TForm4::showModel() {
    m_name->setText(QString::fromStdString(m_dialog.name));
    m_path->setText(QString::fromStdString(m_dialog.path));
    m_options->setText(QString::fromStdString(m_dialog.options));
    m_size->setText(QString::fromStdString(m_dialog.volumeSize));
    m_group->setEnabled(m_dialog.volumeEnabled);
    m_volumes->setExclusive(false);
    for (auto* b : m_volumes->buttons()) b->setChecked(m_volumes->id(b) == m_dialog.volumeChoice);
    m_volumes->setExclusive(true);
}

void TForm4::takeFields() {
    m_dialog.name = m_name->text().toStdString();
    m_dialog.path = m_path->text().toStdString();
    m_dialog.options = m_options->text().toStdString();
    m_dialog.volumeSize = m_size->text().toStdString();
    m_dialog.volumeChoice = m_volumes->checkedId();
}

}  // namespace dorvan::qt
