#include "ui/qt/keyboard_access.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace dorvan::qt {

namespace {

// The mnemonic a caption already has, or none.
QChar mnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

QString insertAt(const QString& caption, qsizetype at) {
    QString out = caption;
    out.replace("&", "&&");
    // Every "&" before the place has been doubled.
    const qsizetype shift = caption.left(at).count('&');
    out.insert(at + shift, '&');
    return out;
}

void updateTabStops(QButtonGroup& group) {
    QAbstractButton* checked = group.checkedButton();
    for (QAbstractButton* b : group.buttons())
        b->setFocusPolicy(!checked || b == checked ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace

QString withMnemonic(const QString& caption, QSet<QChar>& taken) {
    if (const QChar own = mnemonicOf(caption); !own.isNull()) {
        taken.insert(own);
        return caption;
    }
    auto free = [&](qsizetype i) {
        return caption[i].isLetterOrNumber() && !taken.contains(caption[i].toLower());
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
            if ((pass == 1 || wordStart) && free(i)) {
                taken.insert(caption[i].toLower());
                return insertAt(caption, i);
            }
        }
    }
    return caption;
}

void assignMnemonics(QWidget& window) {
    QSet<QChar> taken;
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    // Mnemonics given by hand come first, so that none is given twice.
    for (QWidget* w : all) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) withMnemonic(b->text(), taken);
        if (auto* g = qobject_cast<QGroupBox*>(w)) withMnemonic(g->title(), taken);
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) withMnemonic(l->text(), taken);
    }
    for (QWidget* w : all) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setText(withMnemonic(b->text(), taken));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setTitle(withMnemonic(g->title(), taken));
        } else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) {
            l->setText(withMnemonic(l->text(), taken));
        }
    }
}

void tabToCheckedRadio(QButtonGroup& group) {
    updateTabStops(group);
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group,
                     [&group](QAbstractButton*, bool) { updateTabStops(group); });
}

}  // namespace dorvan::qt
