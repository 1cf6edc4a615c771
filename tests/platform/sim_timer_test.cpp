// Timer rules of the simulation, which every animation test relies on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace tomiro::sim {
namespace {

// Fixture holding one simulation with default options and the list of simulated times at which
// recorded ticks arrived; gtest builds a new fixture for each test, so every test starts at time 0
// with an empty list.
class SimTimerTest : public ::testing::Test {
 protected:
  SimPlatform sim{SimPlatform::Options{}};
  std::vector<std::int64_t> ticks;

  // Makes a named timer whose handler appends sim.now() to ticks. The fixture owns the list and
  // the caller owns the timer through the returned pointer; as the stopped-timer test shows, a new
  // timer does not run until start().
  std::unique_ptr<platform::Timer> recordingTimer(const std::string& name, int interval) {
    auto t = sim.createTimer(name, interval);
    t->onTick = [this] { ticks.push_back(sim.now()); };
    return t;
  }
};

TEST_F(SimTimerTest, TicksEveryIntervalFromItsStart) {
  auto t = recordingTimer("tmr", 100);
  // Starting at 40 with interval 100 gives ticks at 140, 240 and 340; 440 lies past runUntil(400),
  // and the clock still ends at exactly 400.
  sim.runUntil(40);
  t->start();
  sim.runUntil(400);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{140, 240, 340}));
  EXPECT_EQ(sim.now(), 400);
}

TEST_F(SimTimerTest, SetIntervalOnARunningTimerRestartsItsPeriod) {
  auto t = recordingTimer("tmr", 100);
  t->start();
  // At 150 the tick due at 200 is dropped and a fresh period counts from 150, so the ticks after
  // the first come at 250 and 350.
  sim.at(150, [&] { t->setInterval(100); });
  sim.runUntil(400);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 250, 350}));
}

TEST_F(SimTimerTest, SetIntervalOnAStoppedTimerDoesNotStartIt) {
  auto t = recordingTimer("tmr", 100);
  t->setInterval(50);
  sim.runUntil(300);
  EXPECT_TRUE(ticks.empty());
  EXPECT_FALSE(t->running());
  EXPECT_EQ(t->interval(), 50);
}

TEST_F(SimTimerTest, StartOnARunningTimerChangesNothing) {
  auto t = recordingTimer("tmr", 100);
  t->start();
  // The second start at 50 keeps the period begun at 0: ticks stay at 100 and 200, not 150 and
  // 250.
  sim.at(50, [&] { t->start(); });
  sim.runUntil(250);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 200}));
}

TEST_F(SimTimerTest, StopEndsTheTicksAndARestartCountsFromThen) {
  auto t = recordingTimer("tmr", 100);
  t->start();
  // The stop at 150 cancels the tick due at 200; the restart at 420 gives 520, and 620 lies past
  // 600.
  sim.at(150, [&] { t->stop(); });
  sim.at(420, [&] { t->start(); });
  sim.runUntil(600);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 520}));
}

TEST_F(SimTimerTest, NeverFiresInsideItsOwnHandler) {
  auto t = sim.createTimer("tmr", 100);
  int depth = 0, maxDepth = 0;
  // The first tick comes at 100; sleeping 250 moves the clock to 350, and the pump inside the
  // handler must not call the handler again, so depth never passes 1.
  t->onTick = [&] {
    ticks.push_back(sim.now());
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (ticks.size() == 1) {
      sim.sleep(250);  // the tick due at 200 falls inside this handler
      sim.pumpEvents();
    }
    --depth;
  };
  t->start();
  sim.runUntil(600);
  EXPECT_EQ(maxDepth, 1);
  // The skipped tick was due at 200; the next lies one interval after the pump.
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 450, 550}));
}

TEST_F(SimTimerTest, TicksDueDuringASleepAreServedOnceAtTheNextPump) {
  auto t = recordingTimer("tmr", 100);
  t->start();
  int servedByPump = 0;
  // Sleeping from 50 to 450 lets four ticks fall due, but the pump serves just one, at 450; the
  // period then runs on from there, giving 550 and 650.
  sim.at(50, [&] {
    sim.sleep(400);  // 100, 200, 300 and 400 fall due meanwhile
    const auto before = ticks.size();
    sim.pumpEvents();
    servedByPump = static_cast<int>(ticks.size() - before);
  });
  sim.runUntil(700);
  EXPECT_EQ(servedByPump, 1);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{450, 550, 650}));
}

TEST_F(SimTimerTest, ALateTickKeepsThePhaseWhenTheNextIsStillAhead) {
  auto t = recordingTimer("tmr", 100);
  t->start();
  // The tick due at 100 is served late at 130, but the next one, due at 200, is still ahead, so
  // 200 and 300 keep the original phase.
  sim.at(60, [&] {
    sim.sleep(70);  // the tick due at 100 is served at 130
    sim.pumpEvents();
  });
  sim.runUntil(350);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{130, 200, 300}));
}

// As in Qt: at the same instant, in the order the ticks were scheduled (a
// timer's next tick is scheduled when it starts and when it ticks).
TEST_F(SimTimerTest, TimersDueAtTheSameInstantFireInTheOrderTheirTicksWereScheduled) {
  // slow and same schedule their 200 ticks when they start. fast schedules its 200 tick only when
  // it ticks at 100, which comes after both, so at 200 the order is slow, same, fast.
  std::vector<std::string> order;
  auto slow = sim.createTimer("slow", 200);
  auto fast = sim.createTimer("fast", 100);
  auto same = sim.createTimer("same", 200);
  slow->onTick = [&] { order.push_back("slow@" + std::to_string(sim.now())); };
  fast->onTick = [&] { order.push_back("fast@" + std::to_string(sim.now())); };
  same->onTick = [&] { order.push_back("same@" + std::to_string(sim.now())); };
  slow->start();
  fast->start();
  same->start();
  sim.runUntil(200);
  EXPECT_EQ(order, (std::vector<std::string>{"fast@100", "slow@200", "same@200", "fast@200"}));
}

TEST_F(SimTimerTest, AHandlerMayStopOrDestroyItsOwnTimer) {
  auto t = sim.createTimer("tmr", 100);
  int count = 0;
  t->onTick = [&] {
    // On the second tick the handler destroys its own timer by resetting the owning pointer;
    // nothing ticks after that up to 1000, and the name no longer resolves.
    if (++count == 2) t.reset();
  };
  t->start();
  sim.runUntil(1000);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(sim.timer("tmr"), nullptr);
}

TEST_F(SimTimerTest, TimersAreFoundByName) {
  auto t = recordingTimer("tmrDOWN", 200);
  // Lookup needs the exact name; an unknown name gives nullptr.
  EXPECT_EQ(sim.timer("tmrDOWN"), t.get());
  EXPECT_EQ(sim.timer("tmrUP"), nullptr);
}

TEST_F(SimTimerTest, SleepAdvancesTheClockAndServesNothing) {
  auto t = recordingTimer("tmr", 10);
  t->start();
  // Sleep only moves the clock: all hundred ticks due at 10 to 1000 stay unserved because nothing
  // pumps.
  sim.sleep(1000);
  EXPECT_EQ(sim.now(), 1000);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(SimTimerTest, ATimerWithoutAPositiveIntervalIsOnButNeverTicks) {
  // With interval 0 the timer reports running but never ticks; setInterval(100) at 500 starts a
  // period, giving 600 and 700, and runUntil(700) includes a tick due at 700.
  auto t = recordingTimer("tmr", 0);
  t->start();
  sim.runUntil(500);
  EXPECT_TRUE(t->running());
  EXPECT_TRUE(ticks.empty());
  t->setInterval(100);  // a period starts now
  sim.runUntil(700);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{600, 700}));
}

}  // namespace
}  // namespace tomiro::sim
