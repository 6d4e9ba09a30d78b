#include "toolbars/toolbar_forms.h"

namespace pav::toolbars {

namespace {
void DesignToolWindow(ui::Window& w, ui::BorderStyle style) {
  w.borderStyle = style;
  w.controlBox = false;
  w.minButton = false;
  w.maxButton = false;
  w.showInTaskbar = false;
  w.keyPreview = true;
  w.SetCaption("-");
}

std::unique_ptr<ui::Image> FirstButton(ui::Window& w, const std::string& name) {
  auto image = std::make_unique<ui::Image>(w, name, 0);
  image->Move(0, 0, kButtonDesignSize, kButtonDesignSize);
  return image;
}
}  // namespace

FrmToolRun::FrmToolRun() : ui::Window("frmToolRun") {
  DesignToolWindow(*this, ui::BorderStyle::FixedToolWindow);
  btnToolRun.push_back(FirstButton(*this, "btnToolRun"));
}

FrmToolNav::FrmToolNav() : ui::Window("frmToolNav") {
  DesignToolWindow(*this, ui::BorderStyle::SizableToolWindow);
  btnToolNav.push_back(FirstButton(*this, "btnToolNav"));
  txtURL.Move(0, kButtonDesignSize, 2655, kAddressBoxHeight);
  txtURL.SetTabIndex(0);
  cmdDefault.Move(-1000, 720, 495, kAddressBoxHeight);
  cmdDefault.isDefault = true;
}

FrmHelpTip::FrmHelpTip() : ui::Window("frmHelpTip") {
  borderStyle = ui::BorderStyle::FixedSingle;
  controlBox = false;
  minButton = false;
  maxButton = false;
  showInTaskbar = false;
  showWithoutActivating = true;
  lblHelpTip.autoSize = true;
  lblHelpTip.Move(0, 0, 0, 0);
}

}  // namespace pav::toolbars
