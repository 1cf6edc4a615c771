// The sounds of a cast, as the simulation hears them, and the silence of a
// game without its sound bank.
#include <gtest/gtest.h>

#include "cast/cast_support.h"

namespace tomiro {
namespace {

using namespace casttest;

// One scripted scenario: the stem of its test names, the input script run after readyToCast, and
// the sounds it must produce, in order, as soundsSince renders them.
struct SoundCase {
  const char* name;
  // Scripts the player after a new game with the angler standing ready.
  std::function<void(GameHarness&)> play;
  // Compared only while SOUND_ON is set; with the bank off the test requires an empty list
  // instead.
  std::vector<std::string> heard;
};

// The right press in the middle of swing frame 11 is held until 6000 ms after the swing began, so
// the lure flies its whole arc; the run ends 100 ms after the release.
void heldCast(GameHarness& h) {
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(11));
  swing.rightUp(swing.t0 + 6000);
  h.sim.runUntil(swing.t0 + 6100);
}

// Same press as heldCast, but the release falls just before flight point 10, so the lure is
// dropped in mid-flight; the expected sounds match the held cast.
void droppedCast(GameHarness& h) {
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(11));
  swing.rightUp(swing.beforeFlightPoint(10));
  h.sim.runUntil(swing.t0 + 5000);
}

// Pressing at frame 10 and letting go at frame 13 is still inside the swing, so the list ends at
// "stop".
void earlyRelease(GameHarness& h) {
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(10));
  swing.rightUp(swing.frameMiddle(13));
  h.sim.runUntil(swing.t0 + 3000);
}

// Empty zone map, so nothing can be struck; the lure lands at x = 600 and the right button is held
// from t + 300 to t + 700.
void reelInAndLetGo(GameHarness& h) {
  paintZones(h, {});
  const std::int64_t t = h.now() + 100;
  landAt(h, t, 600);
  h.sim.mouseDown(t + 300, kPlayfield, MouseButton::Right);
  h.sim.mouseUp(t + 700, kPlayfield, MouseButton::Right);
  h.sim.runUntil(t + 1000);
}

// Landing at x = 300 with the right button pressed at t + 300 and never released before the run
// ends 2700 ms later.
void reelInToTheBank(GameHarness& h) {
  paintZones(h, {});
  const std::int64_t t = h.now() + 100;
  landAt(h, t, 300);
  h.sim.mouseDown(t + 300, kPlayfield, MouseButton::Right);
  h.sim.runUntil(t + 3000);
}

// The 40 cm zone spans x 500–700 and y 0 to −100 around the landing point x = 600, so the press at
// t + 300 strikes; 350 ms more reaches past the fight loop at t + 600.
void strike(GameHarness& h) {
  paintZones(h, {{500, 0, 700, -100, core::bassClass(40).zoneColor}});
  const std::int64_t t = h.now() + 100;
  landAt(h, t, 600);
  h.sim.mouseDown(t + 300, kPlayfield, MouseButton::Right);
  h.sim.runUntil(t + 300 + 350);
}

// The landing helper plays the splash of a dropped lure; the lists below
// leave it out where it is not part of the scenario.
const std::vector<SoundCase>& soundCases() {
  // Built once, on first call, and shared by the test body and the name generator; the six entries
  // must stay in step with Range(0, 6).
  static const std::vector<SoundCase> cases = {
      {"HeldCast", heldCast, {"play 101", "loop 102", "stop", "play 103"}},
      {"DroppedCast", droppedCast, {"play 101", "loop 102", "stop", "play 103"}},
      {"EarlyRelease", earlyRelease, {"play 101", "stop"}},
      {"ReelInAndLetGo", reelInAndLetGo, {"play 103", "loop 102", "stop"}},
      {"ReelInToTheBank", reelInToTheBank, {"play 103", "loop 102", "stop"}},
      {"Strike", strike, {"play 103", "play 104", "loop 106"}},
  };
  return cases;
}

// Parameter: an index into soundCases() and whether SOUND_ON is set.
class CastSounds : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(CastSounds, PlayOnlyWhileTheSoundBankIsOn) {
  const SoundCase& c = soundCases()[std::get<0>(GetParam())];
  const bool soundOn = std::get<1>(GetParam());
  GameHarness h;
  readyToCast(h);
  h.st().SOUND_ON = soundOn;
  // Sounds recorded while the game was set up are skipped, so only the scenario's own sounds are
  // compared.
  const std::size_t before = h.sim.sounds().size();
  c.play(h);
  const auto heard = soundsSince(h, before);
  if (soundOn)
    EXPECT_EQ(heard, c.heard);
  else
    EXPECT_TRUE(heard.empty()) << "not even a stop";
}

// Six scenarios times two sound settings give twelve instances, named like HeldCastSoundOn.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, CastSounds,
    ::testing::Combine(::testing::Range<std::size_t>(0, 6), ::testing::Bool()),
    [](const auto& info) {
      return std::string(soundCases()[std::get<0>(info.param)].name) +
             (std::get<1>(info.param) ? "SoundOn" : "SoundOff");
    });

TEST(CastSounds, TheFightLoopFollowsTheStrikeAfter300Ms) {
  GameHarness h;
  readyToCast(h);
  h.st().SOUND_ON = true;
  paintZones(h, {{500, 0, 700, -100, core::bassClass(40).zoneColor}});
  const std::int64_t t = h.now() + 100;
  landAt(h, t, 600);
  h.sim.mouseDown(t + 300, kPlayfield, MouseButton::Right);
  h.sim.runUntil(t + 300 + 350);
  const auto& all = h.sim.sounds();
  ASSERT_GE(all.size(), 2u);
  // Takes the last two records as the strike and the fight loop, so no other sound may follow them
  // within the 650 ms run.
  const auto& strikeSound = all[all.size() - 2];
  const auto& fightLoop = all[all.size() - 1];
  EXPECT_EQ(strikeSound.slot, 104);
  EXPECT_EQ(strikeSound.time, t + 300);
  EXPECT_EQ(fightLoop.slot, 106);
  EXPECT_EQ(fightLoop.op, sim::SimPlatform::SoundOp::Loop);
  EXPECT_EQ(fightLoop.time, t + 600);
}

}  // namespace
}  // namespace tomiro
