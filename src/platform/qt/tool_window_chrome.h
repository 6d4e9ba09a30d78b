#pragma once
// The look of the program's small windows that no window manager decorates: the tool
// bars draw their own small caption and border (a manager's decoration would differ by
// manager, and vanishes when a topmost tool window bypasses the manager), and the help tip
// takes the tooltip colours and font.

#include <QVBoxLayout>
#include <QWidget>

#include "platform/controls.h"
#include "platform/qt/qt_text.h"

namespace pav::platform::qt {

// True for the windows whose frame is drawn here rather than by a window manager.
bool DrawsOwnFrame(const ui::Window& model);
// Sets up window (the widget of model, laid out by layout) before its controls are bound.
void InstallOwnFrame(QWidget& window, QVBoxLayout& layout, const ui::Window& model,
                     const Scale& scale);

}  // namespace pav::platform::qt
