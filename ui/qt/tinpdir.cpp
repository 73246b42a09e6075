#include "ui/qt/tinpdir.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ports/window_port.h"
#include "ui/qt/dialog_fit.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/path_field.h"

namespace dorvan::qt {

TInpDir::TInpDir(QWidget* owner, WindowPort& port, const QString& prompt)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_port(port),
      m_label(new QLabel(prompt, this)),
      m_edit(new QLineEdit(this)) {
    setWindowTitle("Enter path");
    m_label->setObjectName("Label1");
    m_label->setGeometry(8, 8, 313, 17);
    m_edit->setObjectName("Edit1");
    m_edit->setGeometry(8, 32, 241, 21);
    // The caption has no letter: Alt and the first dot open the chooser.
    auto* browse = new QPushButton(" &. . . ", this);
    browse->setObjectName("Button1");
    QFont bold = browse->font();
    bold.setBold(true);
    browse->setFont(bold);
    browse->setGeometry(264, 32, 49, 21);
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("Button2");
    ok->setGeometry(56, 78, 81, 21);
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("Button3");
    cancel->setGeometry(176, 78, 81, 21);
    m_label->setBuddy(m_edit);
    setPrompt(m_label->text());
    fitDialogToFont(*this, {322, 105});
    connect(browse, &QPushButton::clicked, this, &TInpDir::Button1Click);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (takeTypedPath(*m_edit)) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TInpDir::setPrompt(const QString& text) {
    // Alt and the prompt's mnemonic take the keyboard to the path field.
    QSet<QChar> taken = {'o', 'c', '.'};
    m_label->setText(withMnemonic(text, taken));
}

QString TInpDir::path() const {
    return m_edit->text();
}

void TInpDir::Button1Click() {
    // The chosen path goes into the edit as chosen; Cancel leaves the typed text.
    if (auto chosen = m_port.chooseDirectory(typedPath(*m_edit).toStdString()))
        m_edit->setText(QString::fromStdString(*chosen));
}

}  // namespace dorvan::qt
