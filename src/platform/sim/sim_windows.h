// The simulation's windows: their controls by name, their focus and the
// modal loop they are in.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sim/sim_controls.h"
#include "platform/sim/sim_internal.h"

namespace tomiro::sim {

// A window registers itself in the platform's id and name tables when built. It deregisters
// through windowDestroyed, which also resets focus, grabs and the active window.
class WindowImpl final : public SimWindow {
 public:
  // Ids come from a shared counter. A later window with the same name takes over the name lookup.
  WindowImpl(SimPlatform::Impl& impl, const platform::WindowDesign& design, WindowImpl* owner)
      : impl_(impl),
        id_(impl.nextId++),
        name_(design.name),
        kind_(design.kind),
        title_(design.title),
        clientSize_(design.clientSize),
        background_(design.background),
        font_(design.font),
        owner_(owner) {
    // A main window covers the screen; any other keeps its client size at the origin until it is
    // placed.
    geometry_ = kind_ == WindowKind::Main
                    ? Rect{0, 0, impl.opts.screen.w, impl.opts.screen.h}
                    : Rect{0, 0, clientSize_.w, clientSize_.h};
    impl.windowsById[id_] = this;
    impl.windowsByName[name_] = this;
    // Only the first main window, while none is set, becomes the program's main window.
    if (kind_ == WindowKind::Main && !impl.mainWindow) impl.mainWindow = this;
  }
  ~WindowImpl() override {
    // Runs while the controls still exist, since windowDestroyed looks up each grabbed control's
    // window.
    impl_.windowDestroyed(this);
    controls_.clear();
  }

  std::uint64_t id() const { return id_; }
  const std::string& name() const override { return name_; }
  WindowKind kind() const override { return kind_; }
  const std::string& title() const override { return title_; }
  platform::Window* owner() const override { return owner_; }
  WindowImpl* ownerImpl() const { return owner_; }
  Size clientSize() const override { return clientSize_; }
  Rgb background() const override { return background_; }
  Font font() const override { return font_; }
  platform::Control* focusedControl() const override { return focus; }
  bool inModalLoop() const override { return layer != nullptr; }

  platform::Control& add(ControlKind kind, const std::string& name, Rect rect,
                         const platform::ControlStyle& style, platform::Control* parent) override {
    ControlImpl* p = nullptr;
    if (parent) {
      p = dynamic_cast<ControlImpl*>(parent);
      // A parent must be a control of this very window; anything else throws.
      if (!p || &p->windowImpl() != this)
        throw std::invalid_argument("parent of " + name + " is not a control of " + name_);
    }
    // controls_ owns every control in the order added, children included. firstFocusable relies on
    // that order.
    controls_.push_back(std::make_unique<ControlImpl>(impl_, *this, p, kind, name, rect, style));
    ControlImpl* c = controls_.back().get();
    if (p) p->children.push_back(c);
    else top_.push_back(c);
    // A repeated name points the lookup at the newest control.
    byName_[name] = c;
    return *c;
  }
  platform::Control* find(const std::string& name) override { return findImpl(name); }
  ControlImpl* findImpl(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }

  void setGeometry(Rect rect) override { geometry_ = rect; }
  Rect geometry() const { return geometry_; }
  void centerOn(const platform::Window* other) override {
    const Rect r = other ? raster::inspected<WindowImpl>(*other).geometry()
                         : Rect{0, 0, impl_.opts.screen.w, impl_.opts.screen.h};
    // Integer centring. Example: a 200×100 window on a 640×480 screen lands at 220,190. A window
    // larger than the target gets negative offsets.
    geometry_.x = r.x + (r.w - geometry_.w) / 2;
    geometry_.y = r.y + (r.h - geometry_.h) / 2;
  }
  void setBackground(Rgb color) override { background_ = color; }
  void setFont(const Font& font) override { font_ = font; }
  void setFramed(std::optional<Rect> area) override {
    // Only a main window keeps a framed area; other kinds ignore it.
    if (kind_ == WindowKind::Main) framed_ = area;
  }
  std::optional<Rect> framedArea() const override { return framed_; }

  void show() override {
    visible_ = true;
    // The window becomes active only when no modal window or message box blocks it.
    impl_.windowShown(this);
  }
  void hide() override {
    visible_ = false;
    // Hiding a window in a modal loop ends that loop before another window is made active.
    if (layer) layer->ended = true;
    impl_.activateNext();
  }
  bool visible() const override { return visible_; }
  void showModal() override {
    impl_.door.modal(*this, [this] { impl_.runModal(this); });
  }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool enabled() const override { return enabled_; }
  // The request reaches the game at the next pump, as the window system's does.
  void close() override {
    // Queued for the next pump, where closedByProgram lets a handler refuse it.
    impl_.push(impl_.now, Entry::Close, id_);
    impl_.door.raised(name_, {.kind = platform::Event::Kind::CloseRequest});
  }
  ControlImpl* firstFocusable() const {
    // Scans in order of addition and skips hidden or disabled controls and those that take no
    // click focus.
    for (const auto& c : controls_)
      if (c->takesClickFocus() && c->shownAndEnabled()) return c.get();
    return nullptr;
  }

  // Topmost first is the last added.
  const std::vector<ControlImpl*>& topControls() const { return top_; }
  // Sets visibility without the activation that show performs.
  void markVisible() { visible_ = true; }

  ControlImpl* focus = nullptr;
  // Non-null only while the window is in a modal loop; windowDestroyed ends the layer and clears
  // it.
  Layer* layer = nullptr;

 private:
  SimPlatform::Impl& impl_;
  std::uint64_t id_;
  std::string name_;
  WindowKind kind_;
  std::string title_;
  Size clientSize_;
  Rect geometry_;
  Rgb background_;
  Font font_;
  WindowImpl* owner_;
  bool visible_ = false;
  bool enabled_ = true;
  std::optional<Rect> framed_;
  std::vector<std::unique_ptr<ControlImpl>> controls_;
  std::vector<ControlImpl*> top_;
  std::unordered_map<std::string, ControlImpl*> byName_;
};

}  // namespace tomiro::sim
