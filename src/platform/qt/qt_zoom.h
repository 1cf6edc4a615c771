// The game on a dense screen: Qt's own scaling shows the 800×600 play area
// enlarged by a whole number, so that every picture pixel becomes an even
// block of device pixels while text is drawn at the device's resolution.
#pragma once

#include <QByteArray>
#include <optional>
#include <utility>
#include <vector>

namespace tomiro::qtp {

// The zoom the play area is shown at: the desktop's whole-number scale,
// lowered while a screen of deviceWidth × deviceHeight device pixels would
// hold less than 800×600 logical pixels (with the player's own scale factor
// on top), never below 1.
int fittingZoom(int desktopZoom, int deviceWidth, int deviceHeight, double playerFactor);

// Before the application object: Qt scales by the desktop's density, its
// factor rounded to a whole number. Whatever the player set himself stays.
void prepareZoom();

struct LoweredZoom {
  int zoom = 1;
  QByteArray screen;  // the primary screen's name
};

// After the first application object: the zoom to start again with when the
// rounded desktop scale leaves the primary screen too small for the play
// area; nothing when it fits or the player chose the scaling himself.
std::optional<LoweredZoom> loweredZoom();

// The environment that makes the next application object show the primary
// screen at the lowered zoom, for as long as this lives; the player's own
// settings come back after.
class ZoomOverride {
 public:
  explicit ZoomOverride(const LoweredZoom& lowered);
  ~ZoomOverride();
  ZoomOverride(const ZoomOverride&) = delete;
  ZoomOverride& operator=(const ZoomOverride&) = delete;

 private:
  void set(const char* name, const QByteArray& value);
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace tomiro::qtp
