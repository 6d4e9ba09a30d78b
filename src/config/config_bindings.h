#pragma once
// The configuration dialog's controls bound to the values they edit, and the rules by
// which a check box enables other controls, as tables. Filling the controls, keeping them
// into the model and enabling are each one generic pass over the tables; what no table
// row can say (the mouse-move options, the e-mail address, the default screen saver)
// stays in the dialog's own fill and keep.

#include <cstdint>
#include <string>
#include <vector>

#include "config/frm_config.h"
#include "config/number_box.h"
#include "document/presentation.h"
#include "platform/os_kind.h"
#include "settings/settings.h"

namespace pav::config {

// The parts of the program the dialog edits.
struct ConfigModel {
  document::Presentation& presentation;
  settings::Settings& settings;
  settings::ScreenSaverSettings& screenSaver;
  settings::RebootSettings& reboot;
};

struct CheckBinding {
  ui::CheckBox FrmConfig::*box;
  bool& (*value)(ConfigModel&);
};

struct TextBinding {
  ui::TextBox FrmConfig::*box;
  std::string& (*value)(ConfigModel&);
  bool trimmed;  // blanks at both ends are dropped when kept
};

struct NumberBinding {
  ui::TextBox FrmConfig::*box;
  ui::ScrollBar FrmConfig::*spin;
  NumberBoxRule rule;
  std::int32_t& (*value)(ConfigModel&);
  int unit;  // the value is the number shown times unit (seconds shown as minutes)
  // The spin is set before the box: the spin's change writes the box, so the box then
  // shows the stored number as it is, also outside the spin's range.
  bool spinFirst;
};

// A checked box enables the named controls; onWindowsNTOnly adds that condition.
struct EnablingRule {
  ui::CheckBox FrmConfig::*box;
  std::vector<std::string> controls;
  bool onWindowsNTOnly;
};

const std::vector<CheckBinding>& CheckBindings();
const std::vector<TextBinding>& TextBindings();
const std::vector<NumberBinding>& NumberBindings();
const std::vector<EnablingRule>& EnablingRules();

void FillBoundControls(ConfigModel model, FrmConfig& f);
void KeepBoundControls(ConfigModel model, FrmConfig& f);
// Enables every rule's controls by its check box (in table order: a controlled check box
// that controls others comes later).
void ApplyEnablingRules(FrmConfig& f, platform::OsKind osKind);

}  // namespace pav::config
