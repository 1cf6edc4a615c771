// The simulation's controls: plain data that input and the game act on,
// and the pixels a player would see on them.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster/raster.h"
#include "platform/sim/sim_internal.h"

namespace tomiro::sim {

constexpr int kLineEditMaxLength = 32767;

class WindowImpl;

class ControlImpl final : public SimControl {
 public:
  ControlImpl(SimPlatform::Impl& impl, WindowImpl& window, ControlImpl* parent, ControlKind kind,
              std::string name, Rect rect, const platform::ControlStyle& style);
  // Removing the id from controlsById on destruction makes later lookups by this id return
  // nullptr, so input code that holds only an id can tell that a handler destroyed the control.
  ~ControlImpl() override { impl_.controlsById.erase(id_); }

  std::uint64_t id() const { return id_; }
  const std::string& name() const override { return name_; }
  ControlKind kind() const override { return kind_; }
  const std::string& qualifiedName() const override { return qualified_; }
  platform::Window& window() const override;
  WindowImpl& windowImpl() const { return window_; }
  SimControl* parent() const override { return parent_; }
  ControlImpl* parentImpl() const { return parent_; }

  void setGeometry(Rect rect) override;
  Rect geometry() const override { return rect_; }
  void setEnabled(bool enabled) override;
  bool enabled() const override { return enabled_; }
  void setVisible(bool visible) override;
  bool visible() const override { return visible_; }
  void setText(const std::string& utf8) override;
  std::string text() const override { return text_; }
  void setToolTip(const std::string& utf8) override { toolTip_ = utf8; }
  std::string toolTip() const { return toolTip_; }
  void setFont(const Font& font) override { font_ = font; }
  Font font() const { return font_; }
  void setBackground(Rgb color) override { background_ = color; }
  std::optional<Rgb> background() const { return background_; }
  void setForeground(Rgb color) override { foreground_ = color; }
  std::optional<Rgb> foreground() const override { return foreground_; }
  Align align() const override { return align_; }
  bool border() const override { return border_; }
  void setFocus() override;
  bool hasFocus() const override;
  void setChecked(bool checked) override { checked_ = checked; }
  bool checked() const override { return checked_; }
  void setPicture(PictureRef picture) override { picture_ = std::move(picture); }
  PictureRef picture() const override { return picture_; }
  void setMaxLength(int length) override;
  int maxLength() const override { return maxLength_; }
  void setInputFilter(platform::InputFilter filter) override { filter_ = std::move(filter); }
  const platform::InputFilter& inputFilter() const { return filter_; }
  void setCursorPosition(int position) override {
    // The caret counts code points, not UTF-8 bytes, and is clamped into the text. For example,
    // with text "héllo" (5 code points, 6 bytes), setCursorPosition(9) leaves the caret at 5 and
    // setCursorPosition(-2) leaves it at 0.
    caret_ = std::clamp(position, 0, static_cast<int>(toU32(text_).size()));
  }
  int cursorPosition() const override { return caret_; }
  void setScrollPosition(int line) override;
  int scrollPosition() const override { return scroll_; }
  void setLine(Point from, Point to, Rgb color) override;
  Point lineFrom() const override { return from_; }
  Point lineTo() const override { return to_; }
  Rgb lineColor() const override { return lineColor_; }
  platform::Surface* surface() override { return surface_.get(); }
  Rgb visiblePixel(int x, int y) const override;
  // whyUnreachable returns nullptr when input can reach the control, otherwise a reason that input
  // code puts into its drop messages.
  bool reachable() const override { return whyUnreachable() == nullptr; }

  // SurfaceView: what the window system shows of the surface, which changes
  // only when the platform presents (see SimPlatform::Impl::present).
  void present(std::int64_t t);
  const QImage& shown() const { return shown_; }
  std::int64_t shownSince() const { return shownSince_; }
  // Only toggles recording_; record() returns whatever frames record_ holds.
  void setRecording(bool on) { recording_ = on; }
  const std::vector<SimPlatform::ShownFrame>& record() const { return record_; }

  const char* whyUnreachable() const;
  // Visible and enabled with all its parents (the window aside).
  bool shownAndEnabled() const;
  // The walk starts at the control itself, so a control counts as its own descendant; releaseGrabs
  // relies on this to free grabs held by that very control.
  bool isDescendantOf(const ControlImpl* other) const {
    for (auto* c = this; c; c = c->parent_)
      if (c == other) return true;
    return false;
  }
  // When true, a mouse press sets the window's focus to this control directly, with no focus
  // event.
  bool takesClickFocus() const { return platform::takesClickFocus(kind_); }
  bool isPushKind() const {
    return kind_ == ControlKind::Button || kind_ == ControlKind::ToggleButton ||
           kind_ == ControlKind::PictureToggle;
  }
  // Text box edits: what an edit would make of the text, then the filter,
  // the limit and onTextChanged.
  void applyEdit(std::u32string text, int caret);
  void insert(const std::u32string& piece);
  void editKey(int code);

  // Child controls, kept public so the window code can walk the control tree; seenAmong searches
  // such a list for the pixel seen at a point.
  std::vector<ControlImpl*> children;

 private:
  static std::optional<Rgb> seenAmong(const std::vector<ControlImpl*>& list,
                                      const ControlImpl* below, int x, int y);
  std::optional<Rgb> own(int x, int y) const;
  void dropFocusIfInside();

  SimPlatform::Impl& impl_;
  WindowImpl& window_;
  ControlImpl* parent_;
  std::uint64_t id_;
  ControlKind kind_;
  std::string name_;
  std::string qualified_;
  Rect rect_;
  bool enabled_ = true;
  bool visible_ = true;
  std::string text_;
  std::string toolTip_;
  Font font_;
  std::optional<Rgb> background_;
  std::optional<Rgb> foreground_;
  Align align_;
  bool border_;
  bool checked_ = false;
  PictureRef picture_;
  // A new text box starts with the largest limit, kLineEditMaxLength, counted in code points like
  // the caret.
  int maxLength_ = kLineEditMaxLength;
  platform::InputFilter filter_;
  // Caret position in code points, always kept between 0 and the text's length by
  // setCursorPosition.
  int caret_ = 0;
  int scroll_ = 0;
  Point from_, to_;
  Rgb lineColor_ = 0;
  // The control owns its surface; surface() hands out a raw pointer that is valid only while the
  // control lives.
  std::unique_ptr<raster::RasterSurface> surface_;
  void watchSurface();
  QImage shown_;
  std::int64_t shownSince_ = 0;
  bool dirty_ = false;
  bool recording_ = false;
  std::vector<SimPlatform::ShownFrame> record_;
};

}  // namespace tomiro::sim
