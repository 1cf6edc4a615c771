// A whole cast scripted for the pause's tests: played once as it is and once
// with a pause at a chosen stage, the player's input after the pause coming
// that much later. What the cast left behind is compared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <sstream>
#include <string>

#include "cast/cast_support.h"
#include "core/game.h"
#include "flow/prompt.h"
#include "support/harness.h"

namespace tomiro::desktest {

using platform::MouseButton;
using testing::GameHarness;

inline constexpr const char* kPlayfield = "Form1.picP";
inline constexpr int kPauseKey = 'P';
// How long each pause lasts: a whole number of the hold's steps and of the
// test's own 10 ms steps.
inline constexpr int kPauseLength = 1000;

enum class Stage { None, Swing, Flight, Sinking, Retrieve, Fight, Rise, Landing, ReelIn };

inline const char* nameOf(Stage s) {
  switch (s) {
    case Stage::None: return "no pause";
    case Stage::Swing: return "swing";
    case Stage::Flight: return "flight";
    case Stage::Sinking: return "sinking";
    case Stage::Retrieve: return "retrieve";
    case Stage::Fight: return "fight";
    case Stage::Rise: return "rise";
    case Stage::Landing: return "landing";
    case Stage::ReelIn: return "reel-in";
  }
  return "?";
}

// Serves time in 10 ms steps until `done` holds; false after `limitMs`.
inline bool runUntil(GameHarness& h, const std::function<bool()>& done, int limitMs = 20000) {
  const std::int64_t end = h.now() + limitMs;
  while (!done()) {
    if (h.now() >= end) return false;
    h.sim.runUntil(h.now() + 10);
  }
  return true;
}

// What a cast left: the record's log, the counts, where the lure fell, the
// size of the bass, the sounds in order, the numbers drawn, the screen.
struct Outcome {
  std::string text;
  bool reached = false;  // the stage to pause at came
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline std::string screenHash(GameHarness& h) {
  std::uint64_t hash = 1469598103934665603ull;
  if (auto shown = h.sim.shownPicture(kPlayfield))
    for (int y = 0; y < 600; y += 2)
      for (int x = 0; x < 800; x += 2) hash = (hash ^ shown->pixel(x, y)) * 1099511628211ull;
  std::ostringstream o;
  o << std::hex << hash;
  return o.str();
}

// The sounds are left out where asked: a pause silences the device and
// starts a looped sound again after. The catch window measures its bass
// with numbers drawn after a seed from the clock (as the game always has),
// so the measured size and what follows it are left out: the class of the
// bass, the numbers drawn and everything else up to that seed are in.
inline std::string describe(GameHarness& h, double landing, bool withSounds = true) {
  const GameState& s = h.st();
  std::ostringstream o;
  o << "landing " << landing << "; casts " << s.CAST_NUM << ", caught " << s.GET_NUM << ", class cm "
    << s.BASS_CM << ", lure " << s.LURE_X << "," << s.LURE_Y << "; prompt " << h.prompt() << "; log";
  for (std::string line : casttest::logLines(h)) {
    std::erase_if(line, [](char c) { return c >= '0' && c <= '9'; });
    o << " [" << line << "]";
  }
  if (withSounds) {
    o << "; sounds";
    for (const std::string& sound : casttest::soundsSince(h, 0)) o << " " << sound;
  }
  o << "; screen " << screenHash(h);
  return o.str();
}

// Clicks the catch window's OK a second after it shows, polling every 5 ms
// from now on (a grid the pauses keep) while the poll it returns is kept.
inline std::shared_ptr<std::function<void()>> okWhenCatchShows(GameHarness& h) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&h, weak = std::weak_ptr<std::function<void()>>(poll)] {
    auto again = weak.lock();
    if (!again) return;
    if (auto* w = h.sim.window("Form3"); w && w->visible()) {
      h.sim.click(h.now() + 1000, "Form3.cmdOK");
      return;
    }
    h.sim.at(h.now() + 5, *again);
  };
  h.sim.at(h.now(), *poll);
  return poll;
}

// Whether the game is paused at t (checked by a scripted look then).
inline void checkPausedAt(GameHarness& h, std::int64_t t, bool& paused) {
  h.sim.at(t, [&h, &paused] { paused = h.game.desk.paused; });
}

// P now, P again a pause later; serves until then. True when the game was
// paused in between.
inline bool pauseHere(GameHarness& h) {
  const std::int64_t t = h.now();
  bool paused = false;
  h.sim.key(t, kPauseKey);
  checkPausedAt(h, t + kPauseLength / 2, paused);
  h.sim.key(t + kPauseLength, kPauseKey);
  h.sim.runUntil(t + kPauseLength);
  return paused;
}

// One cast from the ready state to its end: a swing thrown at frame 11 and
// held to the water, a sink, a retrieve, a strike over a bass of 60 cm, a
// fight with a left press every 150 ms, the rise, the landing and the catch
// window's OK; or, with `reelIn`, no bass anywhere and the lure reeled in.
// A pause comes at `stage`; the swing's and the flight's come at a frame's
// middle, seen once the blocking pause under way has ended.
inline Outcome playCast(GameHarness& h, Stage stage, bool reelIn = false) {
  Outcome out;
  h.newGame();
  h.startCasting();
  const platform::Rgb zone = reelIn ? core::kNoBass : core::kBassClasses[3].zoneColor;
  h.game.f1.picWATER->setBackgroundPicture(nullptr);
  h.game.f1.picWATER->setBackgroundColor(zone);
  h.game.f1.picWATER->clear();
  const std::int64_t t0 = h.now() + 100;
  const casttest::Swing swing = casttest::startSwing(h, t0);
  bool paused = stage == Stage::None;
  // Frame 6 of the swing ends at t0 + 600, where the pause is seen; frame
  // 7's wait is the one under way, and holds from t0 + 700.
  std::int64_t later = 0;
  if (stage == Stage::Swing) {
    h.sim.key(t0 + 530, kPauseKey);
    checkPausedAt(h, t0 + 900, paused);
    h.sim.key(t0 + 700 + kPauseLength, kPauseKey);
    later = kPauseLength;
  }
  const auto poll = okWhenCatchShows(h);
  swing.rightDown(t0 + 1050 + later);
  if (stage == Stage::Flight) {
    h.sim.key(swing.flightPoint(3) + 20, kPauseKey);
    checkPausedAt(h, swing.flightPoint(5) + 500, paused);
    h.sim.key(swing.flightPoint(5) + kPauseLength, kPauseKey);
  }
  if (!runUntil(h, [&] { return h.st().LURE_IN_WATER; })) return out;
  const double landing = h.st().LURE_X;
  swing.rightUp(h.now());
  h.run(600);
  if (stage == Stage::Sinking) paused = pauseHere(h);
  h.run(400);
  h.sim.mouseDown(h.now(), kPlayfield, MouseButton::Left);
  h.run(300);
  if (stage == Stage::Retrieve) paused = pauseHere(h);
  h.run(300);
  h.sim.mouseUp(h.now(), kPlayfield, MouseButton::Left);
  h.run(200);
  h.sim.click(h.now(), kPlayfield, MouseButton::Right);
  h.run(400);
  if (reelIn) {
    h.run(300);
    if (stage == Stage::ReelIn) paused = h.st().REELING_IN && pauseHere(h);
  } else {
    for (int i = 0; i < 80 && h.st().BASS_HOOKED && !h.st().BASS_RISING; ++i) {
      if (i == 1 && stage == Stage::Fight) paused = pauseHere(h);
      h.sim.click(h.now(), kPlayfield, MouseButton::Left);
      h.run(150);
    }
    h.run(250);
    if (stage == Stage::Rise) paused = h.game.f1.tmrRIZE->running() && pauseHere(h);
    runUntil(h, [&] { return h.game.f1.tmrGET->running() || h.game.f1.chkCOMENT->visible(); });
    h.run(150);
    if (stage == Stage::Landing) paused = h.game.f1.tmrGET->running() && pauseHere(h);
  }
  out.reached = paused;
  if (!runUntil(h, [&] { return h.game.f1.chkCOMENT->visible(); }, 30000)) return out;
  out.text = describe(h, landing, false);
  return out;
}

}  // namespace tomiro::desktest
