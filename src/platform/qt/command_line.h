// The program's few options, read before any window system is touched.
// Qt-free, like qt_platform.h, so that main.cpp stays outside the toolkit.
#pragma once

#include <optional>
#include <string>

namespace tomiro::qtp {

struct CommandLine {
  // --help and --version print and end with 0; anything the program does not
  // take prints one line on standard error and ends with 2. Empty: go on.
  std::optional<int> exit;
  // --replay FILE: the journal to play back instead of a game.
  std::string replay;
  // --watch (with --replay): in the game's window, at the recorded pace.
  bool watch = false;
};

CommandLine readCommandLine(int argc, char** argv);

}  // namespace tomiro::qtp
