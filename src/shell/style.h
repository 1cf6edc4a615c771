// A control's style in one expression, for the windows laid out here.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace tomiro::shell {

inline platform::ControlStyle style(std::optional<platform::Rgb> background,
                                    std::optional<platform::Rgb> foreground,
                                    platform::Font font = {},
                                    platform::Align align = platform::Align::Left) {
  platform::ControlStyle s;
  s.background = background;
  s.foreground = foreground;
  s.font = font;
  s.align = align;
  return s;
}

}  // namespace tomiro::shell
