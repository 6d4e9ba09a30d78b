#pragma once
// What Qt leaves unset on the X side of a window: the window manager hint that Qt writes
// only when it maps a window, written again for a window already on the screen, and the
// colour the server paints a window with before the program does.

#include <QColor>
#include <QWidget>

namespace pav::platform::qt {

// Makes window belong to owner (to nobody when null): Qt's transient parent and, for a
// window already mapped, its WM_TRANSIENT_FOR property, so that a window manager keeps it
// above its owner from now on.
void SetOwnerWindow(QWidget& window, QWidget* owner);

// The colour the X server fills the window with when it maps it or uncovers a part of it,
// before the program paints: what shows in any gap before the first picture.
void SetServerBackground(QWidget& window, QColor colour);

}  // namespace pav::platform::qt
