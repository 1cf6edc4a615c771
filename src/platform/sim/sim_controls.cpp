// The simulation's controls: what they hold, how a text box takes edits,
// and which pixel a player sees where controls overlap.
#include "platform/sim/sim_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/sim/sim_windows.h"

namespace tomiro::sim {

namespace {

constexpr Rgb kButtonFace = platform::rgb(240, 240, 240);
constexpr Rgb kEditBackground = platform::rgb(255, 255, 255);

// Distance of a pixel from a segment, for hit-testing lines one pixel wide.
bool onSegment(Point a, Point b, int x, int y) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : ((x - a.x) * dx + (y - a.y) * dy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  const double px = a.x + t * dx - x, py = a.y + t * dy - y;
  // Hit when the nearest point of the segment lies within half a pixel; for a segment
  // (0,0)–(10,0), pixel (5,0) hits and (5,1) misses. A zero-length segment measures from a, and
  // 1e-9 lets exactly half a pixel count.
  return px * px + py * py <= 0.25 + 1e-9;
}

}  // namespace

std::u32string toU32(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; a stray continuation byte is taken alone as a code
    // point of its own value. For "é" (C3 A9): n = 2, cp = 0xC3 & 0x1f = 3, then (3 << 6) | 0x29 =
    // 0xE9.
    int n = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
    char32_t cp = n == 1 ? b : b & (0x7f >> n);
    // A sequence cut off by the end of the string becomes U+FFFD and only one byte is consumed.
    if (i + n > s.size()) n = 1, cp = 0xfffd;
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string toUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    // One to four bytes, chosen by the code point's size.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xc0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xe0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
      out.push_back(static_cast<char>(0xf0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
  }
  return out;
}

ControlImpl::ControlImpl(SimPlatform::Impl& impl, WindowImpl& window, ControlImpl* parent,
                         ControlKind kind, std::string name, Rect rect,
                         const platform::ControlStyle& style)
    : impl_(impl),
      window_(window),
      parent_(parent),
      id_(impl.nextId++),
      kind_(kind),
      name_(std::move(name)),
      qualified_(window.name() + "." + name_),
      rect_(rect),
      font_(style.font),
      background_(style.background),
      foreground_(style.foreground),
      align_(style.align),
      border_(style.border) {
  // Each control gets the next id from the platform and is found by it in controlsById.
  impl.controlsById[id_] = this;
  // A surface view gets a surface the size of its rectangle; what the player sees starts as that
  // blank image.
  if (kind_ == ControlKind::SurfaceView) {
    surface_ = std::make_unique<raster::RasterSurface>(Size{rect.w, rect.h});
    shown_ = surface_->image();
    shownSince_ = impl.now;
    watchSurface();
  }
}

void ControlImpl::watchSurface() {
  surface_->onChanged = [this] {
    // dirty_ queues a view in dirtyViews at most once until present() clears it.
    if (dirty_) return;
    dirty_ = true;
    impl_.dirtyViews.push_back(id_);
  };
}

void ControlImpl::present(std::int64_t t) {
  // Nothing happens unless the surface changed since the last present; when recording, each newly
  // shown image is kept with its time.
  if (!dirty_) return;
  dirty_ = false;
  // Shares the pixels until the game draws again (copy on write).
  shown_ = surface_->image();
  shownSince_ = t;
  if (recording_)
    record_.push_back({t, std::make_shared<raster::RasterPicture>(shown_)});
}

platform::Window& ControlImpl::window() const { return window_; }

void ControlImpl::setGeometry(Rect rect) {
  const bool resized = rect.w != rect_.w || rect.h != rect_.h;
  rect_ = rect;
  // The old content is copied to the top left, clipped to the new size, and the pen is kept. The
  // move carries fresh's empty handler, so watchSurface() must run again, and onChanged() queues
  // the new size to be shown.
  if (resized && surface_) {
    // Same object, so that pointers the program holds stay valid.
    raster::RasterSurface fresh(Size{rect.w, rect.h});
    fresh.drawSurface(*surface_, 0, 0);
    fresh.setPen(surface_->penWidth(), surface_->penColor());
    *surface_ = std::move(fresh);
    watchSurface();
    surface_->onChanged();
  }
}

void ControlImpl::dropFocusIfInside() {
  // Focus is cleared when the focused control passes isDescendantOf(this).
  if (window_.focus && window_.focus->isDescendantOf(this)) window_.focus = nullptr;
}

void ControlImpl::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Enabling only sets the flag; disabling also drops focus and releases grabs.
  if (enabled) return;
  dropFocusIfInside();
  impl_.releaseGrabs(this);
}

void ControlImpl::setVisible(bool visible) {
  visible_ = visible;
  // Showing only sets the flag; hiding also drops focus and releases grabs.
  if (visible) return;
  dropFocusIfInside();
  impl_.releaseGrabs(this);
}

bool ControlImpl::shownAndEnabled() const {
  // Walks from this control up through its parents; the window's own state is checked separately
  // in hasFocus().
  for (auto* c = this; c; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  return true;
}

const char* ControlImpl::whyUnreachable() const {
  // The first reason found from the control outward wins, then the window's state, then whatever
  // blockedBy reports.
  for (auto* c = this; c; c = c->parent_) {
    if (!c->visible_) return c == this ? "hidden" : "inside a hidden parent";
    if (!c->enabled_) return c == this ? "disabled" : "inside a disabled parent";
  }
  if (!window_.visible()) return "its window is hidden";
  if (!window_.enabled()) return "its window is disabled";
  return impl_.blockedBy(&window_);
}

void ControlImpl::setText(const std::string& utf8) {
  if (kind_ == ControlKind::TextBox) {
    // Cut to the limit, the caret at the end; the input filter is the
    // player's, and the change reaches the game at the next pump.
    std::u32string t = toU32(utf8);
    // With a limit of 5, "abcdefg" becomes "abcde" with the caret at 5; if the result equals the
    // current text, no event is raised.
    if (static_cast<int>(t.size()) > maxLength_) t.resize(maxLength_);
    caret_ = static_cast<int>(t.size());
    std::string kept = toUtf8(t);
    if (kept == text_) return;
    text_ = std::move(kept);
    impl_.push(impl_.now, Entry::Changed, id_);
    impl_.door.raised(qualified_, {.kind = platform::Event::Kind::TextChanged});
    return;
  }
  // Other kinds keep the text as given; a text area also scrolls back to its first line.
  text_ = utf8;
  if (kind_ == ControlKind::TextArea) scroll_ = 0;
}

void ControlImpl::setFocus() {
  // A hidden or disabled control, or one inside such a parent, cannot take focus.
  if (!shownAndEnabled()) return;
  window_.focus = this;
}

bool ControlImpl::hasFocus() const {
  // Focus also needs the window to be the active one and visible.
  return window_.focus == this && impl_.active == &window_ && shownAndEnabled() &&
         window_.visible();
}

void ControlImpl::setMaxLength(int length) {
  // A length of 0 or less means kLineEditMaxLength, and larger values are capped at it.
  maxLength_ = length > 0 ? std::min(length, kLineEditMaxLength) : kLineEditMaxLength;
  // Text over the new limit is cut through setText, which raises the change event.
  if (static_cast<int>(toU32(text_).size()) > maxLength_) setText(text_);
}

void ControlImpl::setScrollPosition(int line) {
  // Lines are counted by '\n': "a\nb" has 2 lines, so the position clamps to 0..1.
  const int lines = static_cast<int>(std::count(text_.begin(), text_.end(), '\n')) + 1;
  scroll_ = std::clamp(line, 0, std::max(0, lines - 1));
}

void ControlImpl::setLine(Point from, Point to, Rgb color) {
  from_ = from;
  to_ = to;
  lineColor_ = color;
  // The rectangle bounds both end points inclusively: (2,5) to (0,1) gives {0, 1, 3, 5}.
  rect_ = {std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x) + 1,
           std::abs(to.y - from.y) + 1};
}

std::optional<Rgb> ControlImpl::own(int x, int y) const {
  switch (kind_) {
    case ControlKind::SurfaceView:
      // Local coordinates; a surface view beyond its shown image reads black.
      if (x < shown_.width() && y < shown_.height()) return shown_.pixel(x, y) & 0xffffffu;
      return 0;
    case ControlKind::PictureBox:
    case ControlKind::PictureToggle:
      if (picture_) {
        const Size s = picture_->size();
        if (x < s.w && y < s.h) return picture_->pixel(x, y);
      }
      // A picture box without a background is transparent outside its picture; a picture toggle
      // falls back to the button face.
      return kind_ == ControlKind::PictureToggle ? background_.value_or(kButtonFace) : background_;
    case ControlKind::Button:
    case ControlKind::ToggleButton:
      return background_.value_or(kButtonFace);
    case ControlKind::TextBox:
    case ControlKind::TextArea:
      return background_.value_or(kEditBackground);
    case ControlKind::Label:
    case ControlKind::Frame:
      return background_;
    case ControlKind::Line:
      // A line owns no pixels here; seenAmong hit-tests it against its segment.
      return std::nullopt;
  }
  return std::nullopt;
}

// What covers (x, y) among these controls (topmost last), looking only at
// those below `below` when it is one of them; nothing if all are transparent.
std::optional<Rgb> ControlImpl::seenAmong(const std::vector<ControlImpl*>& list,
                                          const ControlImpl* below, int x, int y) {
  auto it = list.rbegin();
  if (below) {
    it = std::find(list.rbegin(), list.rend(), below);
    // When below is found, the search starts at the control just under it.
    if (it != list.rend()) ++it;
  }
  for (; it != list.rend(); ++it) {
    const ControlImpl* c = *it;
    // Topmost first, hidden controls skipped; a control's children are checked before its own
    // pixel, in coordinates local to it.
    if (!c->visible_) continue;
    if (c->kind_ == ControlKind::Line) {
      if (onSegment(c->from_, c->to_, x, y)) return c->lineColor_;
      continue;
    }
    const Rect& r = c->rect_;
    if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) continue;
    if (auto v = c->seenAmong(c->children, nullptr, x - r.x, y - r.y)) return v;
    if (auto v = c->own(x - r.x, y - r.y)) return v;
  }
  return std::nullopt;
}

Rgb ControlImpl::visiblePixel(int x, int y) const {
  // Points outside the control read 0.
  if (x < 0 || y < 0 || x >= rect_.w || y >= rect_.h) return 0;
  if (auto v = seenAmong(children, nullptr, x, y)) return *v;
  if (auto v = own(x, y)) return *v;
  // Transparent here: what lies behind, below this control in its parents.
  const ControlImpl* child = this;
  // Coordinates move out one level per step: a control at (10,20) in a parent at (5,5) turns local
  // (1,1) into (11,21), then (16,26) in the window.
  int px = x + rect_.x, py = y + rect_.y;
  for (const ControlImpl* p = parent_; p; child = p, p = p->parent_) {
    // At each level only siblings below the child are checked, then the parent's own pixel.
    if (auto v = seenAmong(p->children, child, px, py)) return *v;
    if (auto v = p->own(px, py)) return *v;
    px += p->rect_.x;
    py += p->rect_.y;
  }
  if (auto v = seenAmong(window_.topControls(), child, px, py)) return *v;
  return window_.background();
}

void ControlImpl::applyEdit(std::u32string text, int caret) {
  // The filter runs only when one is set and the platform is not closing; it is copied so the call
  // uses the filter in place when the edit began.
  if (filter_ && !impl_.closing) {
    std::string t = toUtf8(text);
    const auto filter = filter_;
    (void)impl_.door.call(qualified_, {.kind = platform::Event::Kind::Filter, .text = t, .caret = caret},
                          this, [&] { t = filter(t, caret); });
    text = toU32(t);
  }
  // The limit applies after the filter, and the caret is clamped to the result; TextChanged is
  // delivered only when the text really differs.
  if (static_cast<int>(text.size()) > maxLength_) text.resize(maxLength_);
  caret = std::clamp(caret, 0, static_cast<int>(text.size()));
  std::string kept = toUtf8(text);
  const bool changed = kept != text_;
  text_ = std::move(kept);
  caret_ = caret;
  if (changed) impl_.deliver(*this, {.kind = platform::Event::Kind::TextChanged});
}

void ControlImpl::insert(const std::u32string& piece) {
  std::u32string t = toU32(text_);
  // With a limit of 10 and 8 characters, inserting "xyz" inserts "xy" and leaves the caret after
  // them; a full box ignores the insert.
  const int room = maxLength_ - static_cast<int>(t.size());
  if (room <= 0 || piece.empty()) return;
  const std::u32string fits = piece.substr(0, static_cast<std::size_t>(room));
  const int at = std::clamp(caret_, 0, static_cast<int>(t.size()));
  t.insert(static_cast<std::size_t>(at), fits);
  applyEdit(std::move(t), at + static_cast<int>(fits.size()));
}

void ControlImpl::editKey(int code) {
  std::u32string t = toU32(text_);
  const int len = static_cast<int>(t.size());
  const int at = std::clamp(caret_, 0, len);
  // Edits act at the caret clamped into the text; Home, End, Left and Right only move the caret
  // and raise no event, and other codes are ignored.
  switch (code) {
    case 8:  // Backspace
      if (at > 0) {
        t.erase(static_cast<std::size_t>(at - 1), 1);
        applyEdit(std::move(t), at - 1);
      }
      break;
    case 46:  // Delete
      if (at < len) {
        t.erase(static_cast<std::size_t>(at), 1);
        applyEdit(std::move(t), at);
      }
      break;
    case 36:  // Home
      caret_ = 0;
      break;
    case 35:  // End
      caret_ = len;
      break;
    case 37:  // Left
      caret_ = std::max(0, at - 1);
      break;
    case 39:  // Right
      caret_ = std::min(len, at + 1);
      break;
    default:
      break;
  }
}

}  // namespace tomiro::sim
