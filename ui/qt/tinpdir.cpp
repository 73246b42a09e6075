/*
 * Asks for a folder path, typed, dropped or picked with a chooser. The edit holds the dialog's
 * only copy of the path: the chooser's result is written into it, Ok has takeTypedPath judge it
 * before the dialog closes, and path reads it afterwards.
 */
#include "ui/qt/tinpdir.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ports/window_port.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/path_field.h"
#include "ui/qt/window_room.h"

namespace dorvan::qt {

TInpDir::TInpDir(QWidget* owner, WindowPort& port, const QString& prompt)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_port(port),
      m_label(new QLabel(prompt, this)),
      m_edit(new QLineEdit(this)) {
    setWindowTitle("Enter path");
    const auto [buttons, ok, cancel] = okCancelButtons(this);
    ok->setObjectName("Button2");
    cancel->setObjectName("Button3");
    QWidget* content = dialogContent(*this, buttons);
    // The initializer list made both as children of the dialog, before the content widget existed;
    // here they move into the scrolled content.
    m_label->setParent(content);
    m_edit->setParent(content);
    m_label->setObjectName("Label1");
    m_edit->setObjectName("Edit1");
    m_edit->setMinimumWidth(241);
    takeDroppedFolders(*m_edit);
    m_edit->setToolTip("A folder; \"~\" is your home folder");
    // The caption has no letter: Alt and the first dot open the chooser.
    auto* browse = new QPushButton(" &. . . ", content);
    browse->setObjectName("Button1");
    browse->setToolTip("Chooses the folder");
    QFont bold = browse->font();
    bold.setBold(true);
    browse->setFont(bold);
    auto* layout = new QGridLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 0, 0, 1, 2);
    layout->addWidget(m_edit, 1, 0);
    layout->addWidget(browse, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);
    m_label->setBuddy(m_edit);
    // The label so far holds the prompt as given; passing it through setPrompt adds the mnemonic,
    // which reaches the edit through the buddy set above.
    setPrompt(m_label->text());
    connect(browse, &QPushButton::clicked, this, &TInpDir::Button1Click);
    connect(ok, &QPushButton::clicked, this, [this] {
        // When takeTypedPath returns false the dialog stays open.
        if (takeTypedPath(*m_edit)) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TInpDir::setPrompt(const QString& text) {
    // Alt and the prompt's mnemonic take the keyboard to the path field.
    QSet<QChar> taken = {'o', 'c', '.'};
    // The keys taken are those of "&Ok", "&Cancel" and the "&." button.
    m_label->setText(withMnemonic(text, taken));
}

// Gives the text after Cancel too, so the caller must check the dialog's result first.
QString TInpDir::path() const {
    return m_edit->text();
}

void TInpDir::Button1Click() {
    // The chosen path goes into the edit as chosen; Cancel leaves the typed text.
    if (auto chosen = m_port.chooseDirectory(typedPath(*m_edit).toStdString()))
        m_edit->setText(QString::fromStdString(*chosen));
}

}  // namespace dorvan::qt
