#include "ui/qt/tinpdir.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "support/window_port.h"
#include "ui/qt/dialog_fit.h"

namespace dorvan::qt {

TInpDir::TInpDir(QWidget* owner, WindowPort& port)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_port(port),
      m_label(new QLabel("Enter path:", this)),
      m_edit(new QLineEdit(this)) {
    setWindowTitle("Enter path");
    m_label->setObjectName("Label1");
    m_label->setGeometry(8, 8, 313, 17);
    m_edit->setObjectName("Edit1");
    m_edit->setGeometry(8, 32, 241, 21);
    auto* browse = new QPushButton(" . . . ", this);
    browse->setObjectName("Button1");
    QFont bold = browse->font();
    bold.setBold(true);
    browse->setFont(bold);
    browse->setGeometry(264, 32, 49, 21);
    auto* ok = new QPushButton("Ok", this);
    ok->setObjectName("Button2");
    ok->setGeometry(56, 78, 81, 21);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("Button3");
    cancel->setGeometry(176, 78, 81, 21);
    fitDialogToFont(*this, {322, 105});
    connect(browse, &QPushButton::clicked, this, &TInpDir::Button1Click);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TInpDir::setPrompt(const QString& text) {
    m_label->setText(text);
}

QString TInpDir::path() const {
    return m_edit->text();
}

void TInpDir::Button1Click() {
    // The chosen path goes into the edit as chosen; Cancel leaves the typed text.
    if (auto chosen = m_port.chooseDirectory(m_edit->text().toStdString()))
        m_edit->setText(QString::fromStdString(*chosen));
}

}  // namespace dorvan::qt
