#pragma once
// The configuration dialog: its state while it is loaded, and the operations that fill
// it, keep its values, switch its tabs, order its windows and close it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/config_tabs.h"
#include "config/dialogs.h"
#include "document/presentation.h"
#include "toolbars/tool_buttons.h"

namespace pav::config {

struct FrmConfig;
struct FrmProps;

// What the properties dialog edits.
enum class PropsMode : std::int16_t {
  None = 0,
  Page = 1,
  Include = 2,
  Exclude = 3,
  RunButton = 4,
  NavButton = 5,
  AddressBox = 6,
};

// The dialog state, alive while the dialog is loaded. The working copies number their
// entries from 1 as the presentation's lists do (entry N at index N - 1).
struct ConfigState {
  std::int16_t ConfigTab = kTabGeneral;
  bool ConfigFilled = false;
  std::vector<document::PageItem> WorkPages;
  std::vector<document::AddressItem> WorkIncludes;
  std::vector<document::AddressItem> WorkExcludes;
  std::vector<toolbars::ToolButton> WorkRunButtons;
  std::vector<toolbars::ToolButton> WorkNavButtons;
  bool WorkShowAddressBox = true;
  std::int16_t PageIndex = 0;
  std::int16_t IncludeIndex = 0;
  std::int16_t ExcludeIndex = 0;
  std::int16_t RunButtonIndex = -1;
  std::int16_t NavButtonIndex = -1;
  PropsMode Mode = PropsMode::None;  // the dialog's PropsMode
};

struct ConfigDialog {
  ConfigDialog();
  ~ConfigDialog();                       // where the forms are complete
  std::unique_ptr<FrmConfig> frmConfig;  // null while the dialog is not loaded
  std::unique_ptr<FrmProps> frmProps;    // only while the properties dialog is shown
  ConfigState state;
};

bool ConfigDialogLoaded(const ConfigDialog& dialog);

// The run state "CONFIG": loads the dialog unless it is loaded, shows it modeless and
// raises it with the tool bars above every other window.
void OpenConfigDialog(DialogParts& parts);
// Runs on every activation of the dialog; fills it only while ConfigFilled is false.
void FillConfigDialog(DialogParts& parts);
// Copies the controls and working copies into the presentation, the tool bar lists and
// the settings. Writes nothing to disk but "DefaultFile".
void P_ConfigKeep(DialogParts& parts);
void SwitchConfigTab(ConfigDialog& dialog, int index);
void RaiseConfigWindows(DialogParts& parts);
void LowerConfigDialog(DialogParts& parts);
void MarkChanged(DialogParts& parts);
void SelectAllOnFocus(ui::TextBox& box);
bool IsValidEMail(const std::string& text);
void UpdateToolRunNote(FrmConfig& form);
// New presentation values, then the dialog refilled (File menu New).
void ResetPresentation(DialogParts& parts);
// Refills an open dialog after another presentation was loaded into the model.
void RefillConfigDialog(DialogParts& parts);

// Closes frmConfig or frmProps when loaded; false for a form of another owner.
bool CloseConfigWindow(DialogParts& parts, const std::string& formName);

// Handlers of the buttons that end the dialog.
void cmdOK_Click(DialogParts& parts);
void cmdCancel_Click(DialogParts& parts);

}  // namespace pav::config
