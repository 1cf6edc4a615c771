// The catch display (Form3): the measured size and the photo of the catch.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::bass {

// The measured size: the class plus the integer part of 10·r, r in [0, 1).
std::int16_t landedCmFor(int bassCm, double r);
// Where and how big the hanging bass is drawn in the photo, in its pixels:
// centred on column 110.5, hanging from row 34, growing with the size.
platform::Rect photoGeometry(int landedCm);
// "47cm!"
std::string sizeText(int landedCm);
// BIG_GET after landing a bass of this class on this cast: big catches count
// one each up to kBigGetCap; one more lifts it to kBigGetTop only after cast
// kBigGetLateCast.
std::int16_t bigGetAfterCatch(std::int16_t bigGet, int bassCm, int castNum);

// Creates Form3 afresh, shows it modally and, on OK, logs the catch and
// updates BIG_GET; the window is discarded when it closes.
void showCatchWindow(Game& g);

}  // namespace tomiro::bass
