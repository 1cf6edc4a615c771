// The program: the game on the Qt platform.
#include "platform/qt/command_line.h"
#include "platform/qt/qt_platform.h"
#include "core/game.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  if (const auto status = tomiro::qtp::handleCommandLine(argc, argv)) return *status;
  auto platform = tomiro::qtp::QtPlatform::create(argc, argv);
  int status = 0;
  {
    tomiro::Game game(*platform);
    status = platform->run([&game] { tomiro::shell::Main(game); });
  }
  return status;
}
