#include "ui/qt/tform3.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "support/action_table.h"
#include "ui/qt/caption_fit.h"
#include "ui/qt/colour.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/screen_fit.h"

namespace dorvan::qt {

namespace {

// The designed places, client-area sizes and pitches of the three patterns.
constexpr QPoint kDesignedPlace{285, 285};
constexpr QSize kProgressSize{551, 29};
// The designed width in average characters of the usual font.
constexpr int kProgressTextChars = 64;
constexpr QSize kQuestionSize{315, 100};
constexpr QPoint kQuestionText{20, 10};
constexpr QRect kQuestionButton{10, 40, 90, 25};
constexpr int kQuestionButtonPitch = 100;
constexpr QSize kLegendSize{300, 300};
constexpr int kLegendLetterLeft = 10;
constexpr int kLegendTextLeft = 50;
constexpr int kLegendPitch = 30;
constexpr int kLegendFirstTop = 10;
// Room kept right of and below grown texts.
constexpr int kMargin = 10;
constexpr int kLineGap = 8;

// The text with a break allowed after every path separator, for a question whose text
// is wider than the screen: a long name wraps at its folders.
QString breakablePath(QString text) {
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
    resize(kProgressSize);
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

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitOnScreen(*this);
    // The window manager's frame is known only once the window is framed.
    QTimer::singleShot(0, this, [this] { fitOnScreen(*this); });
}

ProgressForm::ProgressForm(QWidget* owner, const QString& caption, const QString& firstText)
    : TForm3(owner),
      m_label(new QLabel(this)),
      m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton("&Cancel", this)),
      m_text(firstText) {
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
        std::max(kProgressSize.width(), fontMetrics().averageCharWidth() * kProgressTextChars);
    return std::min(wanted, availableClientSize(*this).width() - 2 * kMargin);
}

void ProgressForm::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A long path is shortened to the label, never widens the window.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->setMinimumWidth(textWidth());
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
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
    const bool barAppears = m_permille >= 0 && m_bar->isHidden();
    if (barAppears) m_bar->show();
    if (barAppears || m_label->text() != m_text) placeControls();
    if (m_permille >= 0) m_bar->setValue(m_permille);
}

QuestionForm::QuestionForm(QWidget* owner, const QString& caption, const QString& text,
                           const QString buttons[3])
    : TForm3(owner), m_label(new QLabel(text, this)) {
    setObjectName("QuestionForm");
    setCloseRefused(false);
    setWindowTitle(caption);
    m_label->setObjectName("Label");
    QSet<QChar> taken;
    QSize button = kQuestionButton.size();
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(withMnemonic(buttons[i], taken), this);
        m_buttons[i]->setObjectName(QString("Button%1").arg(i + 1));
        const ControlNeed need = captionNeed(*m_buttons[i]);
        button = button.expandedTo(QSize(need.width, need.height));
        const int result = 3 + i;
        connect(m_buttons[i], &QPushButton::clicked, this, [this, result] { done(result); });
    }
    // Enter answers with the first button, whatever the desktop's style would pick.
    m_buttons[0]->setDefault(true);
    const int gap = kQuestionButtonPitch - kQuestionButton.width();
    const int buttonsWidth = kQuestionButton.left() + 3 * button.width() + 2 * gap + gap;
    // The text on one line when the screen has room for it, else wrapped at its words and
    // folders.
    const int room = availableClientSize(*this).width() - 2 * kQuestionText.x();
    const ControlNeed textNeed = captionNeed(*m_label);
    int width =
        std::max({kQuestionSize.width(), buttonsWidth, textNeed.width + 2 * kQuestionText.x()});
    if (textNeed.width > room) {
        m_label->setText(breakablePath(text));
        m_label->setWordWrap(true);
        width = std::max(kQuestionSize.width(), std::min(width, room + 2 * kQuestionText.x()));
    }
    const int textWidth = width - 2 * kQuestionText.x();
    m_label->setGeometry(kQuestionText.x(), kQuestionText.y(), textWidth, 1);
    const int textHeight =
        m_label->wordWrap() ? m_label->heightForWidth(textWidth) : std::max(textNeed.height, 1);
    m_label->resize(textWidth, textHeight);
    const int top = std::max(kQuestionButton.top(), kQuestionText.y() + textHeight + kLineGap);
    for (int i = 0; i < 3; ++i)
        m_buttons[i]->setGeometry(kQuestionButton.left() + i * (button.width() + gap), top,
                                  button.width(), button.height());
    const int belowButtons = kQuestionSize.height() - kQuestionButton.bottom() - 1;
    setFixedSize(width, std::max(kQuestionSize.height(), top + button.height() + belowButtons));
}

void QuestionForm::showEvent(QShowEvent* event) {
    TForm3::showEvent(event);
    m_buttons[0]->setFocus(Qt::ActiveWindowFocusReason);
}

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
    const QColor background = palette().color(QPalette::Window);
    const int pitch = std::max(kLegendPitch, fontMetrics().height() + kLineGap);
    int line = 0;
    int width = kLegendSize.width();
    int bottom = 0;
    for (const ActionInfo& action : kActionTable) {
        if (action.legend.empty()) continue;
        ++line;
        const int top = kLegendFirstTop + pitch * (line - 1);
        auto* letter = new QLabel(QString(QChar(action.letter)), this);
        QFont bold = letter->font();
        bold.setBold(true);
        letter->setFont(bold);
        QPalette pal = letter->palette();
        pal.setColor(QPalette::WindowText, shownColour(action.colour, background, palette()));
        letter->setPalette(pal);
        letter->setObjectName(QString("letter%1").arg(line));
        letter->move(kLegendLetterLeft, top);
        letter->adjustSize();
        auto* text = new QLabel(
            QString::fromUtf8(action.legend.data(), static_cast<qsizetype>(action.legend.size())),
            this);
        text->setObjectName(QString("text%1").arg(line));
        text->move(kLegendTextLeft, top);
        text->adjustSize();
        width = std::max(width, kLegendTextLeft + text->width() + kMargin);
        bottom = std::max({bottom, text->geometry().bottom(), letter->geometry().bottom()});
    }
    if (!note.isEmpty()) {
        auto* versions = new QLabel(note, this);
        versions->setObjectName("versionsNote");
        versions->setWordWrap(true);
        const int noteWidth = width - kLegendLetterLeft - kMargin;
        versions->setGeometry(kLegendLetterLeft, bottom + kLineGap, noteWidth,
                              versions->heightForWidth(noteWidth));
        bottom = versions->geometry().bottom();
    }
    setFixedSize(width, std::max(kLegendSize.height(), bottom + kMargin));
}

void showLegend(QWidget* owner, const QString& note) {
    LegendForm form(owner, note);
    form.exec();
}

}  // namespace dorvan::qt
