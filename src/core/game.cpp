// The game context.
#include "core/game.h"

namespace tomiro {

void MainWindow::stopPlayTimers() {
  // A timer added to MainWindow is stopped here only once it is added to this list.
  for (auto* timer : {tmrGET.get(), tmrRIZE.get(), tmrRETURN.get(), tmrDOWN.get(), tmrBASS.get(),
                      tmrRUAR.get()})
    timer->stop();
}

Game::Game(platform::Platform& platform) : p(platform) {}

Game::~Game() = default;

}  // namespace tomiro
