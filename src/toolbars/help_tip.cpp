#include "toolbars/help_tip.h"

#include "document/fields.h"

namespace pav::toolbars {

namespace {
void HideTipWindow(const ToolBarParts& bars) {
  if (FrmHelpTip* tip = bars.state.Windows.frmHelpTip.get()) tip->SetVisible(false);
}
}  // namespace

void ShowHelpTip(const ToolBarParts& bars, const std::string& text) {
  ToolBarWindows& w = bars.state.Windows;
  const std::string trimmed = document::TrimSpaces(text);
  if (!trimmed.empty()) {
    const std::string padded = " " + trimmed + " ";
    // The same text leaves the tip where it first appeared.
    if (padded != w.CurrentTip) PlaceHelpTip(bars, padded);
    return;
  }
  if (w.frmHelpTip && !w.frmHelpTip->lblHelpTip.Caption().empty()) {
    HideTipWindow(bars);
    w.CurrentTip.clear();
  }
}

void HideHelpTip(const ToolBarParts& bars) {
  ShowHelpTip(bars, "");
}

void PlaceHelpTip(const ToolBarParts& bars, const std::string& text) {
  ToolBarWindows& w = bars.state.Windows;
  w.CurrentTip = text;
  FrmHelpTip* tip = w.frmHelpTip.get();
  if (!tip) return;
  if (text.empty()) {
    HideTipWindow(bars);
    return;
  }
  HideTipWindow(bars);
  const int tx = bars.twipsPerPixelX, ty = bars.twipsPerPixelY;
  const std::string caption = " " + text + " ";
  tip->lblHelpTip.SetCaption(caption);
  const Point label = bars.platform.windows->TipTextSize(caption);
  tip->lblHelpTip.Move(0, 0, label.x * tx, label.y * ty);

  const Point cursor = bars.platform.cursor->GetCursorPos();
  const platform::SystemMetrics screen = bars.platform.windows->Metrics();
  const int width = label.x + 4, height = label.y + 2;
  int left = cursor.x - kTipLeftOfCursor;
  int top = cursor.y + kTipBelowCursor;
  if (left + width > screen.screenWidth) left = screen.screenWidth - width;
  if (top + height > screen.screenHeight) top = screen.screenHeight - height;
  tip->Move(left * tx, top * ty, width * tx, height * ty);
  bars.platform.windows->SetTopmost(*tip, true, false);
  tip->SetVisible(true);
}

void CreateHelpTip(const ToolBarParts& bars) {
  ToolBarWindows& w = bars.state.Windows;
  if (!bars.mainWindow.loaded) return;
  if (!w.frmHelpTip) {
    w.frmHelpTip = std::make_unique<FrmHelpTip>();
    FrmHelpTip& tip = *w.frmHelpTip;
    tip.onMouseMove = [bars](int, int, int, int) { HideHelpTip(bars); };
    tip.lblHelpTip.onMouseMove = [bars](int, int, int, int) { HideHelpTip(bars); };
    tip.loaded = true;
    bars.platform.windows->Attach(tip);
  }
  bars.platform.windows->SetTopmost(*w.frmHelpTip, true, false);
}

void DestroyHelpTip(const ToolBarParts& bars) {
  ToolBarWindows& w = bars.state.Windows;
  if (!w.frmHelpTip) return;
  bars.platform.windows->Detach(*w.frmHelpTip);
  w.frmHelpTip.reset();
  w.CurrentTip.clear();
}

bool HelpTipVisible(const ToolBarParts& bars) {
  const FrmHelpTip* tip = bars.state.Windows.frmHelpTip.get();
  return tip && tip->Visible();
}

}  // namespace pav::toolbars
