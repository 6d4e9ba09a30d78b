#pragma once
// The window manager hint that Qt writes only when it maps a window, written again for a
// window already on the screen.

#include <QWidget>

namespace pav::platform::qt {

// Makes window belong to owner (to nobody when null): Qt's transient parent and, for a
// window already mapped, its WM_TRANSIENT_FOR property, so that a window manager keeps it
// above its owner from now on.
void SetOwnerWindow(QWidget& window, QWidget* owner);

}  // namespace pav::platform::qt
