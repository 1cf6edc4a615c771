// What the player sees of a cast, and for how long: the screen as the
// platform presents it, not the surfaces the game draws on. The player times
// the swing by the frame on screen, so each frame must be there for the
// whole of its wait.
#include <gtest/gtest.h>

#include <algorithm>

#include "cast/cast_support.h"
#include "support/case_names.h"

namespace tomiro {
namespace {

using namespace casttest;
using Frames = std::vector<sim::SimPlatform::ShownFrame>;

// Whether a picture of the playfield shows pose k where the angler stands
// (scene point (0, 140): pixel row 100).
bool showsPose(const platform::Picture& frame, GameHarness& h, int k) {
  const auto& pose = *h.game.pics.imgM[static_cast<std::size_t>(k)];
  const platform::Size s = pose.size();
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (frame.pixel(x, 100 + y) != pose.pixel(x, y)) return false;
  return true;
}

// The frames that showed pose k, with how long each stayed.
struct Shown {
  std::int64_t since = -1;
  std::int64_t until = -1;  // when the next frame replaced it
};
Shown poseShown(GameHarness& h, const Frames& frames, int k, std::int64_t from) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].since < from || !showsPose(*frames[i].picture, h, k)) continue;
    Shown s{frames[i].since, -1};
    for (std::size_t j = i + 1; j < frames.size() && s.until < 0; ++j)
      if (!showsPose(*frames[j].picture, h, k)) s.until = frames[j].since;
    return s;
  }
  return {};
}

TEST(CastScreen, SwingFrameKIsOnScreenFromItsDrawingForTheWholeOfItsPause) {
  GameHarness h;
  readyToCast(h);
  h.sim.recordScreen(kPlayfield);
  const std::int64_t t0 = h.now() + 100;
  startSwing(h, t0);
  h.sim.runUntil(t0 + 2000);
  const Frames& frames = h.sim.screenRecord(kPlayfield);
  for (int k = 1; k <= 17; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const Shown s = poseShown(h, frames, k, t0);
    EXPECT_EQ(s.since, t0 + (k - 1) * 100);
    EXPECT_EQ(s.until, t0 + k * 100);
    // And what a player pressing in the middle of it sees:
    const auto seen = h.sim.shownAt(kPlayfield, t0 + (k - 1) * 100 + 50);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(showsPose(*seen, h, k));
  }
}

// The right press made while a frame is on screen releases the line at that
// frame's row, counted from what was shown, not from what was drawn.
TEST(CastScreen, APressSeenOnTheTwelveOClockPoseThrowsTheLongestCast) {
  GameHarness h;
  readyToCast(h);
  h.sim.recordScreen(kPlayfield);
  const std::int64_t t0 = h.now() + 100;
  const Swing swing = startSwing(h, t0);
  // The player reacts 30 ms after the pose appears.
  bool pressedOnPose = false;
  h.sim.at(t0 + 1030, [&] { pressedOnPose = showsPose(*h.sim.shownPicture(kPlayfield), h, 11); });
  swing.rightDown(t0 + 1030);
  swing.rightUp(t0 + 8000);
  h.sim.runUntil(t0 + 8500);
  EXPECT_TRUE(pressedOnPose);
  ASSERT_TRUE(h.st().LURE_IN_WATER);
  EXPECT_NEAR(h.st().LURE_X, tableLanding(12), 1.0);
}

// The lifted rod of the end of a cast stays for the return to the ready
// state's pause, before the standing angler replaces it.
struct EndCase {
  const char* name;
  MouseButton hold;  // left: retrieve; right: reel in
};

class CastEndScreen : public ::testing::TestWithParam<EndCase> {};

TEST_P(CastEndScreen, ShowsTheLiftedRodForAbout100Ms) {
  GameHarness h;
  readyToCast(h);
  useBackground(h, makeBackground(h.sim, [](int) { return -140; }));
  paintZones(h, {});
  h.st().CAST_NUM = 1;
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 150);
  h.sim.recordScreen(kPlayfield);
  h.sim.mouseDown(landing + 300, kPlayfield, GetParam().hold);
  h.sim.runUntil(landing + 5000);
  ASSERT_FALSE(h.st().LURE_IN_WATER) << "the lure did not come back";
  ASSERT_EQ(h.prompt(), "キャスティング");
  const Shown lifted = poseShown(h, h.sim.screenRecord(kPlayfield), 5, landing + 300);
  ASSERT_GE(lifted.since, 0) << "the lifted rod never reached the screen";
  EXPECT_GE(lifted.until - lifted.since, 100);
  EXPECT_LT(lifted.until - lifted.since, 150);
  EXPECT_TRUE(showsPose(*h.sim.shownPicture(kPlayfield), h, 0)) << "the angler stands ready";
}

std::string caseName(const EndCase& c) { return std::string(c.name); }
TOMIRO_PRINTED_BY_CASE_NAME(EndCase)

INSTANTIATE_TEST_SUITE_P(Ends, CastEndScreen,
                         ::testing::Values(EndCase{"Retrieve", MouseButton::Left},
                                           EndCase{"ReelIn", MouseButton::Right}),
                         tomiro::testing::byCaseName);

bool columnHasColour(const platform::Picture& frame, int x, Rgb colour) {
  for (int y = 0; y < frame.size().h; ++y)
    if (frame.pixel(x, y) == colour) return true;
  return false;
}

TEST(CastScreen, TheStrikeStaysOnScreenThroughItsPause) {
  constexpr Rgb kStrikeYellow = rgb(255, 255, 0);
  GameHarness h;
  readyToCast(h);
  useBackground(h, makeBackground(h.sim, [](int) { return -140; }));
  paintZones(h, {{380, 0, 440, -40, core::bassClass(50).zoneColor}});
  h.st().CAST_NUM = 1;
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);
  h.sim.recordScreen(kPlayfield);
  const std::int64_t press = landing + 300;
  h.sim.mouseDown(press, kPlayfield, MouseButton::Right);
  h.sim.runUntil(press + 1000);
  ASSERT_TRUE(h.st().BASS_HOOKED);

  const auto before = h.sim.shownAt(kPlayfield, press - 1);
  ASSERT_NE(before, nullptr);
  EXPECT_FALSE(columnHasColour(*before, 230, kStrikeYellow));
  const Frames& frames = h.sim.screenRecord(kPlayfield);
  auto strike = std::find_if(frames.begin(), frames.end(), [&](const auto& f) {
    return f.since >= press && columnHasColour(*f.picture, 230, kStrikeYellow);
  });
  ASSERT_NE(strike, frames.end()) << "the strike never reached the screen";
  EXPECT_EQ(strike->since, press);
  ASSERT_NE(std::next(strike), frames.end());
  EXPECT_GE(std::next(strike)->since - strike->since, 300) << "the fight drew over the strike";
}

}  // namespace
}  // namespace tomiro
