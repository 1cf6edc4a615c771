// The lure window (Form2): eight lures in three sink speeds.
#pragma once

#include <string>

namespace tomiro {
class Game;
}

namespace tomiro::cast {

// Sink speed of lure 0 to 7 (kSinkSpeeds).
int sinkSpeedOf(int lure);
// Name of lure i's box in Form2: "chkRUAR(i)".
std::string lureBoxName(int lure);
// Creates Form2 afresh, shows it modally and sets LURE_NUM and SINK_SPEED on OK.
void showLureWindow(Game& g);

}  // namespace tomiro::cast
