#pragma once
// The keyboard's way through a window: a mnemonic (Alt and an underlined letter) on every
// button, check box, radio button and buddied label, and Tab into a group of radio buttons
// landing on its checked one, as on other desktops.

#include <QSet>
#include <QString>

class QButtonGroup;
class QWidget;

namespace dorvan::qt {

// A caption as it is drawn: "&" marks the mnemonic, "&&" is one "&".
QString shownCaption(const QString& text);

// The caption with a mnemonic that is not in taken, which then holds it: the first letter
// of a word, else any letter or digit. A caption that has one already keeps it; one without
// a free letter stays as it is. A literal "&" is kept as "&&".
QString withMnemonic(const QString& caption, QSet<QChar>& taken);

// Gives the window's buttons, check boxes, radio buttons, group boxes' titles and buddied
// labels that have no mnemonic one that no other control of the window has, in the order of
// the controls' creation.
void assignMnemonics(QWidget& window);

// Only the checked button of the group is a Tab stop (a group with none checked keeps them
// all); the arrow keys still move between its buttons.
void tabToCheckedRadio(QButtonGroup& group);

}  // namespace dorvan::qt
