#include "app/presentation_io.h"

#include "app/program.h"
#include "app/run_states.h"
#include "document/presentation_file.h"
#include "settings/settings_store.h"

namespace pav::app {

void LoadPresentation(Program& p) {
  document::LoadOptions options;
  options.snap = p.settings.Snap;
  options.screenSaveTimeOut = p.screenSaver.ScreenSaveTimeOut;
  options.defaultPresentationPath = settings::DefaultPresentationPath(p.Store());
  options.helpPages = p.help.HelpPages;
  options.afterLoad = [&p] {
    const bool dialogOpen = p.run.State == RunState::WAITCONFIG || p.run.State == RunState::CONFIG;
    if (dialogOpen && p.seams.refillConfig) p.seams.refillConfig();
  };
  document::LoadPresentation(p.Files(), p.presentation, options);
}

void SavePresentation(Program& p, const std::string& path) {
  document::SaveContent content;
  content.webSiteAddress = p.facts.WebSiteAddress;
  content.onMouseMove = p.settings.OnMouseMove;
  if (p.seams.toolSections) content.toolSections = p.seams.toolSections();
  document::WritePresentationFile(p.Files(), p.presentation, path, content);
  if (p.seams.layoutToolBars) p.seams.layoutToolBars();
  if (p.seams.createHelpTip) p.seams.createHelpTip();
  ShowMouseCursor(p);
  p.presentation.Changed = false;
}

}  // namespace pav::app
