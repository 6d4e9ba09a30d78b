#pragma once
// What the per-control binders cannot do alone, done once a window's controls are all
// bound: a label's access key goes to the control after it (its buddy), and a tab strip of
// picture boxes takes the desktop's tab style. Also the fitting of a caption into the size
// its model gives it.

#include <QLabel>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

#include "platform/controls.h"
#include "platform/platform.h"

namespace pav::platform::qt {

using WidgetsOfControls = std::map<const ui::Control*, QWidget*>;

// controls: the window's controls in the model's order (the order that names "the control
// after" a label).
void FinishWindowLook(const std::vector<ui::Control*>& controls, const WidgetsOfControls& widgets);

// Smaller type, down to a floor, for a caption (of a label, button, check box or option
// button) that does not fit the size its model gives it; nothing for other controls.
void FitCaption(const ui::Control& control, QWidget* widget);
// Whether the control's text is shown whole, without clipping, at the inherited font:
// captions of labels, buttons, check boxes, option buttons and frames, and the line of a
// text box. Puts a caption back at the inherited font.
bool TextFits(const ui::Control& control, QWidget* widget);

// A label's caption around the controls that sit in its run of blanks (a number box and its
// spin between "delay :" and "minutes"): the words after the run follow those controls,
// however wide the font's blanks are. The areas are the label's own coordinates.
struct CaptionAroundControls {
  QString before, after;
  QRect beforeArea, afterArea;
};
std::optional<CaptionAroundControls> SplitAroundControls(const QLabel& label);

// Where a control's widget draws its text, in its parent's coordinates: a label's words, a
// check box's or option button's caption, a button's face, a frame's title, a text box.
std::vector<QRect> TextAreas(QWidget* widget);
// A control of the same container that lies over part of the widget's text, or null. Not
// part of a dialog's growing: the controls of a dialog's other modes overlap until they
// are hidden.
QWidget* CoveringSibling(QWidget* widget);

// A tool window that sets no frame of its own (the dialogs; the tool bars set theirs) gets
// the sides and small caption that a window system gives its border style; its client area
// keeps the size it was designed with.
void GiveToolWindowFrame(ui::Window& window, const SystemMetrics& metrics);

// A close box at the right end of a caption drawn by the program: it asks the window to
// close, as a window manager's close box does.
void AddCloseBox(QWidget& caption, QWidget& window);

// The desktop's look: the style and palette of its Qt platform theme (QT_QPA_PLATFORMTHEME:
// GTK, qt6ct, ...); Fusion with its own palette when the theme offers only the old
// "Windows" style. A style named by QT_STYLE_OVERRIDE or -style is left as it is.
void UseDesktopStyle();

// The caption without its access-key marks ("&&" is a plain "&").
QString PlainCaption(const QString& caption);

}  // namespace pav::platform::qt
