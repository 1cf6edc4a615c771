// The whole-number zoom on dense screens.
#include "platform/qt/qt_zoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace tomiro::qtp {

namespace {

// The play area in logical pixels that a lowered zoom must still hold whole.
constexpr int kPlayWidth = 800;
constexpr int kPlayHeight = 600;

// Qt's own switches: whoever set one of them chose how this program scales.
bool playerChoseScaling() {
  for (const char* name : {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCREEN_SCALE_FACTORS",
                           "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_DEVICE_PIXEL_RATIO"})
    if (qEnvironmentVariableIsSet(name)) return true;
  return false;
}

// QT_SCALE_FACTOR as Qt reads it.
double playerFactor() {
  bool ok = false;
  const double f = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  return ok && f > 0 ? f : 1.0;
}

}  // namespace

// Steps down one whole number at a time from the desktop zoom until the device pixels, divided by
// the player's factor and the zoom, hold the play area; e.g. desktop 3 on 2560×1440 with factor 1
// gives 1440/3 = 480 < 600, so zoom 2 leaves 1280×720 and 2 is returned.
int fittingZoom(int desktopZoom, int deviceWidth, int deviceHeight, double playerFactor) {
  // A zero or negative factor counts as 1, so the division never flips sign or divides by zero.
  const double factor = playerFactor > 0 ? playerFactor : 1.0;
  int zoom = std::max(1, desktopZoom);
  while (zoom > 1 && (deviceWidth / (factor * zoom) < kPlayWidth ||
                      deviceHeight / (factor * zoom) < kPlayHeight))
    --zoom;
  return zoom;
}

void prepareZoom() {
  if (playerChoseScaling()) return;
  // 1.25 stays 1, 1.5 becomes 2: every picture pixel an even square.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

std::optional<LoweredZoom> loweredZoom() {
  if (playerChoseScaling()) return std::nullopt;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return std::nullopt;
  const double ratio = screen->devicePixelRatio();
  const double factor = playerFactor();
  // The desktop's whole-number zoom: the device pixel ratio with the player's own factor divided
  // out, rounded.
  const int desktop = std::max(1, static_cast<int>(std::lround(ratio / factor)));
  if (desktop == 1) return std::nullopt;
  const QRect logical = screen->geometry();
  // Logical geometry times the ratio gives the screen's size in device pixels.
  const int zoom = fittingZoom(desktop, static_cast<int>(std::lround(logical.width() * ratio)),
                               static_cast<int>(std::lround(logical.height() * ratio)), factor);
  if (zoom == desktop) return std::nullopt;
  return LoweredZoom{zoom, screen->name().toLocal8Bit()};
}

ZoomOverride::ZoomOverride(const LoweredZoom& lowered) {
  if (lowered.zoom <= 1) {
    // Qt ignores a screen factor of 1: its own scaling goes off instead (the
    // player's QT_SCALE_FACTOR still applies).
    set("QT_ENABLE_HIGHDPI_SCALING", "0");
    return;
  }
  // An empty screen name or one holding ';' gets a bare factor rather than name=factor.
  const QByteArray factor = QByteArray::number(lowered.zoom);
  set("QT_SCREEN_SCALE_FACTORS", lowered.screen.isEmpty() || lowered.screen.contains(';')
                                     ? factor
                                     : lowered.screen + '=' + factor);
}

ZoomOverride::~ZoomOverride() {
  // Restored newest first, so a variable set twice ends at the value it had before the first set.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) qputenv(it->first, *it->second);
    else qunsetenv(it->first);
  }
}

void ZoomOverride::set(const char* name, const QByteArray& value) {
  // The old value, or its absence, is kept so the destructor can put it back or unset it.
  saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt);
  qputenv(name, value);
}

}  // namespace tomiro::qtp
