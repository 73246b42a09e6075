#include "ui/qt/tform3.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "support/action_table.h"
#include "ui/qt/colour.h"

namespace dorvan::qt {

TForm3::TForm3(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Form3");
    move(285, 285);
    resize(551, 29);
}

void TForm3::closeEvent(QCloseEvent* event) {
    if (m_refuseClose)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    // Escape would reject the dialog, which is a close by another way.
    if (m_refuseClose && event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

ProgressForm::ProgressForm(QWidget* owner, const QString& caption, const QString& firstText)
    : TForm3(owner), m_label(new QLabel(this)), m_bar(new QProgressBar(this)), m_text(firstText) {
    setObjectName("ProgressForm");
    setWindowTitle(caption);
    setModal(false);
    m_label->setObjectName("Label");
    m_label->move(0, 0);
    m_label->setText(firstText);
    m_label->adjustSize();
    m_bar->setObjectName("ProgressBar");
    m_bar->setGeometry(4, 27, 543, 18);
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(true);
    m_bar->hide();
    setFixedSize(551, 29);
}

void ProgressForm::setLabelText(const QString& text) {
    m_text = text;
    m_dirty = true;
}

QString ProgressForm::shownText() const {
    return m_label->text();
}

void ProgressForm::setProgress(qint64 done, qint64 total) {
    if (total <= 0) return;
    const qint64 clamped = std::clamp<qint64>(done, 0, total);
    m_permille = static_cast<int>(clamped * 1000 / total);
    m_dirty = true;
}

int ProgressForm::shownProgress() const {
    return m_bar->isHidden() ? -1 : m_bar->value();
}

void ProgressForm::flush() {
    if (!m_dirty) return;
    m_dirty = false;
    if (m_label->text() != m_text) {
        m_label->setText(m_text);
        m_label->adjustSize();
    }
    if (m_permille < 0) return;
    if (m_bar->isHidden()) {
        setFixedSize(551, 50);
        m_bar->show();
    }
    m_bar->setValue(m_permille);
}

int askThreeButtonQuestion(QWidget* owner, const QString& caption, const QString& text,
                           const QString buttons[3]) {
    TForm3 form(owner);
    form.setCloseRefused(false);
    form.setWindowTitle(caption);
    form.setFixedSize(315, 100);
    auto* label = new QLabel(text, &form);
    label->move(20, 10);
    label->adjustSize();
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(buttons[i], &form);
        button->setGeometry(10 + 100 * i, 40, 90, 25);
        const int result = 3 + i;
        QObject::connect(button, &QPushButton::clicked, &form,
                         [&form, result] { form.done(result); });
    }
    // Closing with the close box rejects: result 2, handled as "Don't touch".
    const int result = form.exec();
    return result == QDialog::Rejected ? 2 : result;
}

void showLegend(QWidget* owner) {
    TForm3 form(owner);
    form.setCloseRefused(false);
    form.setWindowTitle("Legend");
    form.setFixedSize(300, 300);
    int line = 0;
    for (const ActionInfo& action : kActionTable) {
        if (action.legend.empty()) continue;
        ++line;
        const int top = 30 * line - 20;
        auto* letter = new QLabel(QString(QChar(action.letter)), &form);
        QFont bold = letter->font();
        bold.setBold(true);
        letter->setFont(bold);
        letter->setStyleSheet(QString("color: %1").arg(toQColor(action.colour).name()));
        letter->setObjectName(QString("letter%1").arg(line));
        letter->move(10, top);
        auto* text = new QLabel(
            QString::fromUtf8(action.legend.data(), static_cast<qsizetype>(action.legend.size())),
            &form);
        text->setObjectName(QString("text%1").arg(line));
        text->move(50, top);
    }
    form.exec();
}

}  // namespace dorvan::qt
