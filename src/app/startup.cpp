#include "app/startup.h"

#include <algorithm>
#include <cmath>

#include "app/command_line.h"
#include "app/navigation_mode.h"
#include "app/presentation_io.h"
#include "app/program.h"
#include "app/quit.h"
#include "app/run_states.h"
#include "app/web_show.h"
#include "display/load_health.h"
#include "display/navigation_filter.h"
#include "display/page_cycling.h"
#include "document/conversions.h"
#include "document/fields.h"
#include "document/presentation_file.h"
#include "document/web_show.h"
#include "platform/log.h"
#include "settings/registry.h"
#include "settings/settings_store.h"

namespace pav::app {

namespace {

constexpr int kMainDesignWidth = 4680;   // twips
constexpr int kMainDesignHeight = 3195;  // twips
constexpr int kBrowserDesignSize = 495;
constexpr int kBrowserDesignLeft = -1000;

bool IsFileArgument(const std::string& argumentText) {
  const std::string code = SwitchOf(argumentText);
  static const char* const kSwitches[] = {"", "/S", "/P", "/C", "/A", "-C"};
  for (const char* s : kSwitches)
    if (code == s) return false;
  return document::ToUpper(document::TrimSpaces(argumentText)) != "CONFIG";
}

// Switches with which start-up writes a missing default presentation (not the word CONFIG).
bool CreatesDefaultPresentation(const std::string& argumentText) {
  const std::string code = SwitchOf(argumentText);
  return code.empty() || code == "/S" || code == "/P" || code == "/C" || code == "/A" ||
         code == "-C";
}

std::string FolderWithSeparator(const std::string& folder) {
  return folder.empty() ? std::string() : document::AddTrailingBackslash(folder);
}

std::int16_t ReadScreenSaveUsePassword(Program& p) {
  const std::string text =
      settings::RegistryGetValue(p.platform, platform::RegRoot::CurrentUser,
                                 "Control Panel\\Desktop", "ScreenSaveUsePassword");
  const double n = document::RoundHalfEven(document::LeadingNumber(text));
  return static_cast<std::int16_t>(std::clamp(n, -32768.0, 32767.0));
}

void CreateBrowsers(Program& p) {
  // Fails closed: a page still loading while the program ends must not reach past the lists.
  p.platform.browsers->refusesRequest = [&p](const std::string& address, bool subresource) {
    return p.Ended || p.Ending ||
           display::RequestRefused(p.presentation, p.help, p.copies, address, subresource);
  };
  p.copies.folder = display::MakeCopiesFolder(p.platform);
  for (int i = 0; i < display::kSlotCount; ++i) {
    auto control = p.platform.browsers->Create(p.frmMain.window, i);
    if (!control) continue;
    control->Move(kBrowserDesignLeft, i * 720, kBrowserDesignSize, kBrowserDesignSize);
    control->onBeforeNavigate = [&p, i](platform::Dispatch d, const std::string& address,
                                        bool& cancel) {
      if (!p.Ended) NavigationFilter(p, i, d, address, cancel);
    };
    control->onDocumentComplete = [&p](platform::Dispatch d, const std::string&) {
      if (!p.Ended)
        display::DocumentCompleteHandler(p.slots, p.frmMain.WebBrowser, d, p.platform.clock->Now());
    };
    control->onLoadCommitted = [&p, i] {
      if (!p.Ended) display::LoadCommittedHandler(p.slots, i);
    };
    control->onLoadEnded = [&p, i](const platform::LoadOutcome& outcome) {
      if (p.Ended) return;
      display::Stage stage = p.Stage();
      display::LoadEndedHandler(stage, i, outcome, p.run.NavigationMode);
    };
    control->onCopySaved = [&p, i](bool saved) {
      if (p.Ended) return;
      display::Stage stage = p.Stage();
      display::CopySavedHandler(stage, i, saved);
    };
    // A control that lost its page asks for the slot's page again.
    control->onPageLost = [&p, i] {
      platform::BrowserControl* c = p.frmMain.WebBrowser[i].get();
      if (p.Ended || !c || p.slots.SlotAddress[i].empty()) return;
      ++p.health.counters.lostRenderers;
      // A page whose script hung its renderer waits for its retry like any failed page.
      if (p.slots.SlotProgressState[i] == display::SlotProgress::Failed &&
          p.slots.SlotOutcome[i].failure == platform::LoadFailure::Unresponsive)
        return;
      platform::Log(platform::LogLevel::Warning, "renderer lost",
                    "slot " + std::to_string(i) + "; reloading " + p.slots.SlotAddress[i]);
      if (p.seams.log) p.seams.log("renderer lost; reloading " + p.slots.SlotAddress[i]);
      display::Stage stage = p.Stage();
      display::RequestSlotAgain(stage, i);
    };
    control->onPageHung = [&p](const std::string& address) {
      if (p.Ended) return;
      display::Stage stage = p.Stage();
      display::LeftPageHungHandler(stage, address, p.run.NavigationMode);
    };
    p.frmMain.WebBrowser[i] = std::move(control);
  }
}

void WireMainWindow(Program& p) {
  ui::Window& w = p.frmMain.window;
  w.keyPreview = true;
  // Before the first page and wherever no page is drawn, the show is black.
  w.backColor = 0x000000;
  // A hosted run draws inside the daemon's window without a frame of its own and takes no
  // keys: the daemon has them.
  w.borderStyle = p.facts.Hosted ? ui::BorderStyle::None : ui::BorderStyle::Sizable;
  if (!p.facts.Hosted) w.onKeyDown = [&p](int key, int shift) { KeyCommand(p, key, shift); };
  w.onQueryUnload = [&p](bool& cancel, ui::CloseMode) { cancel = MainCloseRequest(p); };
  w.onUnload = [&p] { EndProgram(p); };
  w.onResize = [&p] {
    if (p.run.DisplayStarted)
      display::LayoutBrowsers(p.frmMain.WebBrowser, p.frmMain.window, p.facts.TwipsPerPixelX,
                              p.facts.TwipsPerPixelY);
  };
}

// The load step of frmMain.
void MainFormLoad(Program& p) {
  // A daemon that hosts the run does its own locking.
  p.facts.ScreenSaveUsePassword = p.facts.Hosted ? 0 : ReadScreenSaveUsePassword(p);
  if (p.facts.OsKind != platform::OsKind::WindowsNT && p.facts.ScreenSaveUsePassword != 0)
    p.platform.screenSaver->SetScreenSaverRunning(true);
  if (p.facts.OsKind == platform::OsKind::WindowsNT) p.platform.system->SetNormalPriority();
  InitialiseRun(p);
  display::PrepareBrowsers(
      p.frmMain.WebBrowser, p.platform,
      StartsWithIntro(p) ? display::PageAddress(p.presentation, p.help, 0).address : "");
  RequestFirstPage(p);
}

void ShowMainForm(Program& p) {
  ui::Window& w = p.frmMain.window;
  // The window maps as the first tick leaves it, without its frame, in the window state of
  // the settings and with the views at its size: a window of the designed size that then
  // grows to the screen would show frames of neither, and the intro page, loading since the
  // form loaded, would be drawn at the small size first.
  if (!p.facts.Hosted) {
    RemoveMainWindowFrame(p);
    w.SetWindowState(p.settings.WindowState);
    display::LayoutBrowsers(p.frmMain.WebBrowser, w, p.facts.TwipsPerPixelX,
                            p.facts.TwipsPerPixelY);
  }
  w.SetVisible(true);
  p.platform.windows->BringToFront(w);
  p.platform.windows->Activate(w);
}

}  // namespace

std::string_view StartModeName(StartMode mode) {
  switch (mode) {
    case StartMode::Preview:
      return "preview";
    case StartMode::ChangePassword:
      return "password change";
    case StartMode::ScreenSaver:
      return "screen saver";
    case StartMode::Configuration:
      return "configuration";
    case StartMode::FullRun:
      return "full run";
    case StartMode::PresentationFile:
      return "presentation file";
  }
  return "unknown";
}

void ComputeEnvironmentFacts(Program& p) {
  platform::SystemInfo& system = *p.platform.system;
  StartupFacts& f = p.facts;
  f.WindowsDirectory = FolderWithSeparator(system.WindowsDirectory());
  f.TempDirectory = FolderWithSeparator(system.TempPath());
  const platform::SystemMetrics m = p.platform.windows->Metrics();
  f.TwipsPerPixelX = m.twipsPerPixelX;
  f.TwipsPerPixelY = m.twipsPerPixelY;
  f.OsKind = GetOsKind(p.platform);
  f.ProgramPath = ScreenSaverFilePath(system, f.OsKind);
}

std::string SwitchOf(const std::string& argumentText) {
  return document::ToUpper(document::TrimSpaces(argumentText)).substr(0, 2);
}

StartMode ClassifyArgument(const std::string& argumentText) {
  const std::string code = SwitchOf(argumentText);
  if (code == "/P") return StartMode::Preview;
  if (code == "/A") return StartMode::ChangePassword;
  if (code == "/S") return StartMode::ScreenSaver;
  if (IsConfigRequest(argumentText)) return StartMode::Configuration;
  if (code.empty()) return StartMode::FullRun;
  return StartMode::PresentationFile;
}

bool IsConfigRequest(const std::string& argumentText) {
  const std::string code = SwitchOf(argumentText);
  return code == "/C" || code == "-C" ||
         document::ToUpper(document::TrimSpaces(argumentText)) == "CONFIG";
}

std::int64_t ParentWindowOf(const std::string& argumentText) {
  const std::string field = document::NthField(argumentText, 2, " ");
  if (field.empty()) return 0;
  // X window ids are often written in hex, as xwininfo prints them.
  if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X'))
    return ParseWindowId(field).value_or(0);
  return document::ParseInt32(field, 0);
}

std::string PresentationArgument(Program& p) {
  platform::SystemInfo& system = *p.platform.system;
  p.facts.ProgramFileName = document::ToUpper(system.ProgramFileName());
  // A POSIX folder keeps its letter case: upper-casing it would name another folder.
  std::string current = p.platform.files->CurrentDirectory();
  if (current.empty() || current[0] != '/') current = document::ToUpper(current);
  p.facts.StartDirectory = document::AddTrailingBackslash(current);

  const std::string& text = p.facts.ArgumentText;
  if (!IsFileArgument(text)) return settings::DefaultPresentationPath(p.Store());
  const std::string quoted = !text.empty() && text[0] == '"' ? text : "\"" + text + "\"";
  std::string path = document::NthQuotedField(quoted, 1, " ", "\"");
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
    path = path.substr(1, path.size() - 2);
  return path;
}

std::string ScreenSaverFilePath(platform::SystemInfo& system, platform::OsKind osKind) {
  // A Linux program file has no screen-saver extension: the executable itself is registered.
  if (osKind == platform::OsKind::Other) return system.ProgramFilePath();
  return document::AddTrailingBackslash(system.ProgramFolder()) + system.ProgramFileName() + ".SCR";
}

bool FindPreviousInstance(Program& p, const std::string& caption) {
  return p.platform.windows->RaiseOtherInstance(caption);
}

platform::OsKind GetOsKind(platform::Platform& platform) {
  const platform::OsVersion v = platform.system->Version();
  if (v.major < 4) return platform::OsKind::Older;
  if (v.platformId == 1) return platform::OsKind::Windows95;
  if (v.platformId == 2) return platform::OsKind::WindowsNT;
  return platform::OsKind::Other;
}

void StartProgram(Program& p, const std::string& argumentText) {
  p.facts.ArgumentText = argumentText;
  p.facts.ParentWindow = ParentWindowOf(argumentText);
  const StartMode mode = ClassifyArgument(argumentText);
  platform::Log(platform::LogLevel::Info, "start",
                std::string(StartModeName(mode)) +
                    (argumentText.empty() ? std::string() : " " + argumentText));
  if (mode == StartMode::Preview) {
    if (p.seams.startPreview) p.seams.startPreview(p.facts.ParentWindow);
    return;
  }
  if (mode == StartMode::ChangePassword) {
    p.platform.screenSaver->ChangePassword(p.facts.ParentWindow);
    p.Ended = true;
    return;
  }
  if (FindPreviousInstance(p, kMainCaption)) {
    platform::Log(platform::LogLevel::Notice, "raised the running copy",
                  "another pavorel plays on this display; this one ends");
    p.Ended = true;
    return;
  }
  p.shares.entries.clear();
  ComputeEnvironmentFacts(p);
  LoadMainForm(p);
  if (p.seams.createHelpTip) p.seams.createHelpTip();
  p.frmMain.window.SetCaption(kMainCaption);
  RequestRunState(p.run, RunState::INIT);
  ShowMainForm(p);
}

void LoadMainForm(Program& p) {
  FrmMain& form = p.frmMain;
  WireMainWindow(p);
  p.platform.windows->Attach(form.window);
  form.window.Move(0, 0, kMainDesignWidth, kMainDesignHeight);
  CreateBrowsers(p);
  form.window.loaded = true;
  form.MainTimer = p.platform.timers->StartRestingTimer(
      kMainTimerMs, [&p](int beats) { return MainTimerTick(p, beats); });
  form.timerRunning = true;
  MainFormLoad(p);
}

void InitialiseRun(Program& p) {
  p.presentation.FilePath = PresentationArgument(p);
  // A web address (the argument or the default presentation setting) plays from its
  // local copy, which only the program writes.
  const bool fromWeb = document::IsWebAddress(p.presentation.FilePath);
  if (fromWeb) BeginWebShow(p, p.presentation.FilePath);
  help::BuildHelpTables(p.help, p.facts.TempDirectory);
  if (!fromWeb && CreatesDefaultPresentation(p.facts.ArgumentText) &&
      !document::FileExists(p.Files(), p.presentation.FilePath))
    document::WriteDefaultPresentation(p.Files(), p.presentation.FilePath, p.help.HelpPages);
  if (p.seams.extractHelp) p.seams.extractHelp();
  p.slots = display::SlotTable{};
  const settings::SettingsEnvironment env{p.facts.ArgumentText, p.facts.ProgramPath,
                                          p.facts.OsKind};
  settings::LoadSettings(p.Store(), env, p.settings, p.screenSaver, p.reboot, [&p] {
    if (p.seams.buildToolBars) p.seams.buildToolBars();
  });
  LoadPresentation(p);
  if (fromWeb) StartWebShowPolling(p);
  RequestRunState(p.run, RunState::INIT);
}

}  // namespace pav::app
