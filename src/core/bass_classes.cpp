// Looking up the size classes of bass.
#include "core/bass_classes.h"

namespace tomiro::core {

const BassClass& bassClass(int cm) {
  for (const BassClass& c : kBassClasses)
    if (c.cm == cm) return c;
  // Falls back to the front row rather than returning null, so callers always get a usable class.
  return kBassClasses.front();
}

const BassClass* classOfSize(int landedCm) {
  // Half-open ranges: 49 falls in the 40 class and 50 in the 50 class, while sizes under 30 or
  // from 80 match none.
  for (const BassClass& c : kBassClasses)
    if (landedCm >= c.cm && landedCm < c.cm + 10) return &c;
  return nullptr;
}

const BassClass* classOfZone(platform::Rgb color) {
  for (const BassClass& c : kBassClasses)
    if (c.zoneColor == color) return &c;
  return nullptr;
}

}  // namespace tomiro::core
