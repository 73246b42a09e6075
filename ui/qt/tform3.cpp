#include "ui/qt/tform3.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "support/action_table.h"
#include "ui/qt/colour.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/window_room.h"

namespace dorvan::qt {

namespace {

// The designed place, the progress window's width, and the least sizes of the question's
// buttons and of the legend.
constexpr QPoint kDesignedPlace{285, 285};
constexpr int kProgressWidth = 551;
// The designed width in average characters of the usual font.
constexpr int kProgressTextChars = 64;
constexpr QSize kQuestionButton{90, 25};
constexpr QSize kLegendSize{300, 300};
constexpr int kMargin = 10;

// The text with a break allowed after every path separator, for a question whose text
// is wider than the screen: a long name wraps at its folders.
QString breakablePath(QString text) {
    // U+200B is the zero-width space: it draws nothing but lets a line break there. The result is
    // for display only, since it no longer equals the path; the by-value parameter keeps the
    // caller's text unmarked.
    text.replace('/', QString("/") + QChar(0x200B));
    text.replace('\\', QString("\\") + QChar(0x200B));
    return text;
}

}  // namespace

TForm3::TForm3(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Form3");
    move(kDesignedPlace);
    keepWithinScreen(*this);
}

// QDialog turns an accepted close into reject(), which ends exec() with QDialog::Rejected; an
// ignored event leaves the window open.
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
    : TForm3(owner),
      m_label(new QLabel(this)),
      m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton("&Cancel", this)),
      m_details(new QLabel(this)),
      m_text(firstText) {
    if (owner) owner->installEventFilter(this);
    m_details->setObjectName("Details");
    m_details->hide();
    setObjectName("ProgressForm");
    m_cancel->setObjectName("Cancel");
    m_cancel->setToolTip("Stops the command before its next file; what is done so far stays");
    connect(m_cancel, &QPushButton::clicked, this, &ProgressForm::stopAsked);
    setWindowTitle(caption);
    setModal(false);
    m_label->setObjectName("Label");
    m_bar->setObjectName("ProgressBar");
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(true);
    m_bar->hide();
    buildLayout();
}

int ProgressForm::textWidth() const {
    // The designed width at the desktop's usual font, wider for a larger one, never wider
    // than the screen.
    const int wanted =
        std::max(kProgressWidth, fontMetrics().averageCharWidth() * kProgressTextChars);
    return std::min(wanted, roomOnScreen(*this).width() - 2 * kMargin);
}

void ProgressForm::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A long path is shortened to the label, never widens the window.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->setMinimumWidth(textWidth());
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_details);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    placeControls();
}

void ProgressForm::placeControls() {
    m_label->setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, m_label->minimumWidth()));
}

void ProgressForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit stopAsked();
}

void ProgressForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return TForm3::keyPressEvent(event);
    event->accept();
    emit stopAsked();
}

void ProgressForm::showStopping() {
    m_cancel->setEnabled(false);
    m_cancel->setText("Stopping...");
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
    m_files = {std::clamp<qint64>(done, 0, total), total};
    // The bar follows the bytes where the work counts them; the files otherwise.
    if (m_bytes.total <= 0) m_permille = static_cast<int>(m_files.done * 1000 / total);
    m_dirty = true;
}

void ProgressForm::setBytes(qint64 done, qint64 total) {
    if (total <= 0) return;
    if (!m_clock.isValid()) m_clock.start();
    m_bytes = {std::clamp<qint64>(done, 0, total), total};
    m_permille = static_cast<int>(m_bytes.done * 1000 / total);
    m_dirty = true;
}

QString ProgressForm::detailsText() const {
    return progressDetails(m_files, m_bytes, m_clock.isValid() ? m_clock.elapsed() : 0);
}

QString progressDetails(Counted files, Counted bytes, qint64 elapsedMs) {
    const QLocale locale;
    QStringList parts;
    if (files.total > 0)
        parts << QString("%1 of %2 files")
                     .arg(locale.toString(files.done), locale.toString(files.total));
    if (bytes.total > 0) {
        parts << QString("%1 of %2")
                     .arg(locale.formattedDataSize(bytes.done),
                          locale.formattedDataSize(bytes.total));
        // Speed and time left once there is a second of work to judge by.
        if (elapsedMs >= 1000 && bytes.done > 0) {
            const double perSecond = bytes.done * 1000.0 / elapsedMs;
            parts << locale.formattedDataSize(static_cast<qint64>(perSecond)) + "/s";
            const qint64 left = static_cast<qint64>((bytes.total - bytes.done) / perSecond);
            parts << (left >= 60
                          ? QString("about %1 min left").arg(locale.toString((left + 59) / 60))
                          : QString("about %1 s left").arg(locale.toString(left)));
        }
    }
    return parts.join(", ");
}

int ProgressForm::shownProgress() const {
    return m_bar->isHidden() ? -1 : m_bar->value();
}

void ProgressForm::flush() {
    if (!m_dirty) return;
    m_dirty = false;
    const bool barAppears = m_permille >= 0 && m_bar->isHidden();
    if (barAppears) {
        m_bar->show();
        m_details->show();
    }
    if (barAppears || m_label->text() != m_text) placeControls();
    if (m_permille >= 0) m_bar->setValue(m_permille);
    m_details->setText(detailsText());
}

bool ProgressForm::eventFilter(QObject* watched, QEvent* event) {
    // The window goes with the main window when that is moved.
    if (watched == parentWidget() && event->type() == QEvent::Move) {
        const auto* move = static_cast<QMoveEvent*>(event);
        this->move(pos() + move->pos() - move->oldPos());
    }
    return TForm3::eventFilter(watched, event);
}

QuestionForm::QuestionForm(QWidget* owner, const QString& caption, const QString& text,
                           const QString buttons[3])
    : TForm3(owner), m_label(new QLabel(text, this)) {
    setObjectName("QuestionForm");
    setCloseRefused(false);
    setWindowTitle(caption);
    m_label->setObjectName("Label");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_label);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QSet<QChar> taken;
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(withMnemonic(buttons[i], taken), this);
        m_buttons[i]->setObjectName(QString("Button%1").arg(i + 1));
        m_buttons[i]->setMinimumSize(kQuestionButton);
        row->addWidget(m_buttons[i]);
        const int result = 3 + i;
        connect(m_buttons[i], &QPushButton::clicked, this, [this, result] { done(result); });
    }
    row->addStretch(1);
    layout->addLayout(row);
    // Enter answers with the first button, whatever the desktop's style would pick.
    m_buttons[0]->setDefault(true);
    // The text on one line when the screen has room for it, else wrapped at its words and
    // folders.
    const int room = roomOnScreen(*this).width() - 40;
    if (m_label->sizeHint().width() > room) {
        m_label->setText(breakablePath(text));
        m_label->setWordWrap(true);
        m_label->setFixedWidth(room);
    }
}

void QuestionForm::showEvent(QShowEvent* event) {
    TForm3::showEvent(event);
    m_buttons[0]->setFocus(Qt::ActiveWindowFocusReason);
}

// Blocks until answered. The array must hold three captions, as the constructor reads indexes 0 to
// 2.
int askThreeButtonQuestion(QWidget* owner, const QString& caption, const QString& text,
                           const QString buttons[3]) {
    QuestionForm form(owner, caption, text, buttons);
    // Closing with the close box or Escape rejects: result 2, handled as "Don't touch".
    const int result = form.exec();
    return result == QDialog::Rejected ? 2 : result;
}

LegendForm::LegendForm(QWidget* owner, const QString& note) : TForm3(owner) {
    setObjectName("LegendForm");
    setCloseRefused(false);
    setWindowTitle("Legend");
    auto* content = dialogContent(*this, nullptr);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setHorizontalSpacing(30);
    grid->setVerticalSpacing(12);
    const QColor background = palette().color(QPalette::Window);
    int line = 0;
    for (const ActionInfo& action : kActionTable) {
        if (action.legend.empty()) continue;
        ++line;
        auto* letter = new QLabel(QString(QChar(action.letter)), content);
        QFont bold = letter->font();
        bold.setBold(true);
        letter->setFont(bold);
        QPalette pal = letter->palette();
        pal.setColor(QPalette::WindowText, shownColour(action.colour, background, palette()));
        letter->setPalette(pal);
        letter->setObjectName(QString("letter%1").arg(line));
        auto* text = new QLabel(
            QString::fromUtf8(action.legend.data(), static_cast<qsizetype>(action.legend.size())),
            content);
        text->setObjectName(QString("text%1").arg(line));
        grid->addWidget(letter, line - 1, 0);
        grid->addWidget(text, line - 1, 1);
    }
    if (!note.isEmpty()) {
        auto* versions = new QLabel(note, content);
        versions->setObjectName("versionsNote");
        versions->setWordWrap(true);
        grid->addWidget(versions, line, 0, 1, 2);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(line + 1, 1);
    // The designed size at least, where the screen has room for it.
    resize(kLegendSize);
}

void showLegend(QWidget* owner, const QString& note) {
    LegendForm form(owner, note);
    form.exec();
}

}  // namespace dorvan::qt
