// A booted game with helpers to hook a bass where a test wants it and to step
// the fight, rise and landing tick by tick with forced line colours.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bass/fight.h"
#include "core/bass_classes.h"
#include "flow/prompt.h"
#include "support/harness.h"
#include "zones/zones.h"

namespace tomiro::bass::testing {

using platform::MouseButton;
using platform::Rgb;
using zones::zoneColor;

// The zone-map colours: where no bass is, and the zone of each class.
inline constexpr Rgb kZoneBackground = core::kNoBass;
inline constexpr Rgb kZone30 = core::kBassClasses[0].zoneColor;
inline constexpr Rgb kZone40 = core::kBassClasses[1].zoneColor;
inline constexpr Rgb kZone50 = core::kBassClasses[2].zoneColor;
inline constexpr Rgb kZone60 = core::kBassClasses[3].zoneColor;
inline constexpr Rgb kZone70 = core::kBassClasses[4].zoneColor;
using core::kBottom;

// Random draws that force a fight tick's line colour.
inline constexpr double kLightBlue = 0.1;  // k = 1
inline constexpr double kYellow = 0.3;     // k = 2
inline constexpr double kRed = 0.5;        // k = 3

// Share of a sprite's covered pixels (black in its mask) at which the surface
// shows the sprite's own colour, with its top-left corner at pixel (px, py).
inline double spriteMatch(const platform::Surface& surface, const platform::Picture& mask,
                          const platform::Picture& picture, int px, int py) {
  int covered = 0, shown = 0;
  const platform::Size s = mask.size();
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      if (mask.pixel(x, y) != 0) continue;
      ++covered;
      if (surface.pixel(px + x, py + y) == picture.pixel(x, y)) ++shown;
    }
  return covered ? static_cast<double>(shown) / covered : 0.0;
}

class BassGame : public ::testing::Test {
 protected:
  tomiro::testing::GameHarness h;
  Game& g = h.game;
  GameState& st = h.game.st;

  // Tick counters of the three fight timers, and when each tick came.
  std::vector<std::int64_t> fightTicks, riseTicks, landTicks;
  // Runs once at the start of the next fight tick, before the game's handler.
  std::function<void()> beforeFightTick;

  void SetUp() override {
    h.newGame();
    countTicks(*g.f1.tmrBASS, fightTicks, &beforeFightTick);
    countTicks(*g.f1.tmrRIZE, riseTicks);
    countTicks(*g.f1.tmrGET, landTicks);
  }

  void countTicks(platform::Timer& timer, std::vector<std::int64_t>& into,
                  std::function<void()>* before = nullptr) {
    auto inner = timer.onTick;
    timer.onTick = [this, inner, &into, before] {
      into.push_back(h.now());
      if (before && *before) std::exchange(*before, nullptr)();
      if (inner) inner();
    };
  }

  // Paints the whole zone map in one class colour.
  void paintZoneMap(Rgb color) {
    g.f1.picWATER->setBackgroundPicture(nullptr);
    g.f1.picWATER->setBackgroundColor(color);
    g.f1.picWATER->clear();
  }

  // From the ready state: casting, a lure lying in the water at (x, y) inside
  // a zone of class cm, and the strike by a right press. Returns the strike time.
  std::int64_t hook(int cm, float x, float y) {
    h.startCasting();
    paintZoneMap(zoneColor(cm));
    st.LURE_IN_WATER = true;
    st.LURE_X = x;
    st.LURE_Y = y;
    st.BASS_W = 0;
    const std::int64_t t = h.now();
    h.sim.mouseDown(t, "Form1.picP", MouseButton::Right);
    h.sim.mouseUp(t, "Form1.picP", MouseButton::Right);
    h.sim.runUntil(t);
    // The strike blocked the thread; serve what fell due meanwhile.
    h.sim.runUntil(h.now());
    EXPECT_TRUE(st.BASS_HOOKED);
    EXPECT_EQ(st.BASS_CM, cm);
    return t;
  }

  // Serves time in small steps until `done` holds; fails after `limitMs`.
  bool runUntil(const std::function<bool()>& done, int limitMs = 5000) {
    const std::int64_t end = h.now() + limitMs;
    while (!done()) {
      if (h.now() >= end) return false;
      h.sim.runUntil(h.now() + 10);
    }
    return true;
  }

  // Forces the next fight tick's colour and serves time until it has come.
  void fightTick(double r) {
    const std::size_t before = fightTicks.size();
    h.sim.queueRandom({r});
    ASSERT_TRUE(runUntil([&] { return fightTicks.size() > before; }))
        << "no fight tick came";
  }

  // Calls `then` once, as soon as the catch window is showing. The window is
  // modal, so whatever the test does there must be scripted from `then`.
  void whenCatchWindowOpens(std::function<void()> then) {
    catchPoll_ = [this, then] {
      platform::Window* w = h.sim.window("Form3");
      if (w && w->visible()) {
        then();
        return;
      }
      h.sim.at(h.now() + 5, [this] { catchPoll_(); });
    };
    h.sim.at(h.now(), [this] { catchPoll_(); });
  }

  // From a fight: the bass surfaces at x = 154, rises and is drawn in; the
  // catch window's measure draws r. OK is pressed `okAfterMs` after it opens.
  void landBass(int cm, double r, int okAfterMs = 200,
                std::function<void()> whileOpen = nullptr) {
    h.sim.queueRandom({kLightBlue});
    hook(cm, 400, -60);
    st.LURE_X = 154;
    st.LURE_Y = 0;
    fightTick(kLightBlue);
    ASSERT_TRUE(st.BASS_RISING);
    h.sim.queueRandom({r});
    whenCatchWindowOpens([this, okAfterMs, whileOpen] {
      if (whileOpen) whileOpen();
      h.sim.click(h.now() + okAfterMs, "Form3.cmdOK");
    });
  }

  // The ready state: the prompt "キャスティング" is showing.
  bool ready() const {
    return g.f1.chkCOMENT->visible() && g.prompt() == flow::kPromptCasting;
  }

  // A left press on the playfield now.
  void pull() {
    const std::int64_t t = h.now();
    h.sim.mouseDown(t, "Form1.picP", MouseButton::Left);
    h.sim.mouseUp(t, "Form1.picP", MouseButton::Left);
    h.sim.runUntil(t);
  }

  // Whether a colour shows within one pixel of a scene point of the playfield.
  bool playShowsNear(double x, double y, Rgb color) const {
    const int c = g.f1.play.column(x), r = g.f1.play.row(y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (g.f1.play.raw().pixel(c + dx, r + dy) == color) return true;
    return false;
  }

 private:
  std::function<void()> catchPoll_;
};

}  // namespace tomiro::bass::testing
