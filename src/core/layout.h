// Windows declared as data: each window lists its controls in one table, and
// one builder makes the window from it on this screen. Handlers are wired by
// the window's own code afterwards, by name.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/platform.h"

namespace tomiro {
class Game;
struct GameState;
}  // namespace tomiro

namespace tomiro::core {

// How a table's pixels at 96 dpi become pixels on this screen.
enum class Grow {
  All,   // place and size grow with the density (dip), as the dialogs do
  Size,  // the size grows, the place keeps its pixels
  None,  // the same pixels at every density
};

// The face of a control's text.
enum class Face {
  Window,        // the window's default face
  Proportional,  // "ＭＳ Ｐゴシック"
};

struct ControlDesign {
  const char* name = nullptr;
  platform::ControlKind kind = platform::ControlKind::Label;
  // In its parent (the window's client area, a frame or a surface view), in
  // pixels at 96 dpi. A line runs from the place's corner to `to`.
  platform::Rect place{};
  Grow grow = Grow::All;
  std::optional<platform::Rgb> background{};
  std::optional<platform::Rgb> foreground{};  // also a line's colour
  int font = 0;  // nominal size, given as FONT_n; 0: the platform's default font
  Face face = Face::Window;
  bool bold = false;
  platform::Align align = platform::Align::Left;
  bool border = false;
  platform::Point to{};
  const char* parent = nullptr;  // a frame or surface view listed before it
  const char* text = nullptr;    // nullptr: none set
  const char* toolTip = nullptr;
};

struct WindowLayout {
  const char* name = nullptr;
  platform::WindowKind kind = platform::WindowKind::Dialog;
  const char* title = "";
  platform::Size client{};  // at 96 dpi; a main window takes the whole screen
  Grow grow = Grow::All;    // of the client size: All or None
  platform::Rgb background = platform::rgb(192, 192, 192);
  int font = 0;  // the window's default font, as a control's
  Face face = Face::Window;
  // Where a window that stands at a fixed place has its outer corner, from
  // the play area's corner (ORG_X, ORG_Y), in plain pixels.
  std::optional<platform::Point> corner{};
  std::span<const ControlDesign> controls{};
};

// The scaled size FONT_n of a nominal size n (9, 10, 12, 14, 16, 18, 20, 22,
// 36 or 48); 0 for any other n.
int scaledFontSize(const GameState& s, int nominal);
// A table's font on this screen; nominal 0 gives the platform's default font.
platform::Font fontOf(const GameState& s, int nominal, Face face, bool bold = false);
// A control's place on this screen, in its parent's pixels.
platform::Rect pixelsOf(const Game& g, const ControlDesign& c);
// The window's client size on this screen.
platform::Size clientOf(Game& g, const WindowLayout& layout);

// Creates the window, owned by `owner`, with every control of its table in
// the table's order (its text and tool tip set, a line drawn); not shown.
std::unique_ptr<platform::Window> buildWindow(Game& g, const WindowLayout& layout,
                                              platform::Window* owner);
// The built control of that name (a table's name is always built).
platform::Control& control(platform::Window& w, std::string_view name);
// Sets every control of the table that names a font to it at the current
// FONT_n, as the windows' SET_FONT_… procedures do.
void applyFonts(const Game& g, platform::Window& w, const WindowLayout& layout);

// The row of that name; nullptr when the table has none.
const ControlDesign* findDesign(const WindowLayout& layout, std::string_view name);
// A control's place in its window's client area at 96 dpi: its parents'
// corners added.
platform::Rect placeInWindow(const WindowLayout& layout, const ControlDesign& c);

// What the compiler checks of every table: each font is one of the FONT_n,
// each parent an earlier frame or surface view, each name used once.
constexpr bool wellFormed(const WindowLayout& layout) {
  constexpr int sizes[] = {0, 9, 10, 12, 14, 16, 18, 20, 22, 36, 48};
  auto knownSize = [&](int n) {
    for (int s : sizes)
      if (s == n) return true;
    return false;
  };
  if (!knownSize(layout.font)) return false;
  const auto& rows = layout.controls;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!knownSize(rows[i].font)) return false;
    bool parentFound = rows[i].parent == nullptr;
    for (std::size_t j = 0; j < i; ++j) {
      if (std::string_view(rows[j].name) == rows[i].name) return false;
      if (rows[i].parent != nullptr && std::string_view(rows[j].name) == rows[i].parent)
        parentFound = rows[j].kind == platform::ControlKind::Frame ||
                      rows[j].kind == platform::ControlKind::SurfaceView;
    }
    if (!parentFound) return false;
  }
  return true;
}

}  // namespace tomiro::core
