// The catch display (Form3): the measured size and the photo of the catch.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::bass {

// Creates Form3, shows it modally and, on OK, logs the catch and updates BIG_GET.
void showCatchWindow(Game& g);

}  // namespace tomiro::bass
