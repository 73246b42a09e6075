/*
 * Builds a fixed-size dialog from the about data read out of the session's settings file and opens
 * its links through the desktop. The constructor places the controls at design coordinates and
 * then fits the whole to the font. Link labels carry a "tag" property and send their events
 * through eventFilter, which hands the tag to lclick, where it is turned into an address taken
 * from the same m_data that supplied the captions.
 */
#include "ui/qt/tform6.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "setfile/session.h"
#include "ui/qt/colour.h"
#include "ui/qt/dialog_fit.h"

namespace dorvan::qt {

namespace {

// The parent owns the label, so callers may drop the result. A pointSize of 0 keeps the inherited
// font size.
QLabel* label(QWidget* parent, const QString& text, QRect place, bool bold, int pointSize = 0) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(place);
    QFont f = l->font();
    f.setBold(bold);
    if (pointSize) f.setPointSize(pointSize);
    l->setFont(f);
    return l;
}

}  // namespace

TForm6::TForm6(QWidget* owner, const Session& session)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_data(readAboutBox(session.settingsFile.get())) {
    setWindowTitle("About");
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(16, 8, 441, 166);
    auto* image = new QLabel(this);
    image->setObjectName("Image1");
    image->setGeometry(24, 16, 150, 150);
    // The aspect ratio is kept, so a 300 by 200 picture becomes 150 by 100 and the centring leaves
    // 25 pixels above and below.
    image->setPixmap(QPixmap(":/dorvan/dorvan.png")
                         .scaled(150, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    image->setAlignment(Qt::AlignCenter);

    struct Link {
        QLabel* label;
        int tag;
    };
    const Link links[] = {
        {label(this, QString::fromStdString(m_data.productLabel), {240, 16, 81, 24}, true, 16),
         kHomePageTag},
        {label(this, QString::fromStdString(m_data.authorLabel), {320, 96, 73, 17}, true),
         kMailTag},
        {label(this, QString::fromStdString(m_data.mailLabel), {320, 120, 121, 17}, true),
         kMailTag},
    };
    int n = 0;
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText,
                         shownColour(kLinkColour, palette().color(QPalette::Window), palette()));
    for (const Link& link : links) {
        // The names skip numbers: n of 0, 1 and 2 gives Label1, Label3 and Label5, so the order of
        // the array decides which label gets which name.
        link.label->setObjectName(QString("Label%1").arg(n == 0 ? 1 : n == 1 ? 3 : 5));
        link.label->setPalette(linkPalette);
        link.label->setCursor(Qt::PointingHandCursor);
        // Tab reaches the links too; Enter or Space opens them.
        link.label->setFocusPolicy(Qt::TabFocus);
        markAutoSized(*link.label);
        // This property is what marks a label as a link for eventFilter; an object without it
        // yields an invalid QVariant and is passed over.
        link.label->setProperty("tag", link.tag);
        link.label->installEventFilter(this);
        ++n;
    }
    label(this, "Created by ", {200, 96, 129, 25}, true);
    label(this, "E-Mail:", {208, 120, 105, 17}, true);

    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName("Memo1");
    memo->setGeometry(16, 184, 449, 73);
    memo->setFrameStyle(QFrame::NoFrame);
    memo->setReadOnly(true);
    // The box is made as large as its lines (dialog_fit): none wraps, and no scroll bar
    // takes room from them.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setStyleSheet("background: palette(button)");
    QStringList lines;
    for (const auto& line : m_data.memo) lines << QString::fromStdString(line);
    memo->setPlainText(lines.join('\n'));

    auto* ok = new QPushButton("&OK", this);
    ok->setGeometry(128, 264, 233, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    fitDialogToFont(*this, {470, 293});
    // Done after the fit, so that the clickable area follows the text's own size and not the
    // design rectangle.
    for (const Link& link : links) link.label->adjustSize();
}

// A mouse release opens the link and still goes on to the label. A handled key stops here, because
// QLabel would ignore it and Enter would then reach the dialog and press the default OK button.
bool TForm6::eventFilter(QObject* watched, QEvent* event) {
    const QVariant tag = watched->property("tag");
    if (event->type() == QEvent::MouseButtonRelease && tag.isValid()) lclick(tag.toInt());
    if (event->type() == QEvent::KeyPress && tag.isValid()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            lclick(tag.toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm6::lclick(int tag) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(aboutLinkUrl(m_data, tag))));
}

}  // namespace dorvan::qt
