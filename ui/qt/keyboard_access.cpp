/*
 * Captions carry their mnemonic as "&" before a character, and the functions here read, add and
 * share out those characters, comparing them in lower case. withMnemonic() serves one caption
 * against a set its caller holds. assignMnemonics() treats a whole window as a matching problem:
 * it collects the mnemonics already set, strikes them from the other captions' places, then runs
 * one search per remaining caption and writes the results last. tabToCheckedRadio() is independent
 * of this and only changes focus policies.
 */
#include "ui/qt/keyboard_access.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace dorvan::qt {

// An "&" with a character after it is dropped and that character copied as it is, so "R&&D" gives
// "R&D" and "&Open" gives "Open". An "&" at the very end has nothing to mark and is kept.
QString shownCaption(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

namespace {

// The mnemonic a caption already has, or none.
QChar mnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return caption[i + 1].toLower();
        // Steps over the second "&" of a pair; otherwise "&&Co" would be read as having the
        // mnemonic "c".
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

// ClickFocus leaves a button out of the Tab order but still lets the mouse focus it. With none
// checked, all stay Tab stops, or Tab could not enter the group.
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
    // The first pass takes word starts only, the second any letter or digit. With "s" and "a"
    // taken, "Save as" has no free word start, and the second pass gives "Sa&ve as".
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

namespace {

// One caption still without a mnemonic, the letters it could take (word starts first) and
// where its new caption goes.
struct Wanted {
    QString caption;
    std::vector<qsizetype> places;  // positions in the caption, the preferred first
    std::function<void(const QString&)> set;
    qsizetype chosen = -1;
};

// For "Save as" this gives 0, 5, 1, 2, 3, 6: the word starts, then the rest, each from left to
// right.
std::vector<qsizetype> placesOf(const QString& caption) {
    std::vector<qsizetype> starts, others;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (!caption[i].isLetterOrNumber()) continue;
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        (wordStart ? starts : others).push_back(i);
    }
    starts.insert(starts.end(), others.begin(), others.end());
    return starts;
}

// Kuhn's augmenting path: gives caption w a letter, moving earlier captions to another of
// theirs where that frees one.
bool give(std::vector<Wanted>& all, size_t w, QHash<QChar, size_t>& owner, QSet<QChar>& visited) {
    // The search shares visited through its recursion, so a letter is tried once at most and the
    // search ends. If it fails, neither owner nor any chosen place has changed.
    for (qsizetype at : all[w].places) {
        const QChar letter = all[w].caption[at].toLower();
        if (visited.contains(letter)) continue;
        visited.insert(letter);
        const auto it = owner.find(letter);
        if (it == owner.end() || give(all, it.value(), owner, visited)) {
            // Looked up afresh, since the recursive call may have inserted into the hash and made
            // the iterator invalid.
            owner[letter] = w;
            all[w].chosen = at;
            return true;
        }
    }
    return false;
}

}  // namespace

void assignMnemonics(QWidget& window) {
    QSet<QChar> taken;
    std::vector<Wanted> wanted;
    auto consider = [&](const QString& caption, std::function<void(const QString&)> set) {
        if (const QChar own = mnemonicOf(caption); !own.isNull()) {
            taken.insert(own);
            return;
        }
        wanted.push_back({caption, placesOf(caption), std::move(set)});
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            consider(b->text(), [b](const QString& t) { b->setText(t); });
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            consider(g->title(), [g](const QString& t) { g->setTitle(t); });
        } else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) {
            consider(l->text(), [l](const QString& t) { l->setText(t); });
        }
    }
    // Letters given by hand are out of the game from the start.
    for (Wanted& w : wanted)
        w.places.erase(
            std::remove_if(w.places.begin(), w.places.end(),
                           [&](qsizetype at) { return taken.contains(w.caption[at].toLower()); }),
            w.places.end());
    // Values are indexes into wanted, which must keep its order and size from here on.
    QHash<QChar, size_t> owner;
    for (size_t i = 0; i < wanted.size(); ++i) {
        QSet<QChar> visited;
        give(wanted, i, owner, visited);
    }
    // Captions are written only after all searches, because a later one can still move an earlier
    // caption: with "Ab" then "A", the first takes "a" and is moved to "b" for the second.
    for (const Wanted& w : wanted)
        if (w.chosen >= 0) w.set(insertAt(w.caption, w.chosen));
}

void tabToCheckedRadio(QButtonGroup& group) {
    updateTabStops(group);
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group,
                     [&group](QAbstractButton*, bool) { updateTabStops(group); });
}

}  // namespace dorvan::qt
