#include "app/run_states.h"

#include <algorithm>
#include <optional>

#include "app/host_mode.h"
#include "app/live_reload.h"
#include "app/navigation_mode.h"
#include "app/program.h"
#include "app/quit.h"
#include "app/reboot_check.h"
#include "app/service_notice.h"
#include "app/startup.h"
#include "display/load_health.h"
#include "display/memory_ceiling.h"
#include "display/page_cycling.h"
#include "document/schedule.h"
#include "platform/log.h"
#include "settings/reboot.h"

namespace pav::app {

namespace {

constexpr int kShowCursorTarget = 6;   // display count reached by ShowMouseCursor
constexpr int kHideCursorTarget = -5;  // HideMouseCursor goes below this

LocalTime Now(Program& p) {
  return p.platform.clock->Now();
}

bool MoreThanSecondsAfter(LocalTime now, LocalTime then, LocalTime seconds) {
  return now - then > seconds;
}

void CallHook(const std::function<void()>& hook) {
  if (hook) hook();
}

bool ConfigRequested(Program& p) {
  RunControl& run = p.run;
  if (run.ConfigCheckedFor != p.facts.ArgumentText) {
    run.ConfigCheckedFor = p.facts.ArgumentText;
    run.ConfigRequested = IsConfigRequest(run.ConfigCheckedFor);
  }
  return run.ConfigRequested;
}

void MouseWatch(Program& p) {
  RunControl& run = p.run;
  run.CursorPosition = p.platform.cursor->GetCursorPos();
  if (run.CursorPosition == run.CursorReference) return;
  const LocalTime now = Now(p);
  run.LastActivityAt = now;
  const bool graceOver = MoreThanSecondsAfter(now, run.ConfigClosedAt, kMouseGraceSeconds);
  if (p.settings.OnMouseMove == settings::MouseMoveAction::NavigationMode && !run.NavigationMode &&
      graceOver) {
    NavigationCommand(p);
  } else if (p.settings.OnMouseMove == settings::MouseMoveAction::Quit && graceOver) {
    RequestRunState(run, RunState::FINPROG);
  }
}

// A clock set back (a daylight-saving change, a time server's correction) leaves these
// stamps in the future, where they would hold a page, the idle pause or the mouse grace
// until the clock caught up: each interval starts again from the change instead. A reboot
// time more than a day ahead is taken as the next one again, so no daily reboot is skipped.
void FollowClockSetBack(Program& p, LocalTime now) {
  for (LocalTime& shownAt : p.slots.SlotShownAt) shownAt = std::min(shownAt, now);
  p.run.LastActivityAt = std::min(p.run.LastActivityAt, now);
  p.run.ConfigClosedAt = std::min(p.run.ConfigClosedAt, now);
  p.health.counters.lastSwitchAt = std::min(p.health.counters.lastSwitchAt, now);
  if (p.reboot.NextRebootAt - now > kSecondsPerDay) settings::ComputeNextReboot(p.reboot, now);
}

display::MemoryCeilings MemoryCeilingsOf(Program& p) {
  const std::int64_t machine = p.platform.system ? p.platform.system->MachineMemoryBytes() : 0;
  return display::CeilingsOf(p.settings.RendererMemoryMB, p.settings.ProgramMemoryMB, machine);
}

void StepInit(Program& p) {
  RemoveMainWindowFrame(p);
  RequestRunState(p.run, RunState::NAVIGATE);
  if (p.run.DisplayStarted) return;
  // A hosted run keeps the size of the window it plays in.
  if (!p.facts.Hosted) p.frmMain.window.SetWindowState(p.settings.WindowState);
  display::LayoutBrowsers(p.frmMain.WebBrowser, p.frmMain.window, p.facts.TwipsPerPixelX,
                          p.facts.TwipsPerPixelY);
  display::ApplyRendererCeiling(p.frmMain.WebBrowser, MemoryCeilingsOf(p).rendererBytes);
  // The first slot shown holds the intro page, or, without it, the show's first page, and
  // the page after it is the next one preloaded.
  const bool intro = StartsWithIntro(p);
  const display::PageRef first =
      display::PageAddress(p.presentation, p.help, intro ? 0 : p.presentation.CurrentPage);
  display::SlotTable& s = p.slots;
  const int next = s.NextSlot;
  // The show's first page was asked for at start-up (RequestFirstPage) and goes on loading;
  // asked for again, it would start over.
  const bool asked = !intro && s.SlotAddress[next] == first.address &&
                     s.SlotLoadState[next] != display::SlotLoad::Left &&
                     s.SlotProgressState[next] != display::SlotProgress::Failed;
  if (asked) {
    s.SlotTime[next] = first.time;
  } else if (intro) {
    display::LoadSlot(s, p.frmMain.WebBrowser, p.platform, next, first.address, first.time);
  } else {
    display::Stage stage = p.Stage();
    display::LoadShowPage(stage, next, first);
  }
  if (!intro) StepPage(p.presentation, p.run, +1);
  p.run.HoldFirstPreload = !intro;
  p.run.DisplayStarted = true;
  ResetCursorReference(p);
}

// While no page of the show is in its time the next slot gets the black screen-off page;
// it is looked at again at each tick, and at the latest after this long.
constexpr std::int32_t kScreenOffSeconds = 60;

bool HoldsScreenOff(const Program& p, int slot) {
  return !p.help.ScreenOffPage.empty() && p.slots.SlotAddress[slot] == p.help.ScreenOffPage;
}

// The next slot was given page CurrentPage, whose showing time is over since.
bool NextPageOutOfTime(const Program& p, LocalTime now) {
  const std::int32_t page = p.presentation.CurrentPage;
  if (HoldsScreenOff(p, p.slots.NextSlot) || page < 1 || page > display::PageCount(p.presentation))
    return false;
  return !document::InSchedule(p.presentation.Pages[static_cast<std::size_t>(page - 1)].Schedule,
                               now);
}

// Says when the screen goes off and on, and puts the monitors to sleep while it is off
// when the show asks for that.
void FollowScreenOff(Program& p) {
  const bool off = HoldsScreenOff(p, p.slots.VisibleSlot);
  if (off == p.run.ScreenOff) return;
  p.run.ScreenOff = off;
  const std::string event = off ? "screen off" : "screen on";
  const std::string detail = off ? "no page of the show is in its time" : "a page is in its time";
  platform::Log(platform::LogLevel::Info, event, detail);
  if (p.seams.log) p.seams.log(event + ": " + detail);
  platform::ScreenSaverServices* power = p.platform.screenSaver;
  if (off && p.presentation.ScreenOff == document::ScreenOffMode::PowerOff && power) {
    p.run.MonitorsAsleep = power->SetMonitorPower(false);
    if (!p.run.MonitorsAsleep) {
      platform::Log(platform::LogLevel::Warning, "screen off",
                    "the display cannot put its monitors to sleep; the screen stays black");
    }
  } else if (!off && p.run.MonitorsAsleep && power) {
    power->SetMonitorPower(true);
    p.run.MonitorsAsleep = false;
  }
}

// What the slot that becomes the next one receives: page CurrentPage, or the first page
// after it that is not waiting for its retry. When every page waits, nothing is preloaded
// and the page on show stays. Past the end of a run that does not loop, the last page is on
// show and the page before it is preloaded, so that Previous shows it at once; the run then
// waits for the last page's time alone.
void Preload(Program& p) {
  p.health.preloadIdle = false;
  p.health.preloadNone = false;
  const std::int32_t current = p.presentation.CurrentPage;
  const std::int32_t count = display::PageCount(p.presentation);
  const int next = p.slots.NextSlot;
  if (current <= count) {
    std::int32_t page = current;
    if (current >= 1 && document::NoPageInSchedule(p.presentation, Now(p))) {
      display::LoadSlot(p.slots, p.frmMain.WebBrowser, p.platform, next, p.help.ScreenOffPage,
                        kScreenOffSeconds);
      return;
    }
    if (current >= 1) {
      const std::optional<std::int32_t> playable =
          display::PlayablePage(p.Stage(), current, Now(p));
      if (!playable) {
        p.health.preloadIdle = true;
        p.slots.SlotReady[next] = false;
        return;
      }
      page = *playable;
      p.presentation.CurrentPage = page;
    }
    const display::PageRef ref = display::PageAddress(p.presentation, p.help, page);
    display::Stage stage = p.Stage();
    display::ExpireStalePage(stage, next, ref.address);
    display::LoadShowPage(stage, next, ref);
    return;
  }
  p.health.preloadNone = true;
  if (!p.presentation.AutoLoop && current == count + 1 && count >= 1) {
    const display::PageRef page = display::PageAddress(p.presentation, p.help, count - 1);
    display::LoadSlot(p.slots, p.frmMain.WebBrowser, p.platform, next, page.address, page.time);
  }
  p.slots.SlotReady[next] = true;
}

// The page the next switch preloads, as far as the show tells it (a page waiting for its
// retry or outside its showing time is skipped then); empty past the end of a show that
// does not loop.
std::string PageAfterNext(const Program& p) {
  std::int32_t page = p.presentation.CurrentPage + 1;
  if (page > display::PageCount(p.presentation)) {
    if (!p.presentation.AutoLoop) return {};
    page = 1;
  }
  return page < 1 ? std::string() : display::PageAddress(p.presentation, p.help, page).address;
}

// The page after the first, held back at start-up, is preloaded once the first is on screen
// or has had its wait for the screen.
void ReleaseHeldPreload(Program& p, LocalTime now) {
  if (!p.run.PreloadHeld) return;
  const int visible = p.slots.VisibleSlot;
  platform::BrowserControl* control = p.frmMain.WebBrowser[visible].get();
  if (p.slots.SlotOnScreen[visible] || !control || control->OnScreen() ||
      now - p.slots.SlotShownAt[visible] > display::kOnScreenWaitSeconds) {
    p.run.PreloadHeld = false;
    Preload(p);
  }
}

void StepNavigate(Program& p) {
  display::RotateSlots(p.slots, p.presentation.WaitComplete);
  display::Stage stage = p.Stage();
  display::ShowSlot(stage, p.slots.VisibleSlot, ProgramWindowActive(p));
  const bool recycled = display::RecycleOverCeiling(stage, MemoryCeilingsOf(p).programBytes);
  ++p.health.counters.pagesShown;
  p.health.counters.lastSwitchAt = Now(p);
  FollowScreenOff(p);
  p.run.PreloadHeld = p.run.HoldFirstPreload && !p.slots.SlotOnScreen[p.slots.VisibleSlot];
  p.run.HoldFirstPreload = false;
  if (!p.run.PreloadHeld) Preload(p);
  // The page that has just left the screen holds nothing while it waits when its slot gets
  // another page at the next switch.
  if (!p.run.PreloadHeld && !recycled) display::RecycleSpareReplaced(stage, PageAfterNext(p));
  if (ConfigRequested(p)) {
    RequestRunState(p.run, RunState::CONFIG);
  } else if (p.slots.SlotTime[p.slots.VisibleSlot] != 0) {
    RequestRunState(p.run, RunState::WAITTIME);
  } else {
    RequestRunState(p.run, RunState::WAITSAVER);
  }
  p.run.LastActivityAt = Now(p);
}

void StepWaitTime(Program& p) {
  if (!RebootIfDue(p)) {
    display::Stage stage = p.Stage();
    if (!p.run.PreloadHeld)
      display::WatchPreload(stage, p.run.NavigationMode, [&p] { Preload(p); });
    const LocalTime now = Now(p);
    display::FollowOnScreen(p.slots, p.frmMain.WebBrowser, now);
    display::KeepCopy(stage, p.run.NavigationMode);
    ReleaseHeldPreload(p, now);
    const int visible = p.slots.VisibleSlot;
    const LocalTime shownAt = p.slots.SlotShownAt[visible];
    // A page on show that failed since (its renderer lost, a reload refused) gives way as
    // soon as the next one may come.
    // The screen-off page gives way as soon as a page is in its time.
    const bool offEnds =
        HoldsScreenOff(p, visible) && !document::NoPageInSchedule(p.presentation, now);
    const bool over = MoreThanSecondsAfter(now, shownAt, p.slots.SlotTime[visible]) ||
                      p.slots.SlotProgressState[visible] == display::SlotProgress::Failed ||
                      offEnds;
    // The page preloaded (or the screen-off page) may no longer be the right one to come.
    if (over && ((offEnds && HoldsScreenOff(p, p.slots.NextSlot)) || NextPageOutOfTime(p, now))) {
      Preload(p);
    }
    if (over && display::NextSlotShowable(stage, now)) {
      StepPage(p.presentation, p.run, +1);
      CallHook(p.seams.takePageSnapshot);
    }
  }
  CallHook(p.seams.updateToolBarCaptions);
}

void StepWaitSaver(Program& p) {
  ReleaseHeldPreload(p, Now(p));
  if (p.screenSaver.ScreenSaveActive &&
      MoreThanSecondsAfter(Now(p), p.run.LastActivityAt, p.screenSaver.ScreenSaveTimeOut)) {
    RequestRunState(p.run, RunState::INIT);
    ResetCursorReference(p);
    LeaveNavigationMode(p);
    // Over the presentation again: the cursor shows only where the run bar may.
    RestoreMouseCursor(p);
  }
  CallHook(p.seams.updateToolBarCaptions);
}

void StepConfig(Program& p) {
  CallHook(p.seams.showConfig);
  CallHook(p.seams.raiseConfigWindows);
  RequestRunState(p.run, RunState::WAITCONFIG);
}

// The states a playing run waits in: what moves them on is the clock's second, the pointer
// or an event (a key, a page loaded or painted, a dialog closed).
bool WaitingState(RunState state) {
  return state == RunState::WAITTIME || state == RunState::WAITSAVER ||
         state == RunState::WAITCONFIG;
}

}  // namespace

bool MainTimerTick(Program& p, int beats) {
  if (p.Ended) return false;
  RunControl& run = p.run;
  const RunState before = run.State;
  const bool settled = run.CursorReferenceSet;
  // The backend's periodic looks ride on the tick rather than waking the program apart.
  if (p.platform.browsers) p.platform.browsers->Upkeep();
  FollowClockSetBack(p, Now(p));
  TellServiceManager(p, beats);
  if (p.facts.Hosted) FollowHostWindow(p);
  LiveReloadTick(p);
  if (!run.CursorReferenceSet) {
    ResetCursorReference(p);
  } else {
    // The pointer of a hosted run is the daemon's, which ends the run on input.
    const bool watch = !p.facts.Hosted && run.State != RunState::CONFIG &&
                       run.State != RunState::WAITCONFIG && !ConfigRequested(p);
    if (watch) MouseWatch(p);
    HelpTipCheck(p);
  }
  if (run.StepRunning || p.Ended) return false;
  run.StepRunning = true;
  RunStateStep(p);
  run.StepRunning = false;
  // A hosted run follows the size of a window that is not its own, which sends it nothing.
  return !p.Ended && !p.facts.Hosted && settled && run.State == before && WaitingState(before);
}

void RunStateStep(Program& p) {
  switch (p.run.State) {
    case RunState::INIT:
      StepInit(p);
      break;
    case RunState::NAVIGATE:
      StepNavigate(p);
      break;
    case RunState::WAITTIME:
      StepWaitTime(p);
      break;
    case RunState::WAITSAVER:
      StepWaitSaver(p);
      break;
    case RunState::CONFIG:
      StepConfig(p);
      break;
    case RunState::WAITCONFIG:
      break;
    case RunState::FINPROG:
      UnloadAllWindows(p);
      break;
    default:
      RequestRunState(p.run, RunState::INIT);
      break;
  }
}

void RequestRunState(RunControl& run, RunState state) {
  if (run.State == RunState::FINPROG) return;
  if (state == RunState::NAVIGATE && run.NavigationMode) state = RunState::WAITSAVER;
  run.State = state;
}

void StepPage(document::Presentation& presentation, RunControl& run, int step) {
  presentation.CurrentPage += step;
  RequestRunState(run, RunState::NAVIGATE);
  const std::int32_t count = display::PageCount(presentation);
  if (step > 0 && presentation.CurrentPage > count) {
    if (presentation.AutoLoop) {
      presentation.CurrentPage = 1;
    } else if (presentation.CurrentPage > count + 1) {
      RequestRunState(run, RunState::FINPROG);
    }
  }
  if (step < 0 && presentation.CurrentPage < 1) {
    if (presentation.AutoLoop) {
      presentation.CurrentPage = count;
    } else if (presentation.CurrentPage < 0) {
      presentation.CurrentPage = 0;
    }
  }
}

void PreloadNextSlot(Program& p) {
  Preload(p);
}

void RequestFirstPage(Program& p) {
  if (StartsWithIntro(p)) return;
  const display::PageRef first =
      display::PageAddress(p.presentation, p.help, p.presentation.CurrentPage);
  display::Stage stage = p.Stage();
  display::LoadShowPage(stage, p.slots.NextSlot, first);
}

bool StartsWithIntro(const Program& p) {
  const std::int32_t first = p.presentation.CurrentPage;
  return p.presentation.ShowIntro || first < 1 || first > display::PageCount(p.presentation);
}

void ResetCursorReference(Program& p) {
  p.run.CursorReference = p.platform.cursor->GetCursorPos();
  p.run.CursorReferenceSet = true;
}

void ShowMouseCursor(Program& p) {
  // The display count is the system's: other programs may have moved it, so we call until
  // the count says visible with room to spare.
  for (int guard = 0; guard < 1000; ++guard) {
    if (p.platform.cursor->ShowCursor(true) >= kShowCursorTarget) break;
  }
}

void HideMouseCursor(Program& p) {
  for (int guard = 0; guard < 1000; ++guard) {
    if (p.platform.cursor->ShowCursor(false) < kHideCursorTarget) break;
  }
  CallHook(p.seams.hideHelpTip);
}

void RestoreMouseCursor(Program& p) {
  const bool mayShow = p.run.NavigationMode ? NavBarMayShow(p) : RunBarMayShow(p);
  if (mayShow) {
    ShowMouseCursor(p);
  } else {
    HideMouseCursor(p);
  }
}

bool RunBarMayShow(const Program& p) {
  if (p.facts.Hosted) return false;
  return p.toolbars.VisibleRunButtons > 0 &&
         p.settings.OnMouseMove == settings::MouseMoveAction::Nothing;
}

bool NavBarMayShow(const Program& p) {
  if (p.facts.Hosted) return false;
  return p.toolbars.VisibleNavButtons > 0 &&
         p.settings.OnMouseMove != settings::MouseMoveAction::Quit;
}

void RemoveMainWindowFrame(Program& p) {
  ui::Window& w = p.frmMain.window;
  if (!p.platform.windows->RemoveFrame(w)) return;
  const platform::SystemMetrics m = p.platform.windows->Metrics();
  const int screenWidth = m.screenWidth * p.facts.TwipsPerPixelX;
  const int screenHeight = m.screenHeight * p.facts.TwipsPerPixelY;
  w.Move((screenWidth - w.Width()) / 2, (screenHeight - w.Height()) / 2, w.Width(), w.Height());
}

bool ProgramWindowActive(const Program& p) {
  const ui::Window* active = p.platform.windows ? p.platform.windows->ActiveWindow() : nullptr;
  if (!active) return false;
  return active == &p.frmMain.window ||
         (p.seams.isToolBarWindow && p.seams.isToolBarWindow(active));
}

void HelpTipCheck(Program& p) {
  if (!p.seams.helpTipVisible || !p.seams.toolBarRect || !p.seams.helpTipVisible()) return;
  const Rect bar = p.seams.toolBarRect(p.run.NavigationMode);
  const int tx = p.facts.TwipsPerPixelX > 0 ? p.facts.TwipsPerPixelX : 1;
  const int ty = p.facts.TwipsPerPixelY > 0 ? p.facts.TwipsPerPixelY : 1;
  const Point c = p.run.CursorPosition;
  const bool inside = c.x >= bar.left / tx && c.x <= bar.right / tx && c.y >= bar.top / ty &&
                      c.y <= bar.bottom / ty;
  if (!inside) CallHook(p.seams.hideHelpTip);
}

}  // namespace pav::app
