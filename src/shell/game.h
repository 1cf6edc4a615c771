// The game context that every handler works on: the platform, the shared
// state, the main window's controls, surfaces and timers, the picture
// catalogue and the long-lived windows. Subsystems are free procedures that
// take this context, as the windows of the game call each other directly.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "scene/pictures.h"
#include "scene/scene.h"
#include "shell/game_state.h"

namespace tomiro {

namespace record {
class RecordWindow;
}
namespace help {
class HelpWindow;
}

// The program's own title, used by message boxes that carry no title of theirs.
inline constexpr const char* kProgramTitle = "BASS fishing in 富見湖";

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
  std::unique_ptr<record::RecordWindow> form4;
  std::unique_ptr<help::HelpWindow> form6;

  bool exiting = false;  // the exit sequence is under way

  // Pump events; throws platform::Closing once the program is ending.
  void pump() { p.pumpEvents(); }
  // Block the thread for ms milliseconds.
  void wait(int ms) { p.sleep(ms); }

  // The caption of the prompt button is the game's state marker.
  std::string prompt() const { return f1.chkCOMENT ? f1.chkCOMENT->text() : std::string(); }
};

}  // namespace tomiro
