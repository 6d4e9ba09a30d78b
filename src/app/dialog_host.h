#pragma once
// The run engine's side of the configuration dialogs (config::DialogHost), and the dialog
// put behind the run engine's seams.

#include <optional>
#include <string>

#include "config/dialogs.h"

namespace pav::app {

struct Program;

class ProgramDialogHost final : public config::DialogHost {
 public:
  explicit ProgramDialogHost(Program& program) : p_(program) {}

  std::optional<std::string> VisibleSlotAddress() override;
  void ShowInVisibleSlot(const std::string& address) override;
  void ShowCursor() override;
  void ResetCursorReference() override;
  void StartMouseGrace() override;
  void DialogClosed() override;
  void Quit() override;
  void Help() override;
  void OpenWebSite() override;
  void SavePresentation(const std::string& path) override;
  void LoadPresentation() override;

 private:
  Program& p_;
};

// Fills the run engine's seams that belong to the dialog.
void InstallConfigSeams(Program& p);

}  // namespace pav::app
