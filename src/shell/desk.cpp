// The pause, the sound off, the window or the whole screen, and the kept
// choices. A pause holds every timer of the game where it is, so that the
// cast goes on afterwards tick for tick as it would have without it; a
// blocking pause already running finishes first and stands still at its end.
#include "shell/desk.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "core/game.h"
#include "core/layout.h"
#include "core/sounds.h"
#include "shell/main_window_layout.h"

namespace tomiro::shell {

using platform::MouseButton;

namespace {

std::size_t indexOf(MouseButton b) { return static_cast<std::size_t>(b); }

platform::Rect playArea(const Game& g) {
  const platform::Rect r = core::findDesign(kForm1Layout, "picP")->place;
  return {g.st.ORG_X + r.x, g.st.ORG_Y + r.y, r.w, r.h};
}

bool anyPlayTimerRunning(const MainWindow& f1) {
  for (const auto* t : {f1.tmrGET.get(), f1.tmrRIZE.get(), f1.tmrRETURN.get(), f1.tmrDOWN.get(),
                        f1.tmrBASS.get(), f1.tmrRUAR.get()})
    if (t != nullptr && t->running()) return true;
  return false;
}

// Leaving the game stays open to a player who paused: Esc, 終了 and the
// window's close go through.
bool leavesTheGame(const char* name) { return std::string_view(name) == "cmdEXIT"; }

// While paused, presses are the pause's, and so are their releases, even
// after the pause: the game never hears a release without its press.
void guardControl(Game& g, platform::Control& c, bool resumes) {
  auto down = c.onMouseDown;
  auto up = c.onMouseUp;
  auto click = c.onClick;
  auto key = c.onKeyDown;
  c.onMouseDown = [&g, down](MouseButton b) {
    if (g.desk.paused) {
      g.desk.buttonsPressed[indexOf(b)] = true;
      return;
    }
    if (down) down(b);
  };
  c.onMouseUp = [&g, up, resumes](MouseButton b) {
    bool& pressed = g.desk.buttonsPressed[indexOf(b)];
    if (g.desk.paused || pressed) {
      const bool resume = g.desk.paused && pressed && resumes && b == MouseButton::Left;
      pressed = false;
      if (resume) resumeCast(g);
      return;
    }
    if (up) up(b);
  };
  if (click)
    c.onClick = [&g, click] {
      if (!g.desk.paused) click();
    };
  if (key)
    c.onKeyDown = [&g, key](int k) {
      if (!g.desk.paused) key(k);
    };
}

}  // namespace

bool castUnderWay(const Game& g) {
  const MainWindow& f1 = g.f1;
  if (g.desk.paused || g.exiting || g.commandUnderWay) return false;
  if (!f1.form || !f1.form->enabled() || f1.chkCOMENT->visible()) return false;
  return g.swingUnderWay || anyPlayTimerRunning(f1);
}

void pauseCast(Game& g) {
  if (!castUnderWay(g)) return;
  g.desk.paused = true;
  g.p.holdTimers(true);
  core::silence(g);
  g.f1.lblPAUSE->setVisible(true);
}

void resumeCast(Game& g) {
  if (!g.desk.paused) return;
  g.f1.lblPAUSE->setVisible(false);
  g.desk.paused = false;
  core::resumeLoop(g);
  g.p.holdTimers(false);
}

void toggleSound(Game& g) {
  g.desk.soundOff = !g.desk.soundOff;
  // Off stops what plays; on again, a looped sound of the moment goes on.
  g.p.audio().setEnabled(!g.desk.soundOff);
  core::resumeLoop(g);
  g.f1.lblMUTE->setVisible(g.desk.soundOff);
  g.p.keepSetting(kSoundSetting, g.desk.soundOff ? kSoundOffValue : kSoundOnValue);
}

void toggleFramed(Game& g) {
  g.desk.framed = !g.desk.framed;
  g.f1.form->setFramed(g.desk.framed ? std::optional(playArea(g)) : std::nullopt);
  g.p.keepSetting(kWindowSetting, g.desk.framed ? kFramedValue : kFullScreenValue);
}

void readDeskSettings(Game& g) {
  const auto kept = [&g](const char* key) { return g.p.ask(platform::Setting{key}); };
  g.desk.soundOff = kept(kSoundSetting) == std::optional<std::string>(kSoundOffValue);
  g.desk.framed = kept(kWindowSetting) == std::optional<std::string>(kFramedValue);
  // Before the first sound is made ready: a device never opened costs nothing.
  if (g.desk.soundOff) {
    g.p.audio().setEnabled(false);
    g.f1.lblMUTE->setVisible(true);
  }
}

void applyWindowMode(Game& g) {
  if (g.desk.framed) g.f1.form->setFramed(playArea(g));
}

bool deskKeyDown(Game& g, int key) {
  switch (key) {
    case 'M':
      toggleSound(g);
      return true;
    case platform::kKeyF11:
      toggleFramed(g);
      return true;
    case 'P':
      if (g.desk.paused) resumeCast(g);
      else pauseCast(g);
      return true;
    default:
      break;
  }
  if (!g.desk.paused || key == platform::kKeyEscape) return false;
  if (key == platform::kKeyEnter) resumeCast(g);
  else g.desk.keysPressed.push_back(key);
  return true;
}

bool deskKeyUp(Game& g, int key) {
  auto& pressed = g.desk.keysPressed;
  if (auto it = std::find(pressed.begin(), pressed.end(), key); it != pressed.end()) {
    pressed.erase(it);
    return true;
  }
  return g.desk.paused;
}

void guardWhilePaused(Game& g) {
  for (const core::ControlDesign& d : kForm1Controls) {
    if (leavesTheGame(d.name)) continue;
    platform::Control* c = g.f1.form->find(d.name);
    const std::string_view name(d.name);
    if (c != nullptr) guardControl(g, *c, name == "picP" || name == "lblPAUSE");
  }
}

}  // namespace tomiro::shell
