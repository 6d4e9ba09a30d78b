// The health a screen reports, decided from the show's own facts.
#include "fleet/health.h"

#include <gtest/gtest.h>

namespace pav::fleet {
namespace {

struct Case {
  const char* what;
  HealthFacts facts;
  Health expected;
};

TEST(Health, FromTheShowsFacts) {
  // A page of 10 s, MaxTime 20: stalled once more than 10 + 2 * 20 + 60 = 110 s have passed.
  const HealthFacts playing{true, 30, 10, 20, 0, false};
  auto with = [&](auto change) {
    HealthFacts f = playing;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"switching as it should", playing, Health::Ok},
      {"at the limit", with([](HealthFacts& f) { f.sinceSwitch = 110; }), Health::Ok},
      {"past the limit", with([](HealthFacts& f) { f.sinceSwitch = 111; }), Health::Stalled},
      {"one page failing, the others play", with([](HealthFacts& f) { f.pagesFailing = 1; }),
       Health::Degraded},
      {"overdue with a page failing", with([](HealthFacts& f) {
         f.pagesFailing = 1;
         f.sinceSwitch = 500;
       }),
       Health::Stalled},
      // The last good page stays while every page fails: an offline kiosk is not stalled.
      {"every page failing for an hour", with([](HealthFacts& f) {
         f.pagesFailing = 3;
         f.everyPageWaiting = true;
         f.sinceSwitch = 3600;
       }),
       Health::Degraded},
      // A page shown for ever, a dialog open or navigation mode: no switch is due.
      {"no switch expected", with([](HealthFacts& f) {
         f.expectsSwitches = false;
         f.sinceSwitch = 86400;
       }),
       Health::Ok},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HealthName(DecideHealth(c.facts)), HealthName(c.expected)) << c.what;
}

}  // namespace
}  // namespace pav::fleet
