#include "app/program.h"

#include <iostream>

#include "app/run_states.h"
#include "app/toolbar_seams.h"
#include "config/config_dialog.h"
#include "help/help_files.h"
#include "settings/settings_store.h"
#include "snapshot/page_snapshot.h"

namespace pav::app {

Program::Program(platform::Platform& p) : platform(p) {
  InstallDefaultSeams(*this);
}

void InstallDefaultSeams(Program& p) {
  Seams& s = p.seams;
  s = Seams{};
  s.extractHelp = [&p] { help::ExtractHelp(p.Files(), p.help, p.facts.TempDirectory); };
  s.removeHelp = [&p] {
    // The default presentation is removed only as a local file, never a web show's copy.
    if (p.presentation.SourceAddress.empty())
      help::RemoveDefaultPresentationIfUnchanged(p.Files(), p.presentation, p.help,
                                                 settings::BuiltInPresentationPath(p.Store()));
    help::RemoveHelp(p.Files(), p.help, p.facts.TempDirectory);
  };
  s.takePageSnapshot = [&p] {
    snapshot::SnapshotRequest request{p.settings.Snap, p.settings.SnapPath, p.presentation.FilePath,
                                      static_cast<std::int32_t>(p.presentation.Pages.size())};
    if (snapshot::TakePageSnapshot(p.Files(), request, p.snapshot))
      RequestRunState(p.run, RunState::FINPROG);
  };
  s.startPreview = [&p](std::int64_t parent) {
    preview::StartPreview(p.platform, p.frmPreview, parent);
  };
  s.log = [](const std::string& line) { std::clog << "pavorel: " << line << std::endl; };
  s.showModalChild = [&p](ui::Window& dialog) { p.platform.windows->RunModal(dialog); };
  InstallToolBarSeams(p);
  InstallConfigSeams(p);
}

}  // namespace pav::app
