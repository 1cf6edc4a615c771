// The main window's keys stand for the mouse: each key, in each state of the
// game, does exactly what its button or click does there (or, where that
// does nothing, nothing). Each row plays the same game three times from the
// same seed: with the key, with the mouse, and untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cast/cast_support.h"
#include "flow/prompt.h"
#include "support/harness.h"

namespace tomiro {
namespace {

using platform::MouseButton;
using testing::GameHarness;

enum class State {
  NoGame,       // "新規ゲーム？", the bar off
  Ready,        // "キャスティング", the bar on
  NoSearch,     // ready, no search left: its button off
  Casting,      // the angler waits for the swing, the prompt hidden
  Locked,       // a failed cast on the prompt: the playfield locked
  HelpOpen,     // the help window open over the main window
  InWater,      // the lure sinking
  Hooked,       // a bass on the line
};

const char* nameOf(State s) {
  switch (s) {
    case State::NoGame: return "no game";
    case State::Ready: return "ready";
    case State::NoSearch: return "no search left";
    case State::Casting: return "casting";
    case State::Locked: return "locked";
    case State::HelpOpen: return "help open";
    case State::InWater: return "lure in the water";
    case State::Hooked: return "bass hooked";
  }
  return "?";
}

// Brings a fresh game to the state; returns when the input comes.
std::int64_t reach(GameHarness& h, State state) {
  h.boot();
  h.run(10);
  if (state == State::NoGame) return h.now() + 10;
  h.newGame();
  h.run(500);
  switch (state) {
    case State::NoSearch:
      h.click("cmdSERCH");
      h.run(300);
      h.clickPrompt();
      h.run(500);
      break;
    case State::HelpOpen: {
      const std::int64_t t = h.now() + 10;
      h.sim.click(t, "Form1.cmdHELP");
      h.sim.click(t + 1500, "Form6.cmdHIDE");
      return t + 300;
    }
    case State::Casting:
    case State::Locked:
    case State::InWater:
    case State::Hooked:
      h.startCasting();
      h.run(300);
      break;
    default:
      break;
  }
  if (state == State::Locked) {
    // The right button before the rod is up.
    casttest::startSwing(h, h.now() + 10).rightDown(h.now() + 300);
    h.sim.mouseUp(h.now() + 400, casttest::kPlayfield, MouseButton::Right);
    h.run(1000);
  }
  if (state == State::InWater || state == State::Hooked) {
    casttest::landAt(h, h.now() + 10, 400);
    h.run(1000);
  }
  if (state == State::Hooked) {
    const float x = h.st().LURE_X, y = h.st().LURE_Y;
    casttest::paintZones(h, {{x - 20, y + 10, x + 40, y - 30, core::kBassClasses[1].zoneColor}});
    h.sim.click(h.now() + 10, casttest::kPlayfield, MouseButton::Right);
    h.run(1000);
  }
  return h.now() + 10;
}

// What the player can see and what the game holds, after the input.
std::string snapshot(GameHarness& h) {
  const GameState& s = h.st();
  std::ostringstream o;
  o << "prompt " << (h.game.f1.chkCOMENT->visible() ? h.prompt() : "(hidden)") << "; casts "
    << s.CAST_NUM << ", place " << s.PLACE_NUM << ", searches " << s.SERCH_NUM << "; flags "
    << s.INPUT_LOCK << s.CAST_SWING << s.CAST_ARMED << s.EXTRA_PRESS << s.LINE_RELEASE
    << s.LURE_IN_WATER << s.REELING_IN << s.BASS_HOOKED << "; lure " << s.LURE_X << ","
    << s.LURE_Y << "; open";
  for (const char* w : {"Form2", "Form3", "Form4", "Form5", "Form6"})
    if (auto* win = h.sim.window(w); win && win->visible()) o << " " << w;
  o << "; sounds " << h.sim.sounds().size() << "; exit " << h.sim.exitStatus().value_or(-1);
  std::uint64_t screen = 1469598103934665603ull;
  if (auto shown = h.sim.shownPicture("Form1.picP"))
    for (int y = 0; y < 600; y += 3)
      for (int x = 0; x < 800; x += 3) screen = (screen ^ shown->pixel(x, y)) * 1099511628211ull;
  o << "; screen " << std::hex << screen;
  return o.str();
}

enum class Input { None, Key, Mouse };

struct Row {
  State state;
  int key;
  const char* control;  // its mouse counterpart, in Form1
  MouseButton button = MouseButton::Left;
  int holdMs = 0;        // 0: a click
  bool repeats = false;  // the key's auto-repeat while held
  bool acts = true;      // false: neither the key nor the click does anything
};

void give(GameHarness& h, const Row& row, Input input, std::int64_t t) {
  if (input == Input::Key) {
    h.sim.keyDown(t, row.key);
    if (row.repeats)
      for (std::int64_t r = t + 40; r < t + row.holdMs; r += 40) h.sim.keyRepeat(r, row.key);
    h.sim.keyUp(t + row.holdMs, row.key);
  } else if (input == Input::Mouse) {
    const std::string target = std::string("Form1.") + row.control;
    h.sim.mouseDown(t, target, row.button);
    h.sim.mouseUp(t + row.holdMs, target, row.button);
  }
}

std::string play(const Row& row, Input input) {
  GameHarness h;
  const std::int64_t t = reach(h, row.state);
  give(h, row, input, t);
  std::string seen;
  h.sim.at(t + row.holdMs + 400, [&] { seen = snapshot(h); });
  // Whatever window the input opened closes again.
  for (const char* close : {"Form2.cmdCLOSE", "Form4.cmdCLOSE", "Form6.cmdHIDE", "Form5.Command1"})
    h.sim.click(t + row.holdMs + 1000, close);
  h.run(static_cast<int>(t - h.now()) + row.holdMs + 3000);
  return seen;
}

constexpr int Enter = platform::kKeyEnter;
constexpr int Space = platform::kKeySpace;
constexpr int F1 = platform::kKeyF1;
constexpr MouseButton R = MouseButton::Right;

const Row kRows[] = {
    {State::NoGame, Enter, "chkCOMENT"},
    {State::NoGame, Space, "chkCOMENT"},
    {State::NoGame, '1', "cmdING", {}, 0, false, false},
    {State::NoGame, '2', "cmdRUAR", {}, 0, false, false},
    {State::NoGame, '3', "cmdPLACE", {}, 0, false, false},
    {State::NoGame, '4', "cmdSERCH", {}, 0, false, false},
    {State::NoGame, '5', "cmdHELP", {}, 0, false, false},
    {State::NoGame, F1, "cmdHELP", {}, 0, false, false},
    {State::NoGame, '6', "cmdEXIT"},
    {State::NoGame, 'Z', "picP", {}, 0, false, false},
    {State::NoGame, 'X', "picP", R, 0, false, false},

    {State::Ready, Enter, "chkCOMENT"},
    {State::Ready, Space, "chkCOMENT"},
    {State::Ready, '1', "cmdING"},
    {State::Ready, '2', "cmdRUAR"},
    {State::Ready, '3', "cmdPLACE"},
    {State::Ready, '4', "cmdSERCH"},
    {State::Ready, '5', "cmdHELP"},
    {State::Ready, F1, "cmdHELP"},
    {State::Ready, '6', "cmdEXIT"},
    {State::Ready, 'Z', "picP", {}, 200, false, false},
    {State::Ready, 'X', "picP", R, 200, false, false},

    {State::NoSearch, '4', "cmdSERCH", {}, 0, false, false},
    {State::NoSearch, '3', "cmdPLACE"},

    {State::Casting, Enter, "chkCOMENT", {}, 0, false, false},
    {State::Casting, '1', "cmdING", {}, 0, false, false},
    {State::Casting, '5', "cmdHELP", {}, 0, false, false},
    {State::Casting, '6', "cmdEXIT"},
    {State::Casting, 'Z', "picP"},
    {State::Casting, 'Z', "picP", {}, 300, true},  // held: one press, one release
    {State::Casting, 'X', "picP", R},

    {State::Locked, 'Z', "picP", {}, 0, false, false},
    {State::Locked, 'X', "picP", R, 0, false, false},
    {State::Locked, Enter, "chkCOMENT"},

    {State::HelpOpen, '1', "cmdING", {}, 0, false, false},
    {State::HelpOpen, '6', "cmdEXIT", {}, 0, false, false},
    {State::HelpOpen, F1, "cmdHELP", {}, 0, false, false},
    {State::HelpOpen, 'Z', "picP", {}, 300, false, false},

    {State::InWater, 'Z', "picP", {}, 600},
    {State::InWater, 'Z', "picP", {}, 600, true},
    {State::InWater, 'X', "picP", R, 600},
    {State::InWater, 'X', "picP", R, 600, true},  // the reel-in goes on through the repeats
    {State::InWater, Enter, "chkCOMENT", {}, 0, false, false},

    {State::Hooked, 'Z', "picP"},
    {State::Hooked, 'X', "picP", R, 0, false, false},
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << nameOf(r.state) << ", key " << r.key << " for " << r.control << ", held " << r.holdMs
      << (r.repeats ? " repeating" : "");
}

class MainKeys : public ::testing::TestWithParam<Row> {};

TEST_P(MainKeys, AKeyDoesWhatItsButtonOrClickDoes) {
  const Row& row = GetParam();
  const std::string byKey = play(row, Input::Key);
  const std::string byMouse = play(row, Input::Mouse);
  const std::string untouched = play(row, Input::None);
  ASSERT_FALSE(byKey.empty()) << "the game never got to look";
  EXPECT_EQ(byKey, byMouse);
  if (row.acts) EXPECT_NE(byKey, untouched) << "the key did nothing";
  else EXPECT_EQ(byKey, untouched) << "the key did something";
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
  const Row& r = info.param;
  std::string key = r.key == Enter ? "Enter" : r.key == Space ? "Space" : r.key == F1 ? "F1"
                                                                                     : std::string(1, static_cast<char>(r.key));
  std::string state = nameOf(r.state);
  for (char& c : state)
    if (c == ' ') c = '_';
  return std::to_string(info.index) + "_" + state + "_" + key + (r.holdMs ? "_held" : "") +
         (r.repeats ? "_repeating" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryState, MainKeys, ::testing::ValuesIn(kRows), rowName);

}  // namespace
}  // namespace tomiro
