#pragma once
// The small dialogs keep the places and sizes they were designed with, for a small dialog
// font. Where the desktop's font needs more room for a caption than its control was given,
// fitDialogToFont() grows the dialog along each axis as ui/axis_stretch.h does: the controls
// that need more get it, whatever lies beyond them moves along, and the layout keeps its
// shape (its columns, rows and gaps), so the dialog grows no more than its texts need. With
// a font that fits, nothing moves.

#include <QSize>

class QWidget;

namespace dorvan::qt {

// Marks a label that takes the width of its text: it may use the room up to the right
// edge of its parent, less a margin.
void markAutoSized(QWidget& label);

// The largest ratio of what a control's text needs to the room it has (1 when every text
// fits), across or down.
double fitScale(const QWidget& dialog);

// Grows the dialog's controls (its children and the children of its group boxes) for their
// texts, and fixes its client area at the designed size, grown likewise.
void fitDialogToFont(QWidget& dialog, QSize designed);

}  // namespace dorvan::qt
