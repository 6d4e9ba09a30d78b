#pragma once
// Qt keys as the virtual-key codes and modifier states that the program's key handlers
// take (27 Escape, 112 F1, ...; 1 Shift, 2 Ctrl, 4 Alt).

#include <Qt>

namespace pav::platform::qt {

// 0 when the key has no virtual-key code.
int VirtualKeyOf(int qtKey);
int ShiftStateOf(Qt::KeyboardModifiers modifiers);

}  // namespace pav::platform::qt
