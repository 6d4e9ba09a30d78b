#include "app/presentation_io.h"

#include "app/live_reload.h"
#include "app/program.h"
#include "app/run_states.h"
#include "display/load_health.h"
#include "document/presentation_file.h"
#include "document/schedule.h"
#include "platform/log.h"
#include "settings/screen_saver.h"
#include "settings/settings_store.h"

namespace pav::app {

void LoadPresentation(Program& p) {
  document::LoadOptions options;
  options.snap = p.settings.Snap;
  options.screenSaveTimeOut = p.screenSaver.ScreenSaveTimeOut;
  options.defaultPresentationPath = settings::DefaultPresentationPath(p.Store());
  options.helpPages = p.help.HelpPages;
  // An open dialog shows the loaded presentation; it may be open in "WAITSAVER" too (after
  // Help > Content), and a dialog still showing the old one would save it over this file.
  options.afterLoad = [&p] {
    if (p.seams.refillConfig) p.seams.refillConfig();
  };
  document::LoadPresentation(p.Files(), p.presentation, options);
  // Pages another presentation listed are no longer waited for.
  display::ForgetUnlistedPages(p.health, p.presentation);
  display::ForgetUnlistedCopies(p.copies, p.presentation);
  FollowPresentationFile(p);
  SayScheduleProblems(p);
  if (document::HasLineFeedsAlone(p.Files(), p.presentation.FilePath)) {
    platform::Log(platform::LogLevel::Notice, "presentation line ends",
                  document::LineFeedsAloneNotice(p.presentation.FilePath));
  }
}

void SayScheduleProblems(Program& p) {
  // A schedule key that does not read sets no limit: the page shows, and the log says why.
  for (std::size_t i = 0; i < p.presentation.Pages.size(); ++i) {
    std::vector<document::ScheduleProblem> problems;
    document::ParseSchedule(p.presentation.Pages[i].Schedule, &problems);
    for (const document::ScheduleProblem& problem : problems) {
      const std::string detail = "page " + std::to_string(i + 1) + " " + problem.key + "=" +
                                 problem.value + ": " + problem.why +
                                 "; the page shows as if the key were not set";
      platform::Log(platform::LogLevel::Warning, "schedule ignored", detail);
      if (p.seams.log) p.seams.log("schedule ignored: " + detail);
    }
  }
}

bool SavePresentation(Program& p, const std::string& path) {
  // The local copy of a show from the web holds what the server sent, no more.
  if (p.webShow.active && path == p.webShow.paths.copy) return false;
  settings::RegisterAsScreenSaver(p.platform, {p.facts.ProgramPath, p.facts.WindowsDirectory},
                                  p.presentation.IsDefaultFile, p.screenSaver);
  if (p.seams.applySaverRegistration) p.seams.applySaverRegistration();
  settings::WriteMachineWideSettings(p.Store(), p.settings, p.reboot, p.facts.OsKind);
  document::SaveContent content;
  content.webSiteAddress = p.facts.WebSiteAddress;
  content.onMouseMove = settings::StoredNumber(p.settings.OnMouseMove);
  if (p.seams.toolSections) content.toolSections = p.seams.toolSections();
  // The file step clears Changed only when the file was written: a failed save must still
  // count as unsaved, or the next New or Open would drop the user's edits without asking.
  const bool saved = document::WritePresentationFile(p.Files(), p.presentation, path, content);
  // The watch must not take the program's own save for an edit.
  if (saved) FollowPresentationFile(p);
  if (p.seams.layoutToolBars) p.seams.layoutToolBars();
  if (p.seams.createHelpTip) p.seams.createHelpTip();
  ShowMouseCursor(p);
  return saved;
}

}  // namespace pav::app
