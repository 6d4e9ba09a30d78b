#include "app/live_reload.h"

#include "app/presentation_io.h"
#include "app/program.h"
#include "app/run_states.h"
#include "app/web_show.h"
#include "config/config_dialog.h"
#include "display/load_health.h"
#include "display/page_cycling.h"
#include "document/presentation_file.h"
#include "platform/log.h"
#include "settings/settings_store.h"

namespace pav::app {

namespace {

bool DialogHasEdits(const Program& p) {
  return config::ConfigDialogLoaded(p.config) && p.presentation.Changed;
}

std::optional<platform::FileStamp> StampOf(Program& p, const std::string& path) {
  if (path.empty() || p.platform.files == nullptr) return std::nullopt;
  return p.platform.files->Stamp(path);
}

void Watch(Program& p, const std::string& path) {
  if (p.liveReload.watched == path) return;
  p.liveReload.watched = path;
  if (p.platform.fileWatch) p.platform.fileWatch->Watch(path);
}

}  // namespace

void SayAboutShow(Program& p, bool warning, const std::string& event, const std::string& detail) {
  // The run's own account goes where the program sends it (the journal on the desktop).
  if (p.seams.log) {
    p.seams.log(event + ": " + detail);
  } else {
    platform::Log(warning ? platform::LogLevel::Warning : platform::LogLevel::Notice, event,
                  detail);
  }
}

void FollowPresentationFile(Program& p) {
  LiveReload& live = p.liveReload;
  live.heldForDialog = false;
  live.missingSaid = false;
  // The program that follows a file now owns the watch's notices.
  if (p.platform.fileWatch) p.platform.fileWatch->onChange = [&p] { PresentationFileNoticed(p); };
  const bool local = p.presentation.SourceAddress.empty();
  Watch(p, local ? p.presentation.FilePath : std::string());
  live.known = StampOf(p, p.presentation.FilePath);
}

void StopFollowingShow(Program& p) {
  Watch(p, std::string());
  if (p.platform.fileWatch) p.platform.fileWatch->onChange = nullptr;
  EndWebShow(p);
}

ShowRead ReadShowFile(Program& p, const std::string& path) {
  ShowRead read;
  const std::optional<Bytes> bytes = p.platform.files->ReadFile(path);
  if (!bytes) {
    read.why = "it cannot be read";
    return read;
  }
  if (document::IsBlankPresentationFile(p.Files(), path) || bytes->empty()) {
    read.why = "it is empty";
    return read;
  }
  document::Presentation show;
  show.FilePath = path;
  document::LoadOptions options;
  options.snap = p.settings.Snap;
  options.screenSaveTimeOut = p.screenSaver.ScreenSaveTimeOut;
  options.defaultPresentationPath = settings::DefaultPresentationPath(p.Store());
  options.helpPages = p.help.HelpPages;
  options.fillBlankFile = false;
  document::LoadPresentation(p.Files(), show, options);
  if (show.Pages.empty()) {
    read.why = document::HasLineFeedsAlone(p.Files(), path)
                   ? "it has lines ended by line feeds alone, so no page is read"
                   : "it has no pages";
    return read;
  }
  read.show = std::move(show);
  return read;
}

bool SwitchToShow(Program& p, document::Presentation show, const std::string& origin) {
  if (DialogHasEdits(p)) {
    if (!p.liveReload.heldForDialog) {
      SayAboutShow(p, false, "show changed",
                   origin +
                       " changed, but the configuration dialog has unsaved edits: they "
                       "are kept, and the file is read again once the dialog has none");
    }
    p.liveReload.heldForDialog = true;
    return false;
  }
  p.liveReload.heldForDialog = false;
  // Where the show comes from stays; the loader set CurrentPage from the new FirstPage.
  show.SourceAddress = p.presentation.SourceAddress;
  show.FilePath = p.presentation.FilePath;
  show.IsDefaultFile = p.presentation.IsDefaultFile;
  const std::size_t pages = show.Pages.size();
  p.presentation = std::move(show);
  display::ForgetUnlistedPages(p.health, p.presentation);
  if (config::ConfigDialogLoaded(p.config) && p.seams.refillConfig) p.seams.refillConfig();
  // The page on show keeps its time; the hidden slot takes the new show's first page, so
  // the switch at the end of that time shows it loaded.
  // A run that waited on a page without a time of its own (the home page of a show that
  // had no pages, as a web show has before its first fetch) plays the new show too.
  const bool waiting = p.run.State == RunState::WAITSAVER && !p.run.NavigationMode;
  if (p.run.State == RunState::WAITTIME || waiting) PreloadNextSlot(p);
  if (waiting) RequestRunState(p.run, RunState::WAITTIME);
  SayAboutShow(p, false, "show changed",
               origin + " read again: " + std::to_string(pages) +
                   (pages == 1 ? " page" : " pages") + "; the next page comes from it");
  SayScheduleProblems(p);
  return true;
}

void PresentationFileNoticed(Program& p) {
  if (p.Ended) return;
  LiveReload& live = p.liveReload;
  const std::string& path = p.presentation.FilePath;
  // A web show's copy changes only by the program's own hand, which switches to it; a
  // change held for the dialog is read again all the same.
  if ((!p.presentation.SourceAddress.empty() && !live.heldForDialog) || path.empty()) return;
  const std::optional<platform::FileStamp> stamp = StampOf(p, path);
  // The program's own save, a second notice of one change, or a folder neighbour's.
  if (stamp == live.known && !live.heldForDialog) return;
  if (!stamp) {
    // An editor between its write and its rename; said once if it stays away.
    if (!live.missingSaid)
      SayAboutShow(p, true, "show file missing", path + " is gone; the running show stays");
    live.missingSaid = true;
    live.known = stamp;
    return;
  }
  live.missingSaid = false;
  live.known = stamp;
  ShowRead read = ReadShowFile(p, path);
  if (!read.show) {
    live.heldForDialog = false;
    SayAboutShow(p, true, "show file refused",
                 path + " no longer holds a show (" + read.why + "); the running show stays");
    return;
  }
  SwitchToShow(p, std::move(*read.show),
               p.presentation.SourceAddress.empty() ? path : p.presentation.SourceAddress);
}

void LiveReloadTick(Program& p) {
  const bool local = p.presentation.SourceAddress.empty();
  if (local && p.webShow.active) EndWebShow(p);
  // New, Open and Save As name another file: the watch moves with them. (Compared in place:
  // this runs at every tick.)
  const bool moved =
      local ? p.liveReload.watched != p.presentation.FilePath : !p.liveReload.watched.empty();
  if (moved) FollowPresentationFile(p);
  if (p.liveReload.heldForDialog && !DialogHasEdits(p)) PresentationFileNoticed(p);
}

}  // namespace pav::app
