#include "toolbars/help_tip.h"

#include "app/program.h"
#include "document/fields.h"

namespace pav::toolbars {

namespace {
void HideTipWindow(app::Program& p) {
  if (FrmHelpTip* tip = p.toolbars.Windows.frmHelpTip.get()) tip->SetVisible(false);
}
}  // namespace

void ShowHelpTip(app::Program& p, const std::string& text) {
  ToolBarWindows& w = p.toolbars.Windows;
  const std::string trimmed = document::TrimSpaces(text);
  if (!trimmed.empty()) {
    const std::string padded = " " + trimmed + " ";
    // The same text leaves the tip where it first appeared.
    if (padded != w.CurrentTip) PlaceHelpTip(p, padded);
    return;
  }
  if (w.frmHelpTip && !w.frmHelpTip->lblHelpTip.Caption().empty()) {
    HideTipWindow(p);
    w.CurrentTip.clear();
  }
}

void HideHelpTip(app::Program& p) {
  ShowHelpTip(p, "");
}

void PlaceHelpTip(app::Program& p, const std::string& text) {
  ToolBarWindows& w = p.toolbars.Windows;
  w.CurrentTip = text;
  FrmHelpTip* tip = w.frmHelpTip.get();
  if (!tip) return;
  if (text.empty()) {
    HideTipWindow(p);
    return;
  }
  HideTipWindow(p);
  const int tx = p.facts.TwipsPerPixelX, ty = p.facts.TwipsPerPixelY;
  const std::string caption = " " + text + " ";
  tip->lblHelpTip.SetCaption(caption);
  const Point label = p.platform.windows->TipTextSize(caption);
  tip->lblHelpTip.Move(0, 0, label.x * tx, label.y * ty);

  const Point cursor = p.platform.cursor->GetCursorPos();
  const platform::SystemMetrics screen = p.platform.windows->Metrics();
  const int width = label.x + 4, height = label.y + 2;
  int left = cursor.x - kTipLeftOfCursor;
  int top = cursor.y + kTipBelowCursor;
  if (left + width > screen.screenWidth) left = screen.screenWidth - width;
  if (top + height > screen.screenHeight) top = screen.screenHeight - height;
  tip->Move(left * tx, top * ty, width * tx, height * ty);
  p.platform.windows->SetTopmost(*tip, true, false);
  tip->SetVisible(true);
}

void CreateHelpTip(app::Program& p) {
  ToolBarWindows& w = p.toolbars.Windows;
  if (!p.frmMain.window.loaded) return;
  if (!w.frmHelpTip) {
    w.frmHelpTip = std::make_unique<FrmHelpTip>();
    FrmHelpTip& tip = *w.frmHelpTip;
    tip.onMouseMove = [&p](int, int, int, int) { HideHelpTip(p); };
    tip.lblHelpTip.onMouseMove = [&p](int, int, int, int) { HideHelpTip(p); };
    tip.loaded = true;
    p.platform.windows->Attach(tip);
  }
  p.platform.windows->SetTopmost(*w.frmHelpTip, true, false);
}

void DestroyHelpTip(app::Program& p) {
  ToolBarWindows& w = p.toolbars.Windows;
  if (!w.frmHelpTip) return;
  p.platform.windows->Detach(*w.frmHelpTip);
  w.frmHelpTip.reset();
  w.CurrentTip.clear();
}

bool HelpTipVisible(const app::Program& p) {
  const FrmHelpTip* tip = p.toolbars.Windows.frmHelpTip.get();
  return tip && tip->Visible();
}

}  // namespace pav::toolbars
