// What tests and tools read back of a platform's objects and the game never
// asks: a control's tool tip, font and face colour, where a window stands,
// a surface's pen and its image. Out of the game's include root, so that no
// rule of the game can come to rest on a read only a test makes. Each
// platform answers for its own objects (a journaled game holds those too);
// anything else is refused with std::invalid_argument.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace tomiro::platform {

class Inspection {
 public:
  virtual ~Inspection() = default;

  virtual std::string toolTip(const Control& control) const = 0;
  virtual Font font(const Control& control) const = 0;
  // None: a transparent label, or a button with the system's face.
  virtual std::optional<Rgb> background(const Control& control) const = 0;
  // Outer geometry in screen pixels.
  virtual Rect geometry(const Window& window) const = 0;

  virtual int penWidth(const Surface& surface) const = 0;
  virtual Rgb penColor(const Surface& surface) const = 0;
  // The image as it is now; later drawing leaves the copy alone.
  virtual PictureRef snapshot(const Surface& surface) const = 0;
  virtual bool savePng(const Surface& surface, const std::string& path) const = 0;
};

}  // namespace tomiro::platform
