#pragma once
// What a control needs for its caption in its own font and style, the one measure the
// windows grow their controls by: a label its text; a push button its text and the style's
// margins; a check box or radio button its indicator, the spacing and its text; a group box
// its title. Heights are the font's line height (and a button's frame).

#include <QString>

#include "ui/layout_geometry.h"

class QWidget;

namespace dorvan::qt {

ControlNeed captionNeed(const QWidget& control);

// A caption as it is drawn: "&" marks the mnemonic, "&&" is one "&".
QString shownCaption(const QString& text);

}  // namespace dorvan::qt
