// The pause, the sound off, the window or the whole screen, and their kept
// settings, on the simulation.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "desk_support.h"
#include "core/sounds.h"
#include "shell/desk.h"
#include "shell/main_keys.h"
#include "support/case_names.h"

namespace tomiro {
namespace {

using desktest::Outcome;
using desktest::Stage;
using platform::MouseButton;
using testing::GameHarness;

// ------------------------------------------------------------ the pause

struct StageRow {
  Stage stage;
  bool reelIn;
};

class PausedCast : public ::testing::TestWithParam<StageRow> {};

// The cast is played twice on fresh harnesses: once with no pause (Stage::None) as the reference,
// and once paused at the row's stage. The texts must match. The reference must both reach its end
// and yield text, or an empty-equals-empty comparison would pass for nothing.
TEST_P(PausedCast, EndsAsTheCastWithoutThePause) {
  const StageRow row = GetParam();
  GameHarness plain;
  const Outcome expected = desktest::playCast(plain, Stage::None, row.reelIn);
  ASSERT_TRUE(expected.reached);
  ASSERT_FALSE(expected.text.empty()) << "the cast did not end";
  GameHarness paused;
  const Outcome got = desktest::playCast(paused, row.stage, row.reelIn);
  EXPECT_TRUE(got.reached) << "never paused at the " << desktest::nameOf(row.stage);
  EXPECT_EQ(got.text, expected.text);
}

// The '-' characters are stripped because gtest parameter names may hold only letters, digits and
// underscores.
std::string caseName(const StageRow& c) {
  std::string name = desktest::nameOf(c.stage);
  std::erase(name, '-');
  return name;
}
TOMIRO_PRINTED_BY_CASE_NAME(StageRow)

INSTANTIATE_TEST_SUITE_P(
    EveryStage, PausedCast,
    ::testing::Values(StageRow{Stage::Swing, false}, StageRow{Stage::Flight, false},
                      StageRow{Stage::Sinking, false}, StageRow{Stage::Retrieve, false},
                      StageRow{Stage::Fight, false}, StageRow{Stage::Rise, false},
                      StageRow{Stage::Landing, false}, StageRow{Stage::ReelIn, true}),
    tomiro::testing::byCaseName);

// A lure sinking: the stage most pauses come in.
class Sinking : public ::testing::Test {
 protected:
  // It lands a cast 400 away, 10 ms from now, and lets 500 ms run. The assertion on tmrDOWN
  // confirms the lure is sinking. If it fails, gtest skips the test body rather than testing a
  // pause in the wrong stage.
  void SetUp() override {
    casttest::readyToCast(h);
    casttest::landAt(h, h.now() + 10, 400);
    h.run(500);
    ASSERT_TRUE(h.game.f1.tmrDOWN->running());
  }
  GameHarness h;
};

TEST_F(Sinking, PausedNothingMovesAndOnlyTheResumeIsHeard) {
  // The pause is pressed at the current instant. The 10 ms run only lets the key be handled.
  h.sim.key(h.now(), 'P');
  h.run(10);
  ASSERT_TRUE(h.game.desk.paused);
  EXPECT_TRUE(h.sim.timersHeld());
  EXPECT_TRUE(h.game.f1.lblPAUSE->visible());
  // The lure height and the screen hash are taken while paused, so every later input can be
  // checked against them.
  const float y = h.st().LURE_Y;
  const std::string shown = desktest::screenHash(h);
  // A right press would reel in, Z retrieve, Space or a bar key act: none is heard.
  h.sim.mouseDown(h.now() + 100, desktest::kPlayfield, MouseButton::Right);
  // The inputs are spaced 100 ms apart so each is handled on its own. The 5 s run gives any timer
  // or handler time to show an effect.
  h.sim.mouseUp(h.now() + 200, desktest::kPlayfield, MouseButton::Right);
  h.sim.key(h.now() + 300, 'Z');
  h.sim.key(h.now() + 400, platform::kKeySpace);
  h.sim.key(h.now() + 500, '1');
  h.run(5000);
  EXPECT_EQ(h.st().LURE_Y, y);
  EXPECT_FALSE(h.st().REELING_IN);
  EXPECT_EQ(desktest::screenHash(h), shown) << "the play area changed";
  EXPECT_TRUE(h.game.desk.paused);
  // No sound may start while paused, because the resume click below is the only input meant to be
  // heard.
  EXPECT_FALSE(h.sim.playingSound().has_value());
  // A left click on the play area goes on; the release is the pause's.
  h.sim.click(h.now(), desktest::kPlayfield);
  h.run(10);
  EXPECT_FALSE(h.game.desk.paused);
  EXPECT_FALSE(h.game.f1.lblPAUSE->visible());
  // The release half of the click belongs to the resume, so a running tmrRUAR would mean the
  // release reached the game as a retrieve.
  EXPECT_FALSE(h.game.f1.tmrRUAR->running()) << "the resuming click started a retrieve";
  h.run(1000);
  // LURE_Y falls as the lure sinks, so a smaller value than at the pause shows the sinking timer
  // picked up again.
  EXPECT_LT(h.st().LURE_Y, y) << "the lure sinks on";
}

TEST_F(Sinking, EachResumeGoesOnAndAKeyPressedWhilePausedIsNotReleasedAfter) {
  // Both P and Enter are tried in turn on the same harness; each pass pauses afresh. Z goes down
  // while paused and comes up only after the resume, so its release arrives while the game runs.
  for (const int resume : {static_cast<int>('P'), platform::kKeyEnter}) {
    h.sim.key(h.now(), 'P');
    h.sim.keyDown(h.now() + 100, 'Z');
    h.sim.key(h.now() + 200, resume);
    h.sim.keyUp(h.now() + 300, 'Z');
    h.run(400);
    EXPECT_FALSE(h.game.desk.paused) << resume;
    EXPECT_FALSE(h.game.f1.tmrRUAR->running()) << "Z pressed while paused retrieves";
    EXPECT_TRUE(h.game.f1.tmrDOWN->running());
  }
}

TEST_F(Sinking, EscStillEndsTheGameWhilePaused) {
  h.sim.key(h.now(), 'P');
  // Esc while paused brings up the farewell box. Its OK is clicked 1.4 s later, and exit status 0
  // means the normal exit path ran despite the pause.
  h.sim.key(h.now() + 100, platform::kKeyEscape);
  h.sim.click(h.now() + 1500, "Form5.Command1");
  h.run(3000);
  EXPECT_EQ(h.sim.exitStatus(), 0);
}

TEST_F(Sinking, AnotherProgramsWindowPausesAndThePlayerGoesOn) {
  const float y = h.st().LURE_Y;
  // Losing activation to another program pauses on its own, with no key; the lure must stay put
  // over 3 s. P then resumes it like a player's pause.
  h.sim.deactivate(h.now());
  h.run(3000);
  EXPECT_TRUE(h.game.desk.paused);
  EXPECT_EQ(h.st().LURE_Y, y);
  h.sim.key(h.now(), 'P');
  h.run(1000);
  EXPECT_FALSE(h.game.desk.paused);
  EXPECT_LT(h.st().LURE_Y, y);
}

// Between casts and inside the game's own windows nothing runs to pause.
TEST(NoPause, BetweenCastsOrInTheGamesWindows) {
  GameHarness h;
  h.newGame();
  h.run(100);
  // P and the deactivation are both sent in the ready state; neither may pause, since no cast is
  // under way.
  h.sim.key(h.now(), 'P');
  h.sim.deactivate(h.now() + 100);
  h.run(300);
  EXPECT_FALSE(h.game.desk.paused) << "in the ready state";
  EXPECT_FALSE(h.game.f1.lblPAUSE->visible());
  // After startCasting the angler waits for the swing, so P must still neither pause nor hold the
  // simulator's timers.
  h.startCasting();
  h.sim.key(h.now(), 'P');
  h.run(300);
  EXPECT_FALSE(h.game.desk.paused) << "before the swing";
  EXPECT_FALSE(h.sim.timersHeld());
}

// ------------------------------------------------------------ M and F11

enum class State { NoGame, Ready, Casting, Sinking, Hooked, Paused };

// The "?" return is reached only for a value outside the six named states.
const char* nameOf(State s) {
  switch (s) {
    case State::NoGame: return "NoGame";
    case State::Ready: return "Ready";
    case State::Casting: return "Casting";
    case State::Sinking: return "Sinking";
    case State::Hooked: return "Hooked";
    case State::Paused: return "Paused";
  }
  return "?";
}

// The steps build on each other, and each state returns once its step is done. Sinking and Paused
// both pass through the landing; Paused then adds the P press on top of the sinking lure.
void reach(GameHarness& h, State state) {
  h.boot();
  h.run(10);
  if (state == State::NoGame) return;
  h.newGame();
  h.run(300);
  if (state == State::Ready) return;
  h.startCasting();
  h.run(300);
  if (state == State::Casting) return;
  casttest::landAt(h, h.now() + 10, 400);
  h.run(800);
  if (state == State::Hooked) {
    const float x = h.st().LURE_X, y = h.st().LURE_Y;
    // A zone of the second bass class is painted around the lure, from x−20 to x+40 and y+10 down
    // to y−30, so the right click that follows hooks a bass.
    casttest::paintZones(h, {{x - 20, y + 10, x + 40, y - 30, core::kBassClasses[1].zoneColor}});
    h.sim.click(h.now() + 10, casttest::kPlayfield, MouseButton::Right);
    h.run(600);
    ASSERT_TRUE(h.st().BASS_HOOKED);
  }
  if (state == State::Paused) {
    h.sim.key(h.now(), 'P');
    h.run(10);
    ASSERT_TRUE(h.game.desk.paused);
  }
}

// The game as the player sees and it holds it, bar the desk's own marks.
std::string gameState(GameHarness& h) {
  // This captures what M and F11 must leave unchanged. The desk's sound and window marks are left
  // out so the before/after comparison tests only the game. The prompt prints as "-" while hidden.
  const GameState& s = h.st();
  std::ostringstream o;
  o << "prompt " << (h.game.f1.chkCOMENT->visible() ? h.prompt() : "-") << " casts " << s.CAST_NUM
    << " flags " << s.INPUT_LOCK << s.CAST_SWING << s.LURE_IN_WATER << s.BASS_HOOKED << " lure "
    << s.LURE_X << "," << s.LURE_Y << " paused " << h.game.desk.paused << " timers";
  for (auto* t : {h.game.f1.tmrDOWN.get(), h.game.f1.tmrBASS.get(), h.game.f1.tmrRUAR.get()})
    o << t->running();
  return o.str();
}

class DeskKeys : public ::testing::TestWithParam<State> {};

TEST_P(DeskKeys, MTurnsTheSoundOffAndOnAndChangesNothingElse) {
  GameHarness h;
  reach(h, GetParam());
  const std::string before = gameState(h);
  h.sim.key(h.now(), 'M');
  // runUntil(now) handles just the key sent at this instant, so nothing else in the game advances
  // between the two snapshots.
  h.sim.runUntil(h.now());
  EXPECT_TRUE(h.game.desk.soundOff);
  EXPECT_FALSE(h.sim.soundEnabled());
  EXPECT_FALSE(h.sim.playingSound().has_value()) << "a sound plays on";
  EXPECT_TRUE(h.game.f1.lblMUTE->visible());
  EXPECT_EQ(h.sim.settings().at(shell::kSoundSetting), shell::kSoundOffValue);
  EXPECT_EQ(gameState(h), before);
  h.sim.key(h.now(), 'M');
  h.sim.runUntil(h.now());
  EXPECT_FALSE(h.game.desk.soundOff);
  EXPECT_TRUE(h.sim.soundEnabled());
  EXPECT_FALSE(h.game.f1.lblMUTE->visible());
  EXPECT_EQ(h.sim.settings().at(shell::kSoundSetting), shell::kSoundOnValue);
  // Only in the hooked state is a sound under way, so turning sound back on must restart the fight
  // sound rather than stay silent.
  if (GetParam() == State::Hooked) {
    EXPECT_EQ(h.sim.playingSound(), static_cast<int>(core::Sound::Fight)) << "the fight is heard again";
  }
}

TEST_P(DeskKeys, F11FramesThePlayAreaAndGoesBackToTheWholeScreen) {
  GameHarness h;
  reach(h, GetParam());
  const std::string before = gameState(h);
  h.sim.key(h.now(), platform::kKeyF11);
  h.sim.runUntil(h.now());
  // The framed area must be exactly the 800×600 play area at the origin worked out at start-up.
  const platform::Rect area{h.st().ORG_X, h.st().ORG_Y, 800, 600};
  EXPECT_EQ(h.sim.window("Form1")->framedArea(), std::optional(area));
  EXPECT_EQ(h.sim.settings().at(shell::kWindowSetting), shell::kFramedValue);
  EXPECT_EQ(gameState(h), before);
  h.sim.key(h.now(), platform::kKeyF11);
  h.sim.runUntil(h.now());
  EXPECT_EQ(h.sim.window("Form1")->framedArea(), std::nullopt);
  EXPECT_EQ(h.sim.settings().at(shell::kWindowSetting), shell::kFullScreenValue);
  EXPECT_EQ(gameState(h), before);
}

std::string caseName(const State& c) { return std::string(nameOf(c)); }
TOMIRO_PRINTED_BY_CASE_NAME(State)

INSTANTIATE_TEST_SUITE_P(EveryState, DeskKeys,
                         ::testing::Values(State::NoGame, State::Ready, State::Casting,
                                           State::Sinking, State::Hooked, State::Paused),
                         tomiro::testing::byCaseName);

// ------------------------------------------------------------ kept settings

struct SettingsRow {
  // The name is used as the test's case name.
  const char* name;
  // This is the settings store as the simulator starts with it.
  std::map<std::string, std::string> kept;
  // When damaged is set, the stored entries must be ignored, whatever they hold.
  bool damaged;
  // soundOff is the expected outcome after boot.
  bool soundOff;
  // framed is the expected outcome after boot.
  bool framed;
};

class KeptSettings : public ::testing::TestWithParam<SettingsRow> {};

TEST_P(KeptSettings, AreReadAtStartUp) {
  const SettingsRow& row = GetParam();
  sim::SimPlatform::Options o;
  o.settings = row.kept;
  o.settingsDamaged = row.damaged;
  GameHarness h(o);
  h.boot();
  EXPECT_EQ(h.game.desk.soundOff, row.soundOff);
  EXPECT_EQ(h.sim.soundEnabled(), !row.soundOff);
  EXPECT_EQ(h.game.f1.lblMUTE->visible(), row.soundOff);
  EXPECT_EQ(h.sim.window("Form1")->framedArea().has_value(), row.framed);
  // The same new-game prompt must appear whatever the settings were, so reading them never changes
  // the start-up flow.
  EXPECT_EQ(h.prompt(), flow::kPromptNewGame) << "the start-up went on as ever";
}

std::string caseName(const SettingsRow& c) { return std::string(c.name); }
TOMIRO_PRINTED_BY_CASE_NAME(SettingsRow)

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptSettings,
    ::testing::Values(SettingsRow{"None", {}, false, false, false},
                      SettingsRow{"SoundOff", {{"sound", "off"}}, false, true, false},
                      SettingsRow{"SoundOn", {{"sound", "on"}}, false, false, false},
                      SettingsRow{"Framed", {{"window", "framed"}}, false, false, true},
                      SettingsRow{"Both", {{"sound", "off"}, {"window", "framed"}}, false, true, true},
                      SettingsRow{"UnknownValues", {{"sound", "mute"}, {"window", "big"}}, false, false,
                                  false},
                      SettingsRow{"Damaged", {{"sound", "off"}, {"window", "framed"}}, true, false,
                                  false}),
    tomiro::testing::byCaseName);

// The damaged store holds sound=off, which boot ignores. After F11 the written store is exactly
// {window: framed}: the damaged entry is not carried over, and the sound default gets no entry of
// its own.
TEST(KeptSettingsWritten, AChoiceOverADamagedFileIsKeptWithTheDefaultsBeside) {
  sim::SimPlatform::Options o;
  o.settings = {{"sound", "off"}};
  o.settingsDamaged = true;
  GameHarness h(o);
  h.boot();
  h.sim.key(h.now(), platform::kKeyF11);
  h.run(10);
  const std::map<std::string, std::string> expected{{"window", "framed"}};
  EXPECT_EQ(h.sim.settings(), expected);
}

// With the sound off from the start, a whole cast with its sounds opens no
// sound device and plays as with the sound on.
TEST(SoundOff, FromTheStartNoDeviceIsOpenedAndTheCastIsTheSame) {
  GameHarness on;
  // The reference cast with sound on must actually open a device; otherwise the silent run's
  // unopened device would prove nothing.
  const Outcome heard = desktest::playCast(on, Stage::None);
  ASSERT_TRUE(on.sim.soundDeviceOpened());
  sim::SimPlatform::Options o;
  o.settings = {{"sound", "off"}};
  GameHarness off(o);
  const Outcome silent = desktest::playCast(off, Stage::None);
  EXPECT_FALSE(off.sim.soundDeviceOpened());
  EXPECT_TRUE(off.sim.sounds().empty());
  // Only the cast's text is compared, so turning sound off must change nothing the cast produces.
  EXPECT_EQ(silent.text, heard.text);
}

}  // namespace
}  // namespace tomiro
