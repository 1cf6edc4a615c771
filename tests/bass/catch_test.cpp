// The catch window on the simulation: the measured size, the photo with the
// banner, the wriggle and the shadowed size text, OK with the record and
// BIG_GET, and what follows the catch.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "bass/catch_window.h"
#include "bass_fixture.h"
#include "scene/pictures.h"
#include "support/case_names.h"

namespace tomiro::bass::testing {
namespace {

// Inside this anonymous namespace this name hides the fixture's random draw called kRed, so in
// this file kRed is a pixel colour, the photo's red backdrop, and not a forced line colour.
constexpr Rgb kRed = platform::rgb(255, 0, 0);
// Colour of the size text. The shadow test accepts only this colour and black as text pixels.
constexpr Rgb kYellowText = platform::rgb(255, 255, 0);

// Adds readers for the record window's log and for the zone map to the booted-game fixture.
class Catches : public BassGame {
 protected:
  // The record window's message label gathers the catch lines and the end-of-game summary. Tests
  // search it for substrings rather than compare it whole.
  std::string log() { return h.sim.control("Form4.lblMSG")->text(); }

  // Colours present on the zone map.
  std::set<Rgb> zoneColours() {
    std::set<Rgb> colours;
    const platform::Surface& map = *g.f1.picWATER;
    // Scans every pixel of an 800 by 360 area of the zone map. Only which colours occur matters,
    // not where they lie.
    for (int y = 0; y < 360; ++y)
      for (int x = 0; x < 800; ++x) colours.insert(map.pixel(x, y));
    return colours;
  }
};

// The table expects the class plus the whole part of ten times the draw. For example, 50 with draw
// 0.25 lands 52, and 30 with 0.999 lands 39.
struct SizeCase {
  int cm;
  double r;
  int landed;
};

class MeasuredSize : public Catches, public ::testing::WithParamInterface<SizeCase> {};

// Landing one bass from a new game makes the record total, the maximum and the shown size all
// equal the measured size. The counter reads one fish.
TEST_P(MeasuredSize, OkHandsTheMeasuredSizeToTheRecord) {
  const SizeCase& c = GetParam();
  landBass(c.cm, c.r);
  // The ready prompt returns only after OK has closed the catch window and the game has taken the
  // catch.
  ASSERT_TRUE(runUntil([&] { return ready(); }));
  EXPECT_EQ(st.TOTAL_KG, c.landed);
  EXPECT_EQ(st.MAX_CM, c.landed);
  EXPECT_EQ(st.GET_NUM, 1);
  EXPECT_EQ(g.f1.lblGET->text(), "1 匹");
  // The log line has exactly three spaces after "GET !", so the search text must match that
  // spacing.
  EXPECT_NE(log().find("GET !   " + std::to_string(c.landed) + " Cm"), std::string::npos)
      << log();
  EXPECT_EQ(h.sim.window("Form3"), nullptr) << "the window is discarded once closed";
}

// Builds names such as Class30_Landed39, so two cases of one class stay apart by their landed
// size.
std::string caseName(const SizeCase& c) {
  return "Class" + std::to_string(c.cm) + "_Landed" +
         std::to_string(c.landed);
}
TOMIRO_PRINTED_BY_CASE_NAME(SizeCase)

INSTANTIATE_TEST_SUITE_P(Classes, MeasuredSize,
                         ::testing::Values(SizeCase{30, 0.0, 30}, SizeCase{30, 0.999, 39},
                                           SizeCase{40, 0.5, 45}, SizeCase{50, 0.25, 52},
                                           SizeCase{60, 0.999, 69}, SizeCase{70, 0.0, 70},
                                           SizeCase{70, 0.999, 79}),
                         tomiro::testing::byCaseName);

// sprite is where the bass frame is drawn, scaled, in the 280 by 400 photo. The 79 cm case is 420
// high from y = 34, so it reaches below the photo's bottom edge.
struct PhotoCase {
  int cm;
  double r;
  int landed;
  platform::Rect sprite;
};

class Photo : public Catches, public ::testing::WithParamInterface<PhotoCase> {
 protected:
  // The photo as it must look after a tick: backdrop, the size text in yellow
  // over its shadow 8 pixels down and right, and the bass frame on top.
  platform::PictureRef expectedFrame(int frame, const std::string& text, platform::Rect at) {
    platform::Platform& p = h.sim;
    auto surface = p.createSurface({280, 400});
    surface->setBackgroundPicture(scene::loadPicture(p, "form3/backdrop", {280, 400}));
    surface->clear();
    const platform::Font font{platform::kFaceMonospace, st.FONT_36, true};
    surface->drawText(148, 350, text, font, platform::rgb(0, 0, 0));
    surface->drawText(140, 342, text, font, kYellowText);
    const std::string n = std::to_string(frame);
    surface->drawPictureScaled(*scene::loadPicture(p, "form3/imgM_GET_" + n, {130, 350}, true),
                               at.x, at.y, at.w, at.h, platform::RasterOp::And);
    surface->drawPictureScaled(*scene::loadPicture(p, "form3/imgGET_" + n, {130, 350}), at.x,
                               at.y, at.w, at.h, platform::RasterOp::Xor);
    return h.sim.inspection().snapshot(*surface);
  }

  // Counts differing pixels over the full photo size. Zero means the frame matches pixel for
  // pixel.
  static int differing(const platform::Picture& a, const platform::Picture& b) {
    int n = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 280; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
};

// OK is pressed 1700 ms after opening. The timer runs every 500 ms, so it ticks at 500, 1000 and
// 1500 and yields exactly three frames.
TEST_P(Photo, BannerFirstThenTheBassWrigglesOverTheShadowedSize) {
  const PhotoCase& c = GetParam();
  platform::PictureRef atOpen;
  std::vector<platform::PictureRef> frames;
  std::vector<std::int64_t> tickTimes;
  landBass(c.cm, c.r, 1700, [&] {
    platform::Surface& photo = *h.sim.control("Form3.picPHOTO")->surface();
    atOpen = h.sim.inspection().snapshot(photo);
    platform::Timer* timer = h.sim.timer("Form3.Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 500);
    auto inner = timer->onTick;
    // The game's own handler runs first, so each snapshot holds the frame that tick has just
    // drawn.
    timer->onTick = [&, inner, surface = &photo] {
      inner();
      tickTimes.push_back(h.now());
      frames.push_back(h.sim.inspection().snapshot(*surface));
    };
  });
  ASSERT_TRUE(runUntil([&] { return ready(); }));

  // On opening: the banner on red, nothing else.
  ASSERT_TRUE(atOpen);
  const platform::PictureRef banner = scene::loadPicture(h.sim, "form3/imgGETO", {200, 130});
  // Two opposite corners red show that the opening photo is a plain red field behind the banner.
  EXPECT_EQ(atOpen->pixel(0, 0), kRed);
  EXPECT_EQ(atOpen->pixel(279, 399), kRed);
  int bannerMismatch = 0;
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 200; ++x) bannerMismatch += atOpen->pixel(40 + x, 80 + y) != banner->pixel(x, y);
  EXPECT_EQ(bannerMismatch, 0);

  // Then frames 1, 2, 1 every 500 ms.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(tickTimes[1] - tickTimes[0], 500);
  EXPECT_EQ(tickTimes[2] - tickTimes[1], 500);
  const std::string text = sizeText(c.landed);
  const platform::PictureRef one = expectedFrame(1, text, c.sprite);
  const platform::PictureRef two = expectedFrame(2, text, c.sprite);
  EXPECT_EQ(differing(*frames[0], *one), 0);
  EXPECT_EQ(differing(*frames[1], *two), 0);
  EXPECT_EQ(differing(*frames[2], *one), 0);
  // Without this check the alternation 1, 2, 1 would prove nothing if both frames were the same
  // picture.
  EXPECT_GT(differing(*one, *two), 0) << "the two frames of the wriggle look alike";
}

std::string caseName(const PhotoCase& c) { return "Landed" + std::to_string(c.landed); }
TOMIRO_PRINTED_BY_CASE_NAME(PhotoCase)

INSTANTIATE_TEST_SUITE_P(Sizes, Photo,
                         ::testing::Values(PhotoCase{30, 0.0, 30, {78, 34, 65, 175}},
                                           PhotoCase{70, 0.999, 79, {29, 34, 163, 420}}),
                         tomiro::testing::byCaseName);

// OK comes 800 ms after opening, so the 500 ms timer draws at least one frame. Only the first
// frame is examined.
TEST_F(Catches, SizeTextIsYellowWithADarkShadowBelowRight) {
  // At 30 cm the bass hangs well above the text, which shows whole.
  std::vector<platform::PictureRef> frames;
  landBass(30, 0.0, 800, [&] {
    platform::Timer* timer = h.sim.timer("Form3.Timer1");
    auto inner = timer->onTick;
    platform::Surface* photo = h.sim.control("Form3.picPHOTO")->surface();
    timer->onTick = [&, inner, photo] {
      inner();
      frames.push_back(h.sim.inspection().snapshot(*photo));
    };
  });
  ASSERT_TRUE(runUntil([&] { return ready(); }));
  ASSERT_FALSE(frames.empty());
  const platform::Picture& f = *frames[0];
  int yellow = 0, shadowed = 0;
  for (int y = 330; y < 392; ++y)
    for (int x = 130; x < 272; ++x) {
      if (f.pixel(x, y) != kYellowText) continue;
      ++yellow;
      const Rgb below = f.pixel(x + 8, y + 8);
      // A shadow pixel can lie under another stroke of the yellow text, so yellow counts as
      // shadowed too.
      shadowed += below == platform::rgb(0, 0, 0) || below == kYellowText;
    }
  EXPECT_GT(yellow, 50);
  // Integer arithmetic: with 200 yellow pixels, more than 180 must be shadowed.
  EXPECT_GT(shadowed, yellow * 9 / 10);
}

TEST_F(Catches, WindowIsCentredOverTheMainWindowWithTheFocusOnOk) {
  platform::Rect form3, form1;
  bool okFocused = false;
  // The geometry and focus are read inside the open window, because it is modal and is discarded
  // once closed.
  landBass(50, 0.0, 200, [&] {
    form3 = h.sim.inspection().geometry(*h.sim.window("Form3"));
    form1 = h.sim.inspection().geometry(*g.f1.form);
    okFocused = h.sim.control("Form3.cmdOK")->hasFocus();
  });
  ASSERT_TRUE(runUntil([&] { return ready(); }));
  EXPECT_NEAR(form3.x + form3.w / 2.0, form1.x + form1.w / 2.0, 1);
  EXPECT_NEAR(form3.y + form3.h / 2.0, form1.y + form1.h / 2.0, 1);
  EXPECT_TRUE(okFocused);
}

class CatchKeys : public Catches, public ::testing::WithParamInterface<int> {};

TEST_P(CatchKeys, TheKeyIsOkWhileEscLeavesTheWindowOpen) {
  bool openAfterEsc = false;
  // OK is scheduled a minute away, so only the keys can close the window within runUntil's 5000 ms
  // limit. Esc comes at +100, the check at +200 and the tested key at +300.
  landBass(50, 0.0, 60000, [&] {
    const std::int64_t t = h.now();
    h.sim.key(t + 100, platform::kKeyEscape);
    h.sim.at(t + 200, [&] { openAfterEsc = h.sim.window("Form3")->visible(); });
    h.sim.key(t + 300, GetParam());
  });
  ASSERT_TRUE(runUntil([&] { return ready(); }));
  // Esc kept the window open, and the later key took the catch exactly once at the measured 50 cm.
  EXPECT_TRUE(openAfterEsc);
  EXPECT_EQ(st.GET_NUM, 1);
  EXPECT_EQ(st.TOTAL_KG, 50);
}

INSTANTIATE_TEST_SUITE_P(EnterAndSpace, CatchKeys,
                         ::testing::Values(platform::kKeyEnter, platform::kKeySpace),
                         [](const auto& info) {
                           return std::string(info.param == platform::kKeyEnter ? "Enter" : "Space");
                         });

// before and after are BIG_GET around the catch, and cast is CAST_NUM at landing.
struct BigGetCase {
  const char* name;
  std::int16_t cast;
  int cm;
  std::int16_t before, after;
  std::set<Rgb> absent;  // zone colours that the next placement must not use
};

class BigGetInGame : public Catches, public ::testing::WithParamInterface<BigGetCase> {};

// A 50 cm catch at kBigGetLateCast leaves BIG_GET at 4, while one cast later it becomes 5. Then
// the next placement drops the 40 cm zone colour instead of the 70 cm one. Draw 0.5 lands the
// class plus five.
TEST_P(BigGetInGame, FifthBigCatchOpensTheLastStageOnlyAfterTheLateCast) {
  const BigGetCase& c = GetParam();
  st.BIG_GET = c.before;
  st.CAST_NUM = c.cast;
  landBass(c.cm, 0.5);
  ASSERT_TRUE(runUntil([&] { return ready(); }));
  EXPECT_EQ(st.BIG_GET, c.after);
  const std::set<Rgb> colours = zoneColours();
  // Prints the missing colour in hex, so a failure names the zone colour that appeared.
  for (Rgb absent : c.absent) EXPECT_EQ(colours.count(absent), 0u) << std::hex << absent;
  EXPECT_EQ(colours.count(kZone50), 1u) << "spot 0 is always there";
}

std::string caseName(const BigGetCase& c) {
  return "Cast" + std::to_string(c.cast) + "_" + c.name;
}
TOMIRO_PRINTED_BY_CASE_NAME(BigGetCase)

INSTANTIATE_TEST_SUITE_P(
    Casts, BigGetInGame,
    ::testing::Values(BigGetCase{"FifthBigCatch", kBigGetLateCast, 50, 4, 4, {kZone30, kZone70}},
                      BigGetCase{"FifthBigCatch", kBigGetLateCast + 1, 50, 4, 5, {kZone30, kZone40}},
                      BigGetCase{"SmallCatch", kBigGetLateCast + 1, 40, 4, 4, {kZone30, kZone70}},
                      BigGetCase{"FirstBigCatch", 3, 60, 0, 1, {kZone30, kZone70}},
                      BigGetCase{"SmallCatch", 3, 40, 0, 0, {kZone60, kZone70}}),
    tomiro::testing::byCaseName);

// On the last cast a 40 cm bass with draw 0.3 lands 43. The record window then opens, and the test
// types a name, registers and closes on a fixed script.
TEST_F(Catches, CatchOnTheLastCastIsLoggedThenTheGameEnds) {
  st.CAST_NUM = kCastsPerGame;
  landBass(40, 0.3);
  // Then the record window with the summary, and the name for the ranking.
  const std::int64_t t = h.now();
  // Typing is scheduled, not done at once, so it runs after the record window has had time to
  // appear.
  h.sim.at(t + 4000, [this] { h.sim.type(h.now(), "ABC"); });
  h.sim.click(t + 4200, "Form4.cmdREGIST");
  h.sim.click(t + 4500, "Form4.cmdCLOSE");
  // The scripted steps run to 4500 ms past now, so the default 5000 ms limit leaves too little
  // room. Ten seconds is allowed.
  ASSERT_TRUE(runUntil([&] { return h.prompt() == flow::kPromptNewGame; }, 10000));
  EXPECT_EQ(st.GET_NUM, 1);
  EXPECT_EQ(st.TOTAL_KG, 43);
  const std::string text = log();
  const auto catchLine = text.find("GET !   43 Cm");
  const auto summary = text.find("計");
  ASSERT_NE(catchLine, std::string::npos) << text;
  ASSERT_NE(summary, std::string::npos) << text;
  // The catch line must be written before the summary, whose position is found by the "計" marker.
  EXPECT_LT(catchLine, summary);
  EXPECT_TRUE(st.INPUT_LOCK);
  // After the game ends, input stays locked and the cmdING button is disabled until a new game
  // starts.
  EXPECT_FALSE(g.f1.cmdING->enabled());
  // The hooking painted the whole map in the 40 cm colour; no new zones came.
  EXPECT_EQ(g.f1.water.read(400, -100), kZone40) << "no new zones after the last cast";
}

}  // namespace
}  // namespace tomiro::bass::testing
