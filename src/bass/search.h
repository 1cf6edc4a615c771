// The bass search: markers over the five zones.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::bass {

void onSearchClick(Game& g);  // cmdSERCH

}  // namespace tomiro::bass
