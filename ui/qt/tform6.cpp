/*
 * Builds the about box from data read once at construction: a picture, three link labels and a
 * read-only memo sized to its text. Each link label carries its target as a "tag" property and has
 * the dialog as its event filter. A click or key on it goes through eventFilter to lclick, which
 * turns the tag into an address with the same data and has the desktop open it.
 */
#include "ui/qt/tform6.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "setfile/session.h"
#include "ui/qt/colour.h"
#include "ui/qt/window_room.h"

namespace dorvan::qt {

namespace {

// A pointSize of 0 keeps the size of the label's own font; only the weight is then set.
QLabel* label(QWidget* parent, const QString& text, bool bold, int pointSize = 0) {
    auto* l = new QLabel(text, parent);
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
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    ok->setMinimumWidth(233);
    buttons->setCenterButtons(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The box opens with the keyboard on OK, so that Return closes it; Tab reaches the links.
    ok->setFocus();
    QWidget* content = dialogContent(*this, buttons);

    auto* bevel = new QFrame(content);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* image = new QLabel(bevel);
    image->setObjectName("Image1");
    image->setPixmap(QPixmap(":/dorvan/dorvan.png")
                         .scaled(150, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    image->setAlignment(Qt::AlignCenter);

    struct Link {
        QLabel* label;
        int tag;
    };
    // The order counts: the grid below places these by index. The author and mail labels share one
    // tag, so both open the same target.
    const Link links[] = {
        {label(bevel, QString::fromStdString(m_data.productLabel), true, 16), kHomePageTag},
        {label(bevel, QString::fromStdString(m_data.authorLabel), true), kMailTag},
        {label(bevel, QString::fromStdString(m_data.mailLabel), true), kMailTag},
    };
    int n = 0;
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText,
                         shownColour(kLinkColour, palette().color(QPalette::Window), palette()));
    for (const Link& link : links) {
        // Gives the names Label1, Label3 and Label5 for n of 0, 1 and 2.
        link.label->setObjectName(QString("Label%1").arg(n == 0 ? 1 : n == 1 ? 3 : 5));
        link.label->setPalette(linkPalette);
        link.label->setCursor(Qt::PointingHandCursor);
        // Tab reaches the links too; Enter or Space opens them.
        link.label->setFocusPolicy(Qt::TabFocus);
        // This property is how eventFilter knows a link and what it opens; without it the label
        // would ignore clicks and keys.
        link.label->setProperty("tag", link.tag);
        link.label->installEventFilter(this);
        ++n;
    }
    auto* facts = new QGridLayout;
    facts->addWidget(links[0].label, 0, 0, 1, 2, Qt::AlignHCenter);
    // Row 1 stays empty and takes the spare height, which keeps the product name at the top and
    // the other two rows at the bottom.
    facts->setRowStretch(1, 1);
    facts->addWidget(label(bevel, "Created by ", true), 2, 0, Qt::AlignRight);
    facts->addWidget(links[1].label, 2, 1);
    facts->addWidget(label(bevel, "E-Mail:", true), 3, 0, Qt::AlignRight);
    facts->addWidget(links[2].label, 3, 1);
    auto* inside = new QHBoxLayout(bevel);
    inside->addWidget(image);
    inside->addSpacing(16);
    inside->addLayout(facts, 1);

    auto* memo = new QPlainTextEdit(content);
    memo->setObjectName("Memo1");
    memo->setFrameStyle(QFrame::NoFrame);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setStyleSheet("background: palette(button)");
    QStringList lines;
    for (const auto& line : m_data.memo) lines << QString::fromStdString(line);
    memo->setPlainText(lines.join('\n'));
    // As large as its lines, so that none wraps and no scroll bar takes room from them.
    const QFontMetrics fm = memo->fontMetrics();
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    // Room for the document's margin on both sides and 4 pixels more: a margin of 4 gives 2 * 4 +
    // 4 = 12.
    const int margins = 2 * static_cast<int>(memo->document()->documentMargin()) + 4;
    // At least three lines high, even for a shorter or empty memo. With a line spacing of 16 and
    // margins of 12, five lines need 5 * 16 + 12 = 92 pixels, and one line still gets 3 * 16 + 12
    // = 60.
    memo->setMinimumSize(widest + margins,
                         fm.lineSpacing() * std::max<int>(3, lines.size()) + margins);
    // With both bars off, the minimum size above is what keeps the whole text in sight, so it has
    // to be measured with the font the memo is shown in.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bevel);
    layout->addWidget(memo, 1);
}

bool TForm6::eventFilter(QObject* watched, QEvent* event) {
    // An object without the property gives an invalid QVariant, and its events pass through
    // untouched.
    const QVariant tag = watched->property("tag");
    // The release is still passed on to the base class afterwards, unlike the keys below.
    if (event->type() == QEvent::MouseButtonRelease && tag.isValid()) lclick(tag.toInt());
    if (event->type() == QEvent::KeyPress && tag.isValid()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            lclick(tag.toInt());
            // The key ends here. Passed on, Return or Enter would reach the dialog and press its
            // default button, OK, closing the box as the link opens.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The tag picks the address out of m_data; the desktop then chooses the program for it by the
// address's scheme, such as a browser for a web page.
void TForm6::lclick(int tag) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(aboutLinkUrl(m_data, tag))));
}

}  // namespace dorvan::qt
