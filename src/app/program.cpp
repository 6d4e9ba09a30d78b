#include "app/program.h"

#include "app/run_states.h"
#include "help/help_files.h"
#include "snapshot/page_snapshot.h"

namespace pav::app {

namespace {

int CountVisible(const std::vector<toolbars::ToolButton>& buttons) {
  int n = 0;
  for (const auto& b : buttons) n += b.Visible ? 1 : 0;
  return n;
}

}  // namespace

Program::Program(platform::Platform& p) : platform(p) { InstallDefaultSeams(*this); }

void InstallDefaultSeams(Program& p) {
  Seams& s = p.seams;
  s = Seams{};
  // Until the tool bar windows exist, a build only brings the counters in line.
  s.buildToolBars = [&p] {
    p.toolbars.VisibleRunButtons = CountVisible(p.toolbars.RunButtons);
    p.toolbars.VisibleNavButtons = CountVisible(p.toolbars.NavButtons);
  };
  s.layoutToolBars = s.buildToolBars;
  s.extractHelp = [&p] { help::ExtractHelp(p.Files(), p.help, p.facts.TempDirectory); };
  s.removeHelp = [&p] {
    help::RemoveDefaultPresentationIfUnchanged(p.Files(), p.presentation, p.help);
    help::RemoveHelp(p.Files(), p.help, p.facts.TempDirectory);
  };
  s.takePageSnapshot = [&p] {
    snapshot::SnapshotRequest request{p.settings.Snap, p.settings.SnapPath, p.presentation.FilePath,
                                      static_cast<std::int32_t>(p.presentation.Pages.size())};
    if (snapshot::TakePageSnapshot(p.Files(), request, p.snapshot)) RequestRunState(p.run, RunState::FINPROG);
  };
  s.showModalChild = [&p](ui::Window& dialog) { p.platform.windows->RunModal(dialog); };
}

}  // namespace pav::app
