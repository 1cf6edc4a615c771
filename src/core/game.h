// The game context that every handler works on: the platform, the shared
// state, the main window's controls, surfaces and timers, the picture
// catalogue and the long-lived windows. Subsystems are free procedures that
// take this context.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scene/pictures.h"
#include "scene/scene.h"
#include "core/game_state.h"

namespace tomiro {

namespace record {
class RecordWindow;
}
namespace help {
class HelpWindow;
}

// Form1.
struct MainWindow {
  std::unique_ptr<platform::Window> form;

  platform::Control* picP = nullptr;       // visible playfield (SurfaceView)
  platform::Control* picBAR = nullptr;     // command bar panel
  platform::Control* chkCOMENT = nullptr;  // prompt button (child of picP)
  platform::Control* Command1 = nullptr;   // off-screen focus holder
  platform::Control* lblCAST = nullptr;
  platform::Control* lblNUM = nullptr;
  platform::Control* LabelGET = nullptr;
  platform::Control* lblGET = nullptr;
  platform::Control* cmdING = nullptr;
  platform::Control* cmdRUAR = nullptr;
  platform::Control* cmdPLACE = nullptr;
  platform::Control* cmdSERCH = nullptr;
  platform::Control* cmdHELP = nullptr;
  platform::Control* cmdEXIT = nullptr;
  platform::Control* lblMUTE = nullptr;   // the sound is off
  platform::Control* lblPAUSE = nullptr;  // a cast is paused

  std::unique_ptr<platform::Surface> picBACK;   // the stage, 800×600
  std::unique_ptr<platform::Surface> picWATER;  // the zone map, 800×360

  // Scene views of the three surfaces.
  scene::SceneSurface back;
  scene::SceneSurface play;
  scene::SceneSurface water;

  std::unique_ptr<platform::Timer> tmrGET;
  std::unique_ptr<platform::Timer> tmrRIZE;
  std::unique_ptr<platform::Timer> tmrRETURN;
  std::unique_ptr<platform::Timer> tmrDOWN;
  std::unique_ptr<platform::Timer> tmrBASS;
  std::unique_ptr<platform::Timer> tmrRUAR;

  // Stops the six play timers; stopping a stopped one does nothing.
  void stopPlayTimers();
};

class Game {
 public:
  explicit Game(platform::Platform& platform);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  platform::Platform& p;
  GameState st;
  MainWindow f1;
  scene::Pictures pics;
  std::unique_ptr<platform::Window> form7;  // splash, during start-up only
  // Shared pointers only because they carry their own deleter: the windows
  // belong to layers above this one, which alone know their types whole.
  std::shared_ptr<record::RecordWindow> form4;
  std::shared_ptr<help::HelpWindow> form6;

  // Procedures under way, which handlers run nested inside them must respect.
  bool exiting = false;         // the exit sequence
  bool swingUnderWay = false;   // the rod swing with its flight and drop
  bool commandUnderWay = false;  // a command of the bar (its window open, the place changing)

  // The player's own choices of the desktop, and the pause: a cast under
  // way stands still, every timer held, until the player goes on.
  struct Desk {
    bool paused = false;
    bool soundOff = false;
    bool framed = false;
    // Buttons and keys pressed while paused: their releases are the pause's too.
    std::array<bool, 3> buttonsPressed{};
    std::vector<int> keysPressed;
    // The looped sound that plays (or would, with the sound on), to go on
    // with after a pause or when the sound comes back.
    std::optional<int> loop;
  } desk;

  // Pump events; throws platform::Closing once the program is ending.
  void pump() { p.pumpEvents(); }
  // Block the thread for ms milliseconds; a cast paused meanwhile stands
  // still here, serving the player's input, until the player goes on.
  void wait(int ms) {
    p.sleep(ms);
    while (desk.paused) {
      p.sleep(kPausedStep);
      p.pumpEvents();
    }
  }

  // The caption of the prompt button is the game's state marker.
  std::string prompt() const { return f1.chkCOMENT ? f1.chkCOMENT->text() : std::string(); }
};

// Raises one of the game's under-way flags for the life of a procedure and
// puts back what was there, so that nested runs unwind correctly.
class UnderWay {
 public:
  explicit UnderWay(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~UnderWay() { flag_ = previous_; }
  UnderWay(const UnderWay&) = delete;
  UnderWay& operator=(const UnderWay&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

}  // namespace tomiro
