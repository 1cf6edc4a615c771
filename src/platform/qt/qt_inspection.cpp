// What tests read back of the Qt platform's own objects, the game never.
#include <QWidget>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"
#include "platform/raster/raster.h"

namespace tomiro::qtp {

namespace {

// Answers each query by viewing the given platform object as the Qt platform's own control or
// window and reading the matching property back from it; it keeps no state of its own.
class QtInspection final : public raster::SurfaceInspection {
 public:
  std::string toolTip(const platform::Control& control) const override {
    return raster::inspected<QtControl>(control).toolTip();
  }
  platform::Font font(const platform::Control& control) const override {
    return raster::inspected<QtControl>(control).font();
  }
  std::optional<platform::Rgb> background(const platform::Control& control) const override {
    return raster::inspected<QtControl>(control).background();
  }
  platform::Rect geometry(const platform::Window& window) const override {
    return raster::inspected<QtWindow>(window).geometry();
  }
};

}  // namespace

const platform::Inspection& QtPlatform::inspection() const {
  // A function-local static: built once on the first call and kept until the program ends, so
  // every caller gets the same object and the returned reference stays valid.
  static const QtInspection inspection;
  return inspection;
}

}  // namespace tomiro::qtp
