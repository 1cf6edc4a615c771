// The help window (Form6): page buttons, the page text and the focus rule.
#include "help/help_window.h"

#include <algorithm>
#include <array>

#include "core/game.h"
#include "core/keys.h"
#include "core/layout.h"
#include "help/help_window_layout.h"

namespace tomiro::help {

using platform::Control;
using platform::ControlKind;

namespace {
// The page buttons by page, 1 … 5.
constexpr std::array<const char*, kPageCount + 1> kPageButtons{
    nullptr, "cmdRURU", "cmdCAST", "cmdRUAR", "cmdHIT", "cmdOTHER"};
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

  void build();
  void SET_FONT_F6();
  void SET_DATA();
  void SET_CMD();
  void select(int newPage);
  void startFresh();
  void onKey(int key);
};

void HelpWindow::Impl::build() {
  form = core::buildWindow(g, kForm6Layout, g.f1.form.get());
  form->hide();
  std::size_t next = 0;
  for (const core::ControlDesign& c : kForm6Layout.controls)
    if (c.kind == ControlKind::Button) buttons[next++] = &core::control(*form, c.name);
  cmdHIDE = &core::control(*form, "cmdHIDE");
  cmdHIDE->onClick = [this] { form->hide(); };
  for (int p = 1; p <= kPageCount; ++p) {
    pageButton[p] = &core::control(*form, kPageButtons[p]);
    pageButton[p]->onClick = [this, p] { select(p); };
  }
  txtHELP = &core::control(*form, "txtHELP");
  // A click into the text must leave no caret there: the page is read by scrolling.
  txtHELP->onMouseDown = [this](platform::MouseButton) { cmdHIDE->setFocus(); };
  form->onActivate = [this] { cmdHIDE->setFocus(); };
  form->onKeyDown = [this](int key) { onKey(key); };
  // Held, the page keys go on turning and the text on scrolling.
  form->onKeyRepeat = [this](int key) {
    if (key != platform::kKeyEnter && key != platform::kKeySpace && key != platform::kKeyEscape)
      onKey(key);
  };
  // The system's close command discards the window; the next opening then
  // starts as a fresh one would, on page 1.
  form->onCloseRequest = [this] {
    form->hide();
    startFresh();
  };

  SET_FONT_F6();
  startFresh();
}

void HelpWindow::Impl::SET_FONT_F6() { core::applyFonts(g, *form, kForm6Layout); }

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

// PageUp and ← turn to the page before, PageDown and → to the next, round
// the five; ↑ and ↓ scroll the text, which never takes the focus; Esc is
// the close button, Enter the button with the focus (or the close button);
// Tab goes along the buttons.
void HelpWindow::Impl::onKey(int key) {
  switch (key) {
    case platform::kKeyPageUp:
    case platform::kKeyLeft:
      select(page == 1 ? kPageCount : page - 1);
      return;
    case platform::kKeyPageDown:
    case platform::kKeyRight:
      select(page == kPageCount ? 1 : page + 1);
      return;
    case platform::kKeyUp:
    case platform::kKeyDown:
      txtHELP->setScrollPosition(
          std::max(0, txtHELP->scrollPosition() + (key == platform::kKeyUp ? -1 : 1)));
      return;
    case platform::kKeyEscape:
      core::press(*cmdHIDE);
      return;
    default: {
      // Along the top, left to right: the pages, then the close button.
      Control* const choices[] = {pageButton[1], pageButton[2], pageButton[3],
                                  pageButton[4], pageButton[5], cmdHIDE};
      core::dialogKey(key, choices, cmdHIDE);
    }
  }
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
