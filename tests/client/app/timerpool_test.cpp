#include "client/seam/timerpool.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <vector>

namespace {

struct Fired {
  std::vector<int> ticks;
  int now = 0;
};

void tick(TQVTimerPool& pool, int n, Fired* f = nullptr) {
  for (int i = 0; i < n; ++i) {
    if (f) ++f->now;
    pool.Timer1Timer();
  }
}

}  // namespace

TEST(TimerPool, IntervalIsStoredInWholeTicks) {
  const struct {
    std::uint16_t ms, ticks;
  } cases[] = {{55000, 550}, {1800, 18}, {150, 1}, {100, 1}, {99, 0}, {0, 0}, {28000, 280}};
  for (const auto& c : cases) {
    TQVTimerPool pool;
    pool.AddTimer(0, c.ms, nullptr);
    EXPECT_EQ(pool.Timer(0)->Interval(), c.ticks) << c.ms;
  }
}

TEST(TimerPool, UnknownIndexIsNullAndDuplicateKeepsFirst) {
  TQVTimerPool pool;
  int first = 0, second = 0;
  pool.AddTimer(3, 300, [&](QObject*) { ++first; });
  pool.AddTimer(3, 100, [&](QObject*) { ++second; });
  EXPECT_EQ(pool.Timer(4), nullptr);
  EXPECT_EQ(pool.count(), 1u);
  EXPECT_EQ(pool.Timer(3)->Interval(), 3);
  pool.Timer(3)->SetEnabled(true);
  tick(pool, 3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST(TimerPool, FiresEveryIntervalAndRestartsWhenSwitchedOnAgain) {
  TQVTimerPool pool;
  Fired f;
  pool.AddTimer(1, 300, [&](QObject* sender) {
    EXPECT_EQ(sender, &pool);  // the sender is the pool, not the item
    f.ticks.push_back(f.now);
  });
  tick(pool, 2, &f);  // off: nothing counts
  pool.Timer(1)->SetEnabled(true);  // switched on at tick 2
  tick(pool, 7, &f);
  EXPECT_EQ(f.ticks, (std::vector<int>{5, 8}));

  // Off and on again between firings: the count starts over.
  f.ticks.clear();
  tick(pool, 1, &f);  // tick 10: counter 2 of 3
  pool.Timer(1)->SetEnabled(false);
  pool.Timer(1)->SetEnabled(true);
  tick(pool, 3, &f);
  EXPECT_EQ(f.ticks, (std::vector<int>{13}));
}

TEST(TimerPool, SwitchingOffKeepsTheCountAndIntervalResetsIt) {
  TQVTimerPool pool;
  pool.AddTimer(0, 500, nullptr);
  auto* item = pool.Timer(0);
  item->SetEnabled(true);
  tick(pool, 3);
  item->SetEnabled(false);
  EXPECT_EQ(item->Counter(), 3);
  item->SetInterval(800);
  EXPECT_EQ(item->Counter(), 0);
  EXPECT_EQ(item->Interval(), 8);
}

TEST(TimerPool, OneShotSwitchesItselfOff) {
  TQVTimerPool pool;
  int fired = 0;
  pool.AddTimer(0, 100, [&](QObject*) {
    ++fired;
    pool.Timer(0)->SetEnabled(false);
  });
  pool.Timer(0)->SetEnabled(true);
  tick(pool, 5);
  EXPECT_EQ(fired, 1);
}

TEST(TimerPool, DisabledPoolRunsNothingAndKeepsCounters) {
  TQVTimerPool pool;
  int fired = 0;
  pool.AddTimer(0, 300, [&](QObject*) { ++fired; });
  pool.Timer(0)->SetEnabled(true);
  tick(pool, 2);
  pool.setMyEnabled(false);
  EXPECT_FALSE(pool.myEnabled());
  // The real timer is off; waiting lets no tick through.
  QEventLoop loop;
  QTimer::singleShot(350, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(pool.Timer(0)->Counter(), 2);
  pool.setMyEnabled(true);
  tick(pool, 1);
  EXPECT_EQ(fired, 1);
}

TEST(TimerPool, IntervalZeroFiresOnlyAfterTheCounterWraps) {
  TQVTimerPool pool;
  int fired = 0;
  pool.AddTimer(0, 50, [&](QObject*) { ++fired; });
  pool.Timer(0)->SetEnabled(true);
  pool.setMyEnabled(false);
  tick(pool, 65535);
  EXPECT_EQ(fired, 0);
  tick(pool, 1);
  EXPECT_EQ(fired, 1);
}

// A handler that switches another item on: a later item counts in the same tick, an
// earlier one only from the next.
TEST(TimerPool, SwitchesDuringATickReachLaterItemsInTheSameTick) {
  const struct {
    std::uint16_t other;
    int firesAtTick;
  } cases[] = {{5, 2}, {1, 3}};
  for (const auto& c : cases) {
    TQVTimerPool pool;
    pool.setMyEnabled(false);
    Fired f;
    pool.AddTimer(3, 100, [&](QObject*) { pool.Timer(c.other)->SetEnabled(true); pool.Timer(3)->SetEnabled(false); });
    pool.AddTimer(c.other, 200, [&](QObject*) { f.ticks.push_back(f.now); });
    pool.Timer(3)->SetEnabled(true);
    tick(pool, 4, &f);
    ASSERT_FALSE(f.ticks.empty()) << c.other;
    EXPECT_EQ(f.ticks.front(), c.firesAtTick) << c.other;
  }
}

TEST(TimerPool, HandlerMayClearThePoolOrRunAModalLoop) {
  TQVTimerPool pool;
  pool.setMyEnabled(false);
  int nested = 0, after = 0;
  // Item 0 runs a nested loop in which the pool keeps ticking (as a modal window would);
  // item 1 fires inside it; item 2, switched on once the loop is over, still fires in the
  // outer pass and clears everything from within it.
  pool.AddTimer(0, 100, [&](QObject*) {
    pool.Timer(0)->SetEnabled(false);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      for (int i = 0; i < 3; ++i) pool.Timer1Timer();
      loop.quit();
    });
    loop.exec();
    pool.Timer(2)->SetEnabled(true);
  });
  pool.AddTimer(1, 100, [&](QObject*) { ++nested; });
  pool.AddTimer(2, 100, [&](QObject*) {
    ++after;
    pool.ClearTimers();
  });
  for (std::uint16_t i : {0, 1}) pool.Timer(i)->SetEnabled(true);
  pool.Timer1Timer();
  EXPECT_EQ(nested, 4);  // three nested ticks and the outer one
  EXPECT_EQ(after, 1);
  EXPECT_EQ(pool.count(), 0u);
  pool.Timer1Timer();  // nothing left, nothing breaks
}

TEST(TimerPool, ATickNowCountsAsOneTickWhileThePoolRuns) {
  for (const bool running : {true, false}) {
    TQVTimerPool pool;
    int fired = 0;
    pool.AddTimer(0, 100, [&](QObject*) { ++fired; });
    pool.AddTimer(1, 300, nullptr);
    pool.Timer(0)->SetEnabled(true);
    pool.Timer(1)->SetEnabled(true);
    pool.setMyEnabled(running);
    pool.TickNow();
    EXPECT_EQ(fired, running ? 1 : 0) << running;
    EXPECT_EQ(pool.Timer(1)->Counter(), running ? 1 : 0) << running;
    EXPECT_EQ(pool.myEnabled(), running);
  }
}
