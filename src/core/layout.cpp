// The one builder of the windows' tables.
#include "core/layout.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/game.h"
#include "core/units.h"

namespace tomiro::core {

using platform::ControlKind;
using platform::Rect;

// Only the listed nominal sizes map to a FONT_n field; any other, 0 included, gives 0.
int scaledFontSize(const GameState& s, int nominal) {
  switch (nominal) {
    case 9: return s.FONT_9;
    case 10: return s.FONT_10;
    case 12: return s.FONT_12;
    case 14: return s.FONT_14;
    case 16: return s.FONT_16;
    case 18: return s.FONT_18;
    case 20: return s.FONT_20;
    case 22: return s.FONT_22;
    case 36: return s.FONT_36;
    case 48: return s.FONT_48;
    default: return 0;
  }
}

platform::Font fontOf(const GameState& s, int nominal, Face face, bool bold) {
  // A nominal 0 gives a default Font; Face::Window gives an empty face name.
  if (nominal == 0) return {};
  return {face == Face::Proportional ? platform::kFaceProportional : "",
          scaledFontSize(s, nominal), bold};
}

Rect pixelsOf(const Game& g, const ControlDesign& c) {
  const Rect r = c.place;
  // All scales the corner and the size, Size only the size, None neither: at scale 1.5 a place x
  // of 40 becomes 60 under All but stays 40 under Size.
  const auto place = [&](int v) { return c.grow == Grow::All ? dip(g, v) : v; };
  const auto size = [&](int v) { return c.grow == Grow::None ? v : dip(g, v); };
  return {place(r.x), place(r.y), size(r.w), size(r.h)};
}

platform::Size clientOf(Game& g, const WindowLayout& layout) {
  // A main window covers the whole screen, whatever client size its table gives.
  if (layout.kind == platform::WindowKind::Main) return g.p.ask(platform::ScreenSize{});
  if (layout.grow == Grow::None) return layout.client;
  return {dip(g, layout.client.w), dip(g, layout.client.h)};
}

namespace {

platform::ControlStyle styleOf(const Game& g, const ControlDesign& c) {
  platform::ControlStyle s;
  s.background = c.background;
  s.foreground = c.foreground;
  s.font = fontOf(g.st, c.font, c.face, c.bold);
  s.align = c.align;
  s.border = c.border;
  return s;
}

// A line's two ends in its parent's pixels, each end grown as a place.
std::pair<platform::Point, platform::Point> lineEnds(const Game& g, const ControlDesign& c) {
  // The far end goes into a copy's corner, so it follows the same grow rule as the start.
  ControlDesign end = c;
  end.place = {c.to.x, c.to.y, 0, 0};
  const Rect from = pixelsOf(g, c);
  const Rect to = pixelsOf(g, end);
  return {{from.x, from.y}, {to.x, to.y}};
}

Rect boundingBox(platform::Point a, platform::Point b) {
  // The +1 keeps a straight line one pixel thick: (10,5) to (30,5) gives {10, 5, 21, 1}.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x) + 1, std::abs(b.y - a.y) + 1};
}

void addControl(Game& g, platform::Window& w, const ControlDesign& c) {
  // control() throws when the parent is not built yet, so a parent row must come earlier in the
  // table.
  platform::Control* parent = c.parent ? &control(w, c.parent) : nullptr;
  if (c.kind == ControlKind::Line) {
    // Its colour is its pen's, given when it is drawn.
    const auto [from, to] = lineEnds(g, c);
    // A line gets an empty style, and black (0) when it has no foreground.
    w.add(c.kind, c.name, boundingBox(from, to), {}, parent)
        .setLine(from, to, c.foreground.value_or(0));
    return;
  }
  platform::Control& made = w.add(c.kind, c.name, pixelsOf(g, c), styleOf(g, c), parent);
  if (c.text) made.setText(c.text);
  if (c.toolTip) made.setToolTip(c.toolTip);
}

}  // namespace

std::unique_ptr<platform::Window> buildWindow(Game& g, const WindowLayout& layout,
                                              platform::Window* owner) {
  platform::WindowDesign design;
  design.name = layout.name;
  design.kind = layout.kind;
  design.title = layout.title;
  design.clientSize = clientOf(g, layout);
  design.background = layout.background;
  design.font = fontOf(g.st, layout.font, layout.face);
  auto window = g.p.createWindow(design, owner);
  // The rows are added in table order, so every parent exists before its children.
  for (const ControlDesign& c : layout.controls) addControl(g, *window, c);
  return window;
}

platform::Control& control(platform::Window& w, std::string_view name) {
  platform::Control* c = w.find(std::string(name));
  // The exception's message names the window and the missing control.
  if (c == nullptr)
    throw std::logic_error(w.name() + " has no control " + std::string(name));
  return *c;
}

void applyFonts(const Game& g, platform::Window& w, const WindowLayout& layout) {
  for (const ControlDesign& c : layout.controls)
    if (c.font != 0) control(w, c.name).setFont(fontOf(g.st, c.font, c.face, c.bold));
}

const ControlDesign* findDesign(const WindowLayout& layout, std::string_view name) {
  for (const ControlDesign& c : layout.controls)
    if (name == c.name) return &c;
  return nullptr;
}

Rect placeInWindow(const WindowLayout& layout, const ControlDesign& c) {
  // A line's rect is the box of its two ends, taken unscaled at 96 dpi.
  Rect r = c.kind == ControlKind::Line ? boundingBox({c.place.x, c.place.y}, c.to) : c.place;
  // Walks up the chain of parents, adding each parent's corner. A child at (5,5) in a frame at
  // (10,20), inside a frame at (100,0), gives (115,25). A parent name with no row ends the walk.
  for (const ControlDesign* p = c.parent ? findDesign(layout, c.parent) : nullptr; p;
       p = p->parent ? findDesign(layout, p->parent) : nullptr) {
    r.x += p->place.x;
    r.y += p->place.y;
  }
  return r;
}

}  // namespace tomiro::core
