#pragma once
// The tool bar windows and the help tip window as control models, with their design
// geometry (twips), and the hidden store of the built-in button faces.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace pav::toolbars {

constexpr int kButtonDesignSize = 360;  // a built-in face at 15 twips per pixel
constexpr int kAddressBoxHeight = 375;
constexpr int kBarDesignWidth = 4680;
constexpr int kRunBarDesignHeight = 360;  // client area
constexpr int kNavBarDesignHeight = 735;

// The screen-saver tool bar: a fixed tool window with one row of image buttons.
struct FrmToolRun : ui::Window {
  FrmToolRun();
  // Element 0 exists in the design; the full build creates the others in index order.
  std::vector<std::unique_ptr<ui::Image>> btnToolRun;
};

// The navigation tool bar: a sizable tool window with its buttons, the address box and a
// hidden default button that Enter presses.
struct FrmToolNav : ui::Window {
  FrmToolNav();
  std::vector<std::unique_ptr<ui::Image>> btnToolNav;
  ui::TextBox txtURL{*this, "txtURL"};
  ui::Button cmdDefault{*this, "cmdDefault"};
};

// The help tip: a small borderless window in the tooltip colours that never takes the
// focus, with one label sized to its text.
struct FrmHelpTip : ui::Window {
  FrmHelpTip();
  ui::Label lblHelpTip{*this, "lblHelpTip"};
};

// What frmRes holds: the built-in faces, by bar and index; none where a face could not be
// decoded.
struct ButtonFaces {
  bool loaded = false;
  std::vector<std::optional<platform::Picture>> run;
  std::vector<std::optional<platform::Picture>> nav;
};

struct ToolBarWindows {
  std::unique_ptr<FrmToolRun> frmToolRun;
  std::unique_ptr<FrmToolNav> frmToolNav;
  std::unique_ptr<FrmHelpTip> frmHelpTip;
  ButtonFaces frmRes;
  std::string CurrentTip;  // blank + trimmed help tip + blank; empty when none is shown
};

}  // namespace pav::toolbars
