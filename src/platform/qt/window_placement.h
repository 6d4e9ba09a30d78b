#pragma once
// Where a dialog opens: centred over the window it belongs to (or the screen), inside the
// screen and clear of its owner's caption, so that the dialog it was opened from can still
// be seen for what it is.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace pav::platform::qt {

// The top left corner for a window of size centred over area, kept inside screen and below
// the caption (ownerCaption pixels high) at the top of owner, when one is given.
QPoint CentredPlace(QSize size, QRect area, QRect screen, QRect owner = {}, int ownerCaption = 0);

// Moves dialog (laid out, not yet shown) centred over owner, or over the screen without
// one; ownerCaption as above.
void PlaceDialogOver(QWidget& dialog, QWidget* owner, int ownerCaption);

}  // namespace pav::platform::qt
