// The help window (Form6): page buttons, the page text and the focus rule.
#include "help/help_window.h"

#include <array>

#include "core/game.h"
#include "core/palette.h"
#include "core/units.h"

namespace tomiro::help {

using platform::Control;
using platform::ControlKind;
using platform::ControlStyle;
using platform::Font;

namespace {
constexpr platform::Rgb kPageFace = palette::kLavender;
constexpr platform::Rgb kSelectedFace = palette::kYellow;

struct ButtonDesign {
  const char* name;
  int x;
  int width;
  const char* caption;
  int page;  // 0: the close button
};
// In the window's order, which the release of the selected button follows.
constexpr std::array<ButtonDesign, 6> kButtons{{
    {"cmdRURU", 8, 65, "ルール", 1},
    {"cmdCAST", 72, 89, "キャスト操作", 2},
    {"cmdRUAR", 160, 81, "ルアー操作", 3},
    {"cmdHIT", 240, 73, "ヒット操作", 4},
    {"cmdHIDE", 392, 97, "閉じる", 0},
    {"cmdOTHER", 312, 65, "その他", 5},
}};
}  // namespace

std::string pageText(platform::Platform& p, int resourceId) {
  auto bytes = p.resource("text", resourceId);
  if (!bytes) return {};
  while (!bytes->empty() && bytes->back() == 0) bytes->pop_back();
  return p.fromCodePage932(*bytes);
}

struct HelpWindow::Impl {
  Game& g;
  std::unique_ptr<platform::Window> form;
  std::array<Control*, 6> buttons{};  // window order
  std::array<Control*, 6> pageButton{};  // by page, 1..5
  Control* cmdHIDE = nullptr;
  Control* txtHELP = nullptr;
  std::array<std::string, 6> pages;  // 1..5
  int page = 1;

  explicit Impl(Game& game) : g(game) {}
  int dip(int v) const { return core::dip(g, v); }

  void build();
  void SET_FONT_F6();
  void SET_DATA();
  void SET_CMD();
  void select(int newPage);
  void startFresh();
};

void HelpWindow::Impl::build() {
  platform::WindowDesign design;
  design.name = "Form6";
  design.kind = platform::WindowKind::Dialog;
  design.title = "ヘルプ";
  design.clientSize = {dip(498), dip(443)};
  design.background = palette::kOlive;
  design.font = Font{"", g.st.FONT_9, false};
  form = g.p.createWindow(design, g.f1.form.get());
  form->hide();

  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const auto& b = kButtons[i];
    ControlStyle style;
    style.background = b.page == 0 ? palette::kPink : kPageFace;
    style.align = platform::Align::Center;
    Control& c = form->add(ControlKind::Button, b.name, {dip(b.x), dip(8), dip(b.width), dip(25)}, style);
    c.setText(b.caption);
    buttons[i] = &c;
    if (b.page == 0) {
      cmdHIDE = &c;
      c.onClick = [this] { form->hide(); };
    } else {
      pageButton[b.page] = &c;
      c.onClick = [this, p = b.page] { select(p); };
    }
  }

  ControlStyle text;
  text.background = palette::kCream;
  text.foreground = palette::kBlue;
  txtHELP = &form->add(ControlKind::TextArea, "txtHELP", {dip(8), dip(40), dip(481), dip(393)}, text);
  // A click into the text must leave no caret there: the page is read by scrolling.
  txtHELP->onMouseDown = [this](platform::MouseButton) { cmdHIDE->setFocus(); };
  form->onActivate = [this] { cmdHIDE->setFocus(); };
  // The system's close command discards the window; the next opening then
  // starts as a fresh one would, on page 1.
  form->onCloseRequest = [this] {
    form->hide();
    startFresh();
  };

  SET_FONT_F6();
  startFresh();
}

void HelpWindow::Impl::SET_FONT_F6() {
  txtHELP->setFont(Font{platform::kFaceProportional, g.st.FONT_12, false});
  for (Control* b : buttons) b->setFont(Font{"", g.st.FONT_9, false});
}

void HelpWindow::Impl::SET_DATA() {
  for (int i = 1; i <= kPageCount; ++i) pages[i] = pageText(g.p, kFirstPageResource + i - 1);
}

void HelpWindow::Impl::SET_CMD() {
  for (Control* b : buttons) {
    if (!b->enabled()) {
      b->setEnabled(true);
      b->setBackground(kPageFace);
      return;
    }
  }
}

void HelpWindow::Impl::select(int newPage) {
  txtHELP->setText("");
  txtHELP->setText(pages[newPage]);
  txtHELP->setScrollPosition(0);
  SET_CMD();
  pageButton[newPage]->setBackground(kSelectedFace);
  pageButton[newPage]->setEnabled(false);
  page = newPage;
  cmdHIDE->setFocus();
}

void HelpWindow::Impl::startFresh() {
  SET_DATA();
  for (int i = 1; i <= kPageCount; ++i) {
    pageButton[i]->setEnabled(true);
    pageButton[i]->setBackground(kPageFace);
  }
  select(1);
}

HelpWindow::HelpWindow(Game& g) : impl_(std::make_unique<Impl>(g)) { impl_->build(); }

HelpWindow::~HelpWindow() = default;

void HelpWindow::showModal() {
  impl_->form->centerOn(impl_->g.f1.form.get());
  impl_->form->showModal();
}

int HelpWindow::page() const { return impl_->page; }

const std::string& HelpWindow::pageContent(int page) const { return impl_->pages.at(page); }

platform::Window& HelpWindow::window() { return *impl_->form; }

}  // namespace tomiro::help
