/*
 * Drives the presentation's run states on a simulated platform and checks which page is on show,
 * which browser control is asked to load what, and when. Most tests write a presentation, start a
 * RunHarness and tick it forward with RunThrough; the log of the simulated browsers is the
 * evidence for page loads. Three slots take turns as visible, next and spare, so a page is
 * requested one switch before it is shown. StepPage and RequestRunState are tested on bare
 * structures, single transitions come from a table of rows, and the last tests cover the commands,
 * the idle return, the reboot time and the main timer.
 */
#include "app/run_states.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "app/commands.h"
#include "app/navigation_mode.h"
#include "app/program.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

using test::PageSpec;
using test::RunHarness;

// The number is the page's display time in seconds. Three pages on three slots bring each page
// back to the slot it had before, which the tests about reloading depend on; a fourth page would
// shift them.
const std::vector<PageSpec> kThreePages = {
    {"http://one.test/", 5}, {"http://two.test/", 6}, {"http://three.test/", 7}};

// Ticks until the run state has been `state` and the step after it has run.
void RunThrough(RunHarness& h, RunState state, int limit = 5000) {
  // If the run is already in `state`, no tick is spent on waiting and only the last one runs. That
  // last step leaves NAVIGATE, so each further call with NAVIGATE stands for one page switch. When
  // the limit is used up, the ASSERT returns from this helper only and the calling test goes on.
  for (int i = 0; i < limit && h.State() != state; ++i) h.Ticks();
  ASSERT_EQ(h.State(), state) << h.Explain();
  h.Ticks();
}

std::string LastNavigate(const RunHarness& h) {
  // Searches from the newest entry back, so the result is the latest request over all controls,
  // however long ago it was made. To show that nothing was requested, a caller has to compare it
  // with a value taken earlier.
  for (auto it = h.sim.browsers.log.rbegin(); it != h.sim.browsers.log.rend(); ++it) {
    if (it->find(".Navigate ") != std::string::npos) return *it;
  }
  return "";
}

// The roles move on by one slot at each switch: 1,2,0 then 2,0,1 then 0,1,2 and again 1,2,0. The
// page shown in one row is the page requested in the row before, in the slot that was then the
// next one. In the fourth row page 1 is due in slot 2, where the first row put it.
TEST(PageCycling, EachNavigateRotatesTheSlotsShowsThePreloadAndRequestsTheNextPage) {
  RunHarness h;
  h.Start(h.WritePresentation(kThreePages));
  struct Row {
    int visible, next, spare;
    std::string onShow;
    std::string requested;  // "WebBrowserN.Navigate address"; empty: nothing requested
  };
  const std::string intro = h.Intro();
  // start: every control holds the intro page; the first INIT requests it in slot 1.
  EXPECT_EQ(h.program.slots.VisibleSlot, 0);
  RunThrough(h, RunState::INIT);
  EXPECT_EQ(LastNavigate(h), "WebBrowser1.Navigate " + intro);
  const std::vector<Row> rows = {
      {1, 2, 0, intro, "WebBrowser2.Navigate http://one.test/"},
      {2, 0, 1, "http://one.test/", "WebBrowser0.Navigate http://two.test/"},
      {0, 1, 2, "http://two.test/", "WebBrowser1.Navigate http://three.test/"},
      // Slot 2 still holds page 1: nothing is reloaded and the slot counts as ready.
      {1, 2, 0, "http://three.test/", ""},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    // Taken before the step, because a row without a request expects the last navigation to be
    // unchanged, not absent: in the fourth row it is still the request for page 3 in control 1.
    const std::string before = LastNavigate(h);
    RunThrough(h, RunState::NAVIGATE);
    const Row& r = rows[i];
    const display::SlotTable& s = h.program.slots;
    EXPECT_EQ((std::vector<int>{s.VisibleSlot, s.NextSlot, s.SpareSlot}),
              (std::vector<int>{r.visible, r.next, r.spare}))
        << "row " << i << "\n"
        << h.Explain();
    EXPECT_EQ(h.OnShow(), r.onShow) << "row " << i;
    EXPECT_EQ(LastNavigate(h), r.requested.empty() ? before : r.requested) << "row " << i;
    if (r.requested.empty()) {
      EXPECT_TRUE(s.SlotReady[s.NextSlot]);
    }
  }
}

// With the intro off, the first page takes the intro's place in slot 1 and slot 2 preloads the
// page after it. For a single page that is the same address again, so it is requested in both
// slots.
TEST(PageCycling, WithoutTheIntroTheFirstPageLoadsAtStartAndIsTheFirstShown) {
  struct Case {
    const char* name;
    std::vector<PageSpec> pages;
    std::string firstShown;  // the intro page when empty
    std::string preloaded;
  } cases[] = {
      {"three pages", kThreePages, "http://one.test/", "http://two.test/"},
      {"one page", {{"http://one.test/", 5}}, "http://one.test/", "http://one.test/"},
      // Nothing to begin with: the intro page all the same.
      {"no page", {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunHarness h;
    h.Start(h.WritePresentation(c.pages, {"ShowIntro=No"}));
    const std::string first = c.firstShown.empty() ? h.Intro() : c.firstShown;
    // The controls load nothing of their own before the first page is asked for.
    for (const std::string& line : h.sim.browsers.log) {
      if (!c.firstShown.empty()) {
        EXPECT_EQ(line.find(h.Intro()), std::string::npos) << line;
      }
    }
    // Asked for once, while the program starts; the first step lets that load go on.
    const auto requests = [&h, &first] {
      return std::count(h.sim.browsers.log.begin(), h.sim.browsers.log.end(),
                        "WebBrowser1.Navigate " + first);
    };
    if (!c.firstShown.empty()) {
      // No tick has run yet, so this request must come from Start itself. Counting again after
      // INIT shows that the step did not repeat it; LastNavigate could not tell, since a repeated
      // request reads the same.
      EXPECT_EQ(requests(), 1);
    }
    RunThrough(h, RunState::INIT);
    EXPECT_EQ(LastNavigate(h), "WebBrowser1.Navigate " + first);
    if (!c.firstShown.empty()) {
      EXPECT_EQ(requests(), 1);
    }
    RunThrough(h, RunState::NAVIGATE);
    EXPECT_EQ(h.OnShow(), first);
    if (!c.preloaded.empty()) {
      EXPECT_EQ(LastNavigate(h), "WebBrowser2.Navigate " + c.preloaded);
    }
  }
}

// The request for the second page waits until the first view is up, but only for about 5 seconds,
// so a view that stays off screen cannot hold up the preload for good.
TEST(PageCycling, AtStartThePageAfterTheFirstLoadsOnceTheFirstIsOnScreen) {
  struct Case {
    const char* name;
    int upAfterSeconds;         // when the backend raises the first page; -1: never
    int preloadedAfterSeconds;  // from the switch to it, within one second
  } cases[] = {{"at once", 0, 0}, {"two seconds late", 2, 2}, {"never", -1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunHarness h;
    h.Start(h.WritePresentation(kThreePages, {"ShowIntro=No"}));
    // Control 1 holds the first page here. The late and the never case both start with its view
    // held back, and only the late case releases it below.
    h.sim.browsers.Control(1)->heldOffScreen = c.upAfterSeconds != 0;
    const auto preloaded = [&h] {
      return LastNavigate(h) == "WebBrowser2.Navigate http://two.test/";
    };
    RunThrough(h, RunState::NAVIGATE);  // the first page asked to the front
    const LocalTime switchedAt = h.sim.clock.Now();
    if (c.upAfterSeconds > 0) {
      // Half a second before the due time the preload must still be missing. In the 2 second case
      // the view is released 1.5 seconds after the switch, and the clock must then show a
      // difference of 2 or 3 when the request is seen.
      h.Seconds(c.upAfterSeconds - 0.5);
      EXPECT_FALSE(preloaded()) << h.Explain();
      h.sim.browsers.Control(1)->heldOffScreen = false;
    }
    for (int i = 0; i < 100 && !preloaded(); ++i) h.Ticks();
    ASSERT_TRUE(preloaded()) << h.Explain();
    EXPECT_GE(h.sim.clock.Now() - switchedAt, c.preloadedAfterSeconds);
    EXPECT_LE(h.sim.clock.Now() - switchedAt, c.preloadedAfterSeconds + 1);
  }
}

TEST(PageCycling, OnceACycleIsOverAThreePageLoopReloadsNothing) {
  RunHarness h;
  h.Start(h.WritePresentation(kThreePages));
  // Eight switches show the intro page and then seven pages, which is more than two cycles, so all
  // three slots have been filled by then. The six switches after the mark are two full cycles.
  for (int round = 0; round < 8; ++round) RunThrough(h, RunState::NAVIGATE);
  // This is the length of the whole log, used as a start index, and not a number of navigations.
  // From here on any entry that merely contains the word Navigate fails the test.
  const size_t navigations = h.sim.browsers.log.size();
  for (int round = 0; round < 6; ++round) RunThrough(h, RunState::NAVIGATE);
  std::vector<std::string> later(h.sim.browsers.log.begin() + static_cast<long>(navigations),
                                 h.sim.browsers.log.end());
  for (const auto& line : later) EXPECT_EQ(line.find("Navigate"), std::string::npos) << line;
}

TEST(PageCycling, PagesThatNeverLoadedAreAskedForAgainWhenTheirSlotComesRound) {
  RunHarness h;
  for (const auto& page : kThreePages) h.sim.browsers.neverComplete.insert(page.url);
  h.Start(h.WritePresentation(kThreePages));
  // The four switches ask for pages 1, 2, 3 and again 1, in slots 2, 0, 1 and 2. None of these
  // loads completes.
  for (int round = 0; round < 4; ++round) RunThrough(h, RunState::NAVIGATE);  // every page tried
  h.sim.browsers.neverComplete.clear();  // the network is up now
  const auto navigationsSince = [&h](size_t from) {
    std::vector<std::string> lines;
    for (size_t i = from; i < h.sim.browsers.log.size(); ++i)
      if (h.sim.browsers.log[i].find(".Navigate ") != std::string::npos)
        lines.push_back(h.sim.browsers.log[i]);
    return lines;
  };
  size_t mark = h.sim.browsers.log.size();
  for (int round = 0; round < 3; ++round) RunThrough(h, RunState::NAVIGATE);
  // Each slot's page is requested once more when the slot becomes the next one. Page 1 is on the
  // list although slot 2 was asked for it just before the addresses were released, because that
  // load had not completed either.
  EXPECT_EQ(navigationsSince(mark),
            (std::vector<std::string>{"WebBrowser0.Navigate http://two.test/",
                                      "WebBrowser1.Navigate http://three.test/",
                                      "WebBrowser2.Navigate http://one.test/"}))
      << h.Explain();
  mark = h.sim.browsers.log.size();
  for (int round = 0; round < 6; ++round) RunThrough(h, RunState::NAVIGATE);
  // Two more cycles without a request show that the pages now count as loaded, so the repeated
  // request does not become a habit of the loop.
  EXPECT_EQ(navigationsSince(mark), std::vector<std::string>{}) << h.Explain();
}

TEST(PageCycling, APageBrowsedAwayFromIsShownAgainWhenThePresentationResumes) {
  // One looping page: every slot holds it, so nothing would reload the browsed control.
  RunHarness h;
  h.Start(h.WritePresentation({{"http://one.test/", 5}}, {"AutoLoop=Yes"}));
  for (int round = 0; round < 5; ++round) RunThrough(h, RunState::NAVIGATE);
  app::NavigationCommand(h.program);
  // The event goes to the control on show, so the slot that has to be repaired later is the one
  // that was visible when the user took over.
  h.sim.browsers.Control(h.program.slots.VisibleSlot)
      ->RaiseBeforeNavigate("http://elsewhere.test/", true);
  h.sim.Drain();
  ASSERT_EQ(h.OnShow(), "http://elsewhere.test/");
  PlayCommand(h.program);
  // Six switches are two turns through the three slots, so the browsed control comes up twice.
  // Checking the first switch alone would miss it, because the other slots still hold the right
  // page.
  for (int round = 0; round < 6; ++round) {
    RunThrough(h, RunState::NAVIGATE);
    EXPECT_EQ(h.OnShow(), "http://one.test/") << "round " << round << "\n" << h.Explain();
  }
}

TEST(PageCycling, APageStaysForItsDisplayTimeAndNotLonger) {
  RunHarness h;
  h.Start(h.WritePresentation({{"http://one.test/", 5}, {"http://two.test/", 3}}));
  RunThrough(h, RunState::NAVIGATE);  // intro on show, page 1 preloaded
  RunThrough(h, RunState::NAVIGATE);  // page 1 on show
  const LocalTime shown = h.program.slots.SlotShownAt[h.program.slots.VisibleSlot];
  // Time is compared in whole seconds and a switch needs more than the display time to have
  // passed. A page of 5 seconds is therefore still on show at shown + 5, and the reading shown + 6
  // ends this loop.
  while (h.sim.clock.Now() <= shown + 5) {
    ASSERT_EQ(h.OnShow(), "http://one.test/") << h.Explain();
    h.Ticks();
  }
  // Two ticks, because the step that finds the time over only changes the state to NAVIGATE; the
  // step after it swaps the slots.
  h.Ticks(2);
  EXPECT_EQ(h.OnShow(), "http://two.test/") << h.Explain();
  EXPECT_EQ(h.sim.clock.Now(), shown + 6);
}

// The display time counts from the moment the view comes up: 2 seconds late plus 5 seconds of
// display make 7. If the view stays away, the total is 5, not 5 seconds of waiting plus another 5
// of display.
TEST(PageCycling, APagesDisplayTimeStartsWhenItReachesTheScreenWaitingAtMostFiveSeconds) {
  struct Case {
    const char* name;
    int upAfterSeconds;   // when the backend raises the view; -1: never
    int shownForSeconds;  // from the switch to the next one, within one second
  } cases[] = {{"at once", 0, 5}, {"two seconds late", 2, 7}, {"never", -1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunHarness h;
    h.Start(h.WritePresentation(kThreePages));
    RunThrough(h, RunState::NAVIGATE);  // the intro on show, page 1 preloaded in slot 2
    // Slot 2 is the next to be shown, so its view has to be held back before the switch that would
    // bring it up.
    h.sim.browsers.Control(2)->heldOffScreen = c.upAfterSeconds != 0;
    // OnShow must name page 1 from the switch on, even while its view is held off screen, since
    // the measurement starts here.
    for (int i = 0; i < 5000 && h.OnShow() != "http://one.test/"; ++i) h.Ticks();
    const LocalTime switchedAt = h.sim.clock.Now();
    if (c.upAfterSeconds > 0) {
      h.Seconds(c.upAfterSeconds);
      h.sim.browsers.Control(2)->heldOffScreen = false;
    }
    for (int i = 0; i < 20000 && h.OnShow() == "http://one.test/"; ++i) h.Ticks();
    const LocalTime shown = h.sim.clock.Now() - switchedAt;
    EXPECT_GE(shown, c.shownForSeconds) << h.Explain();
    EXPECT_LE(shown, c.shownForSeconds + 1) << h.Explain();
  }
}

TEST(WaitComplete, ANextPageThatNeverCompletesIsShownAtMaxTimeNeverBeforeTheDisplayTime) {
  struct Case {
    int displayTime;
    int maxTime;
    LocalTime switchAfter;  // seconds after the page was shown
  };
  // The later of the two limits decides. With 5 and 20 the hanging page delays the switch until
  // MaxTime is over, read as 21; with 30 and 20 the display time is longer, read as 31. The extra
  // second comes from needing more than the limit in whole seconds.
  for (const Case& c : {Case{5, 20, 21}, Case{30, 20, 31}}) {
    RunHarness h;
    h.sim.browsers.neverComplete.insert("http://hangs.test/");
    h.Start(h.WritePresentation({{"http://one.test/", c.displayTime}, {"http://hangs.test/", 5}},
                                {"MaxTime=" + std::to_string(c.maxTime)}));
    RunThrough(h, RunState::NAVIGATE);
    RunThrough(h, RunState::NAVIGATE);  // page 1 on show, the hanging page preloading
    ASSERT_EQ(h.OnShow(), "http://one.test/");
    const LocalTime shown = h.program.slots.SlotShownAt[h.program.slots.VisibleSlot];
    while (h.State() == RunState::WAITTIME) h.Ticks();
    EXPECT_EQ(h.sim.clock.Now() - shown, c.switchAfter) << c.displayTime << "/" << c.maxTime;
  }
}

TEST(WaitComplete, OffTheSwitchFollowsTheDisplayTimeAlone) {
  RunHarness h;
  h.sim.browsers.neverComplete.insert("http://hangs.test/");
  h.Start(h.WritePresentation({{"http://one.test/", 4}, {"http://hangs.test/", 5}},
                              {"WaitComplete=No"}));
  RunThrough(h, RunState::NAVIGATE);
  RunThrough(h, RunState::NAVIGATE);
  const LocalTime shown = h.program.slots.SlotShownAt[h.program.slots.VisibleSlot];
  while (h.State() == RunState::WAITTIME) h.Ticks();
  // The display time of 4 is over at a reading of 5, and the run moves on although the next page
  // has not completed.
  EXPECT_EQ(h.sim.clock.Now() - shown, 5);
}

TEST(NonLoopingRun, TheLastPageIsShownForItsTimeBeforeTheRunEnds) {
  RunHarness h;
  h.Start(h.WritePresentation({{"http://one.test/", 3}, {"http://two.test/", 4}}, {"AutoLoop=No"}));
  std::vector<std::string> shown;
  for (int i = 0; i < 500 && h.State() != RunState::FINPROG; ++i) {
    h.Ticks();
    // Only changes are recorded, so a page held over many ticks appears once, while a page that
    // came back after another would appear again and fail the comparison.
    if (shown.empty() || shown.back() != h.OnShow()) shown.push_back(h.OnShow());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{h.Intro(), "http://one.test/", "http://two.test/"}));
  const LocalTime lastShown = h.program.slots.SlotShownAt[h.program.slots.VisibleSlot];
  // The last page has no successor to wait for, yet it keeps its full time: more than 4 seconds is
  // read as 5. The loop above stops as soon as the state is FINPROG, so the clock still stands at
  // the end of the run.
  EXPECT_EQ(h.sim.clock.Now() - lastShown, 5) << "page 2 held for its 4 seconds";
  EXPECT_EQ(h.State(), RunState::FINPROG);
}

TEST(NonLoopingRun, PreviousFromTheLastPageShowsThePageBeforeIt) {
  RunHarness h;
  h.Start(h.WritePresentation(
      {{"http://one.test/", 30}, {"http://two.test/", 30}, {"http://three.test/", 30}},
      {"AutoLoop=No"}));
  // These switches show the intro page and pages 1 to 3. With page 3 on show, CurrentPage stands
  // one past the list and no further page is waiting.
  for (int i = 0; i < 4; ++i) RunThrough(h, RunState::NAVIGATE);
  ASSERT_EQ(h.OnShow(), "http://three.test/");
  PreviousCommand(h.program);
  h.Ticks();
  // One tick brings up page 2. In a looping run the first Previous would show the page that was
  // already preloaded instead.
  EXPECT_EQ(h.OnShow(), "http://two.test/") << h.Explain();
  EXPECT_EQ(h.State(), RunState::WAITTIME);
}

TEST(StepPage, MovesCurrentPageWithinTheListAndTheIntroPage) {
  struct Case {
    bool autoLoop;
    int pages;
    int current;
    int step;
    int expected;
    RunState state;
  };
  // CurrentPage counts from 1, with 0 for the intro page, and names the page being prepared rather
  // than the one on show. Without looping it may therefore stand one past the list while the last
  // page is shown, and a step beyond that ends the run: 3 pages allow 4 and end at 5, no pages
  // allow 1 and end at 2.
  const Case cases[] = {
      {true, 3, 3, +1, 1, RunState::NAVIGATE},   // loops
      {true, 3, 1, -1, 3, RunState::NAVIGATE},   // loops backwards past the intro page
      {false, 3, 3, +1, 4, RunState::NAVIGATE},  // the last page still to show
      {false, 3, 4, +1, 5, RunState::FINPROG},   // it has been shown
      {false, 3, 1, -1, 0, RunState::NAVIGATE},  // the intro page
      {false, 3, 0, -1, 0, RunState::NAVIGATE},  // never below it
      {false, 0, 1, +1, 2, RunState::FINPROG},   // no pages: the intro page only
  };
  for (const Case& c : cases) {
    document::Presentation p;
    p.AutoLoop = c.autoLoop;
    p.Pages.resize(static_cast<size_t>(c.pages));
    p.CurrentPage = c.current;
    RunControl run;
    // No row expects WAITTIME, so a StepPage that left the state alone would fail each of them.
    run.State = RunState::WAITTIME;
    StepPage(p, run, c.step);
    EXPECT_EQ(p.CurrentPage, c.expected) << c.autoLoop << " " << c.current << " " << c.step;
    EXPECT_EQ(run.State, c.state) << c.autoLoop << " " << c.current << " " << c.step;
  }
}

TEST(RequestRunState, NavigateBecomesWaitSaverInNavigationModeAndFinprogIsFinal) {
  RunControl run;
  RequestRunState(run, RunState::NAVIGATE);
  EXPECT_EQ(run.State, RunState::NAVIGATE);
  run.NavigationMode = true;
  RequestRunState(run, RunState::NAVIGATE);
  EXPECT_EQ(run.State, RunState::WAITSAVER);
  RequestRunState(run, RunState::INIT);
  EXPECT_EQ(run.State, RunState::INIT);
  RequestRunState(run, RunState::FINPROG);
  // Navigation mode is still on, so NAVIGATE would otherwise become WAITSAVER. A finished run has
  // to refuse the request before that conversion can take effect.
  for (RunState s : {RunState::INIT, RunState::CONFIG, RunState::NAVIGATE, RunState::WAITTIME}) {
    RequestRunState(run, s);
    EXPECT_EQ(run.State, RunState::FINPROG);
  }
}

// The state table, one row per transition: a started program is put in the row's state,
// the event happens, and the state that follows is read.
struct StateRow {
  // Also becomes part of the generated test's name, so it must be unique in the table and consist
  // of letters and digits.
  const char* name;
  RunState from;
  // Runs after the state has been set and before the event; null when the row needs no further
  // preparation.
  std::function<void(RunHarness&)> arrange;
  // Takes the program alone, so that a command such as PauseCommand can stand in a row as it is.
  std::function<void(Program&)> event;
  RunState to;
};

// Test output names a row by its name rather than by its bytes.
void PrintTo(const StateRow& row, std::ostream* os) {
  *os << row.name;
}

// Goes straight to RunStateStep, so a row sees one step without the mouse watch that MainTimerTick
// adds.
void Tick(Program& p) {
  RunStateStep(p);
}

class StateTable : public ::testing::TestWithParam<StateRow> {};

TEST_P(StateTable, TheEventLeadsToTheNextState) {
  const StateRow& row = GetParam();
  RunHarness h;
  h.Start(h.WritePresentation(kThreePages));
  RunThrough(h, RunState::NAVIGATE);  // a presentation on show
  // The field is written directly, so that a row can begin in any state without the conversions
  // and refusals of RequestRunState.
  h.program.run.State = row.from;
  if (row.arrange) row.arrange(h);
  row.event(h.program);
  EXPECT_EQ(h.State(), row.to) << h.Explain();
}

void NavMode(RunHarness& h) {
  h.program.run.NavigationMode = true;
}
void TimeOver(RunHarness& h) {
  // Both conditions for leaving WAITTIME are needed: the page on show must have had its time, here
  // by moving its start back 60 seconds, and the next slot must be ready, or the run would go on
  // waiting for it.
  h.program.slots.SlotShownAt[h.program.slots.VisibleSlot] -= 60;
  h.program.slots.SlotReady[h.program.slots.NextSlot] = true;
}
void ConfigStart(RunHarness& h) {
  // With this argument a NAVIGATE step leads to CONFIG, and closing the dialog ends the run
  // instead of going on to the pages.
  h.program.facts.ArgumentText = "/c";
}

// Several rows differ from a neighbour in one condition. InitTick leads to NAVIGATE, but with
// NavMode to WAITSAVER, because the request is converted. A display time of 0 means that no timed
// switch follows: it is set on the next slot, which the step makes visible, and the run then rests
// in WAITSAVER. Rows ending in Ignored expect their starting state back.
INSTANTIATE_TEST_SUITE_P(
    Rows, StateTable,
    ::testing::Values(
        StateRow{"InitTick", RunState::INIT, nullptr, Tick, RunState::NAVIGATE},
        StateRow{"InitTickInNavigationMode", RunState::INIT, NavMode, Tick, RunState::WAITSAVER},
        StateRow{"NavigateTick", RunState::NAVIGATE, nullptr, Tick, RunState::WAITTIME},
        StateRow{"NavigateTickTimeZero", RunState::NAVIGATE,
                 [](RunHarness& h) { h.program.slots.SlotTime[h.program.slots.NextSlot] = 0; },
                 Tick, RunState::WAITSAVER},
        StateRow{"NavigateTickConfigRequest", RunState::NAVIGATE, ConfigStart, Tick,
                 RunState::CONFIG},
        StateRow{"WaitTimeTickTimeOver", RunState::WAITTIME, TimeOver, Tick, RunState::NAVIGATE},
        StateRow{"WaitTimeTickTimeNotOver", RunState::WAITTIME, nullptr, Tick, RunState::WAITTIME},
        StateRow{"WaitTimeTickRunEnds", RunState::WAITTIME,
                 [](RunHarness& h) {
                   TimeOver(h);
                   h.program.presentation.AutoLoop = false;
                   // For three pages, 4 is the position in which the last page is still on show.
                   // The step that finds its time over moves on to 5, and that ends the run.
                   h.program.presentation.CurrentPage = 4;
                 },
                 Tick, RunState::FINPROG},
        StateRow{"WaitSaverIdleReturn", RunState::WAITSAVER,
                 [](RunHarness& h) {
                   NavMode(h);
                   // The idle time is made by moving the last activity back, so the clock and the
                   // slots stay as they were. In navigation mode the way back leads through INIT
                   // rather than directly to NAVIGATE.
                   h.program.run.LastActivityAt -= 301;
                 },
                 Tick, RunState::INIT},
        StateRow{"WaitSaverNotIdle", RunState::WAITSAVER, nullptr, Tick, RunState::WAITSAVER},
        StateRow{"WaitSaverIdleButSaverInactive", RunState::WAITSAVER,
                 [](RunHarness& h) {
                   h.program.screenSaver.ScreenSaveActive = false;
                   // This is about ten times the idle time that is enough in WaitSaverIdleReturn,
                   // and with the screen saver inactive the run still stays where it is.
                   h.program.run.LastActivityAt -= 3000;
                 },
                 Tick, RunState::WAITSAVER},
        StateRow{"ConfigTick", RunState::CONFIG, nullptr, Tick, RunState::WAITCONFIG},
        StateRow{"WaitConfigTick", RunState::WAITCONFIG, nullptr, Tick, RunState::WAITCONFIG},
        StateRow{"WaitConfigDialogCloses", RunState::WAITCONFIG, nullptr,
                 [](Program& p) { ConfigDialogClosed(p, true); }, RunState::NAVIGATE},
        StateRow{"WaitConfigDialogClosesInNavigationMode", RunState::WAITCONFIG, NavMode,
                 [](Program& p) { ConfigDialogClosed(p, true); }, RunState::WAITSAVER},
        StateRow{"WaitConfigDialogClosesAfterConfigStart", RunState::WAITCONFIG, ConfigStart,
                 [](Program& p) { ConfigDialogClosed(p, false); }, RunState::FINPROG},
        StateRow{"FinprogTickRefused", RunState::FINPROG,
                 [](RunHarness& h) {
                   h.program.toolbars.RunButtons[4].Visible = false;
                   h.program.toolbars.NavButtons[6].Visible = false;
                 },
                 Tick, RunState::FINPROG},
        StateRow{"AnyOtherValueTick", RunState::None, nullptr, Tick, RunState::INIT},
        StateRow{"WaitSaverPlay", RunState::WAITSAVER, nullptr, PlayCommand, RunState::NAVIGATE},
        StateRow{"WaitSaverPlayInNavigationMode", RunState::WAITSAVER, NavMode, PlayCommand,
                 RunState::INIT},
        StateRow{"NavigatePause", RunState::NAVIGATE, nullptr, PauseCommand, RunState::WAITSAVER},
        StateRow{"WaitTimePause", RunState::WAITTIME, nullptr, PauseCommand, RunState::WAITSAVER},
        StateRow{"NavigatePrevious", RunState::NAVIGATE, nullptr, PreviousCommand,
                 RunState::NAVIGATE},
        StateRow{"WaitTimePrevious", RunState::WAITTIME, nullptr, PreviousCommand,
                 RunState::NAVIGATE},
        StateRow{"WaitTimeNext", RunState::WAITTIME, nullptr, NextCommand, RunState::NAVIGATE},
        StateRow{"NavigateNextIgnored", RunState::NAVIGATE,
                 [](RunHarness& h) { h.program.presentation.CurrentPage = 2; }, NextCommand,
                 RunState::NAVIGATE},
        StateRow{"WaitSaverNextIgnored", RunState::WAITSAVER, nullptr, NextCommand,
                 RunState::WAITSAVER},
        StateRow{"WaitSaverConfig", RunState::WAITSAVER, nullptr, ConfigCommand, RunState::CONFIG},
        StateRow{"WaitConfigConfig", RunState::WAITCONFIG, nullptr, ConfigCommand,
                 RunState::CONFIG},
        StateRow{"InitConfigIgnored", RunState::INIT, nullptr, ConfigCommand, RunState::INIT},
        StateRow{"WaitTimeNavigation", RunState::WAITTIME, nullptr, app::NavigationCommand,
                 RunState::WAITSAVER},
        StateRow{"WaitConfigHelp", RunState::WAITCONFIG, nullptr, app::HelpCommand,
                 RunState::WAITSAVER},
        StateRow{"FinprogHelpIgnored", RunState::FINPROG, nullptr, app::HelpCommand,
                 RunState::FINPROG},
        StateRow{"WaitTimeQuit", RunState::WAITTIME, nullptr, QuitCommand, RunState::FINPROG},
        StateRow{"FinprogPlayIgnored", RunState::FINPROG, NavMode, PlayCommand, RunState::FINPROG}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Commands, PauseAndPreviousAndNextDoNothingInNavigationMode) {
  for (auto command : {PauseCommand, PreviousCommand, NextCommand}) {
    RunHarness h;
    h.Start(h.WritePresentation(kThreePages));
    RunThrough(h, RunState::NAVIGATE);
    h.program.run.NavigationMode = true;
    // Outside navigation mode Pause would lead from here to WAITSAVER and the other two to
    // NAVIGATE, so an unchanged state shows that the command was ignored.
    h.program.run.State = RunState::WAITTIME;
    const std::int32_t page = h.program.presentation.CurrentPage;
    command(h.program);
    EXPECT_EQ(h.State(), RunState::WAITTIME);
    EXPECT_EQ(h.program.presentation.CurrentPage, page);
  }
}

TEST(Commands, PreviousShowsThePreloadedPageAtOnceThenGoesBack) {
  RunHarness h;
  h.Start(h.WritePresentation({{"http://one.test/", 60},
                               {"http://two.test/", 60},
                               {"http://three.test/", 60},
                               {"http://four.test/", 60}}));
  for (int i = 0; i < 3; ++i) RunThrough(h, RunState::NAVIGATE);
  ASSERT_EQ(h.OnShow(), "http://two.test/");  // page 3 preloaded
  std::vector<std::string> shown;
  // Each command shows the page that is already preloaded and only chooses the one to prepare
  // after it. The first Previous shows page 3 and prepares 2, the second shows 2 and prepares 1,
  // and so Next shows page 1. The display times of 60 seconds keep timed switches out of the
  // sequence.
  PreviousCommand(h.program);
  h.Ticks();
  shown.push_back(h.OnShow());
  PreviousCommand(h.program);
  h.Ticks();
  shown.push_back(h.OnShow());
  NextCommand(h.program);
  h.Ticks();
  shown.push_back(h.OnShow());
  EXPECT_EQ(shown, (std::vector<std::string>{"http://three.test/", "http://two.test/",
                                             "http://one.test/"}))
      << h.Explain();
}

TEST(IdleReturn, LeavingNavigationModeSetsTheCursorByTheRunBarRule) {
  struct Case {
    int onMouseMove;
    int visibleRunButtons;
    bool cursorShown;
  };
  // In these cases the cursor stays visible only when OnMouseMove is 0 and there are run buttons
  // to click. The second case lacks the buttons; the last two have all six but another mouse
  // setting.
  for (const Case& c :
       {Case{0, 6, true}, Case{0, 0, false}, Case{1, 6, false}, Case{2, 6, false}}) {
    RunHarness h;
    h.Start(h.WritePresentation(kThreePages));
    RunThrough(h, RunState::NAVIGATE);
    h.program.settings.OnMouseMove = static_cast<settings::MouseMoveAction>(c.onMouseMove);
    h.program.toolbars.VisibleRunButtons = c.visibleRunButtons;
    app::NavigationCommand(h.program);
    ASSERT_GE(h.sim.cursor.displayCount, 0);
    // The run has to be idle for longer than the timeout; the two extra seconds leave room for the
    // comparison and the steps that follow.
    h.Seconds(h.program.screenSaver.ScreenSaveTimeOut + 2);
    ASSERT_FALSE(h.program.run.NavigationMode) << h.Explain();
    const std::string what = "OnMouseMove " + std::to_string(c.onMouseMove) + ", " +
                             std::to_string(c.visibleRunButtons) + " run buttons";
    EXPECT_EQ(h.sim.cursor.displayCount >= 0, c.cursorShown) << what << "\n" << h.Explain();
  }
}

TEST(ClockSetBack, ARebootTimeDaysAheadIsTakenAsTheNextOneAgainAndRunsOnce) {
  using platform::sim::LocalTimeOf;
  RunHarness h;
  h.sim.clock.Set(LocalTimeOf(2024, 1, 18, 1, 0));  // days fast until a time server corrects it
  h.SetMachineValue("SOFTWARE\\Merovane\\Pavorel", "AutoReboot", "Yes");
  h.SetMachineValue("SOFTWARE\\Merovane\\Pavorel", "RebootTime", "02:00");
  h.Start(h.WritePresentation(kThreePages));
  RunThrough(h, RunState::WAITTIME);
  // The run has already started with the clock at the 18th, where the next 02:00 lies three days
  // after this new time. Unless it is worked out again, the restart would not come on the 15th. 29
  // minutes lead to 01:59 with nothing done, and two more to 02:01 with exactly one restart.
  h.sim.clock.Set(LocalTimeOf(2024, 1, 15, 1, 30));
  h.Seconds(29 * 60);
  EXPECT_TRUE(h.sim.shutdown.log.empty()) << h.Explain();
  h.Seconds(2 * 60);
  EXPECT_EQ(h.sim.shutdown.log, (std::vector<std::string>{"Restart"})) << h.Explain();
  EXPECT_TRUE(h.program.Ended);
}

TEST(MainTimer, TheFirstTickOnlyTakesTheCursorReference) {
  RunHarness h;
  h.sim.MoveMouse({10, 10});
  h.program.settings.OnMouseMove = settings::MouseMoveAction::Quit;
  h.Start(h.WritePresentation(kThreePages, {"OnMouseMove=2"}));
  // The pointer moves far from its earlier position before the first tick. That tick must take
  // 300,300 as the reference, or the jump from 10,10 would count as a movement and end the run;
  // afterwards a single pixel is enough.
  h.sim.MoveMouse({300, 300});
  h.Ticks(3);
  EXPECT_NE(h.State(), RunState::FINPROG) << h.Explain();
  h.sim.MoveMouse({301, 300});
  h.Ticks();
  EXPECT_EQ(h.State(), RunState::FINPROG);
}

TEST(MainTimer, ATickDuringAModalStepDoesTheMouseWatchButNotTheStep) {
  RunHarness h;
  h.Start(h.WritePresentation(kThreePages));
  RunThrough(h, RunState::NAVIGATE);
  // Stands for a step that is still under way, such as one held up by a dialog, while the timer
  // goes on ticking. The tick must not enter a second step.
  h.program.run.StepRunning = true;
  const LocalTime before = h.program.run.LastActivityAt;
  h.program.run.State = RunState::WAITTIME;
  // Without this the new activity time could equal the old one, and the strict comparison below
  // could not show that the mouse was noticed.
  h.sim.AdvanceClock(5);
  h.sim.MoveMouse({1, 1});
  MainTimerTick(h.program);
  EXPECT_EQ(h.State(), RunState::WAITTIME);
  EXPECT_GT(h.program.run.LastActivityAt, before);
}

TEST(MainTimer, ATickMayRestOnlyWhileThePageWaitsItsTimeAndTheTickMovedNothing) {
  RunHarness h;
  h.Start(h.WritePresentation(kThreePages));
  EXPECT_FALSE(MainTimerTick(h.program)) << "starting: the step moves the run on";
  RunThrough(h, RunState::WAITTIME);  // the intro page waits its time
  EXPECT_TRUE(MainTimerTick(h.program)) << h.Explain();
  h.sim.AdvanceClock(30);
  EXPECT_FALSE(MainTimerTick(h.program)) << "the page's time is up: the next comes";
  EXPECT_EQ(h.State(), RunState::NAVIGATE);
  RunThrough(h, RunState::WAITTIME);
  EXPECT_TRUE(MainTimerTick(h.program));
  // The state is still WAITTIME, which allowed a rest one line earlier, so it is the ended program
  // alone that turns the answer to false.
  h.program.Ended = true;
  EXPECT_FALSE(MainTimerTick(h.program));
}

}  // namespace
}  // namespace pav::app
