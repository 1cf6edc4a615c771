// The program's few options, read before any window system is touched.
// Qt-free, like qt_platform.h, so that main.cpp stays outside the toolkit.
#pragma once

#include <optional>

namespace tomiro::qtp {

// --help and --version print and answer 0; anything else on the command line
// prints one line on standard error and answers 2. Without arguments the
// answer is empty: the game starts.
std::optional<int> handleCommandLine(int argc, char** argv);

}  // namespace tomiro::qtp
