// The main timer's beat: left out at rest, back on the next beat when anything happens.
#include "platform/qt/resting_beat.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace pav::platform::qt;

namespace {

constexpr int kBeatMs = 100;

struct TickAt {
  qint64 wallMs;
  int beats;
};

// Runs the event loop for ms with a beat whose ticks answer idle, and the ticks it brought.
std::vector<TickAt> Beat(int ms, bool idle, bool mayRest,
                         const std::function<void(QObject&)>& meanwhile = {}) {
  std::vector<TickAt> ticks;
  RestingBeat beat(
      kBeatMs,
      [&](int beats) {
        ticks.push_back({QDateTime::currentMSecsSinceEpoch(), beats});
        return idle;
      },
      [mayRest] { return mayRest; });
  QObject other;
  if (meanwhile) meanwhile(other);
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return ticks;
}

int BeatsOf(const std::vector<TickAt>& ticks) {
  int sum = 0;
  for (const TickAt& t : ticks) sum += t.beats;
  return sum;
}

}  // namespace

TEST(RestingBeat, TicksEveryBeatUnlessTheTickAndTheBackendBothAllowRest) {
  struct Case {
    bool idle, mayRest;
    bool rests;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const Case& c : cases) {
    const std::vector<TickAt> ticks = Beat(2200, c.idle, c.mayRest);
    SCOPED_TRACE(testing::Message() << "idle " << c.idle << ", may rest " << c.mayRest);
    // Every beat up to the last tick is told, whether it ticked or was left out.
    ASSERT_FALSE(ticks.empty());
    EXPECT_NEAR(BeatsOf(ticks), (ticks.back().wallMs - ticks.front().wallMs) / kBeatMs + 1, 1);
    if (c.rests) {
      EXPECT_LE(ticks.size(), 5u);  // one a second, and the first
    } else {
      // None left out: only a tick late by half a beat, on a busy machine, stands for two.
      EXPECT_GE(ticks.size(), 18u);
      EXPECT_LE(BeatsOf(ticks) - static_cast<int>(ticks.size()), 2);
    }
  }
}

TEST(RestingBeat, ARestingBeatTicksOnTheFirstBeatOfEachNewSecond) {
  const std::vector<TickAt> ticks = Beat(3300, true, true);
  ASSERT_GE(ticks.size(), 3u);
  // No second of the wall clock goes by without a tick soon after it began, and none has
  // two: the program's clock is whole seconds.
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    EXPECT_NE(ticks[i].wallMs / 1000, ticks[i - 1].wallMs / 1000);
    EXPECT_LT(ticks[i].wallMs % 1000, kBeatMs + 250) << "tick " << i;
  }
}

TEST(RestingBeat, AnEventEndsTheRestAtTheNextBeat) {
  qint64 postedAt = 0;
  const std::vector<TickAt> ticks = Beat(2500, true, true, [&](QObject& other) {
    // Well inside a second, so that the second's change cannot be what brings the tick.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 in = 1000 + (1200 - now % 1000);
    QTimer::singleShot(static_cast<int>(in), &other, [&] {
      postedAt = QDateTime::currentMSecsSinceEpoch();
      QCoreApplication::postEvent(&other, new QEvent(QEvent::User));
    });
  });
  ASSERT_GT(postedAt, 0);
  const TickAt* after = nullptr;
  for (const TickAt& t : ticks)
    if (!after && t.wallMs >= postedAt) after = &t;
  ASSERT_NE(after, nullptr);
  EXPECT_LT(after->wallMs - postedAt, kBeatMs + 150);
  EXPECT_EQ(after->wallMs / 1000, postedAt / 1000);  // not left for the next second
  EXPECT_GT(after->beats, 1);
}

TEST(RestingBeat, TheBeatsOfTwoRunsRestTogether) {
  // One run a monitor: beats started apart fall on the same moments, one wake-up for both.
  std::vector<qint64> first, second;
  RestingBeat a(
      kBeatMs, [&](int) { return first.push_back(QDateTime::currentMSecsSinceEpoch()), true; },
      [] { return true; });
  QEventLoop pause;
  QTimer::singleShot(70, &pause, &QEventLoop::quit);
  pause.exec();
  RestingBeat b(
      kBeatMs, [&](int) { return second.push_back(QDateTime::currentMSecsSinceEpoch()), true; },
      [] { return true; });
  QEventLoop loop;
  QTimer::singleShot(2500, &loop, &QEventLoop::quit);
  loop.exec();
  // Neither wakes the other: both rest, a tick a second and the first.
  EXPECT_LE(first.size(), 5u);
  EXPECT_LE(second.size(), 5u);
  // Each beat's first tick comes a beat after it started; from its first rest on, it ticks
  // with the other.
  ASSERT_GE(second.size(), 2u);
  for (std::size_t i = 1; i < second.size(); ++i) {
    const qint64 at = second[i];
    const bool together = std::any_of(first.begin(), first.end(),
                                      [at](qint64 other) { return std::abs(other - at) <= 20; });
    EXPECT_TRUE(together) << at % 1000;
  }
}
