#pragma once
// The small dialogs keep the places and sizes they were designed with, for a small dialog
// font. Where the desktop's font needs more room for a caption than its control was given,
// fitDialogToFont() scales the whole dialog up evenly (every place and size and the client
// area), as a desktop scales dialogs for large fonts: no caption is cut off, and the layout
// keeps its shape. With a font that fits, nothing moves.

#include <QSize>

class QWidget;

namespace dorvan::qt {

// Marks a label that takes the width of its text: it may use the room up to the right
// edge of its parent, less a margin.
void markAutoSized(QWidget& label);

// The factor (1 or more) by which the dialog must grow for its captions to fit.
double fitScale(const QWidget& dialog);

// Scales the dialog's controls (its children and the children of its group boxes) and
// fixes its client area at designed times the factor.
void fitDialogToFont(QWidget& dialog, QSize designed);

}  // namespace dorvan::qt
