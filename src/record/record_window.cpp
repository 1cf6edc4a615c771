// The catch record window (Form4) with the ranking and the name entry.
#include "record/record_window.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/bass_classes.h"
#include "core/frame.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/layout.h"
#include "core/units.h"
#include "record/ranking_file.h"
#include "record/record_window_layout.h"
#include "record/text_forms.h"
#include "scene/pictures.h"

namespace tomiro::record {

using platform::Control;
using platform::Rect;

namespace {
// Shown in the heading by SET_GAME_OVER; resetForNewGame puts kTitleRunning back.
constexpr const char* kTitleOver = "投了！";
}  // namespace

// Holds the window and a pointer to each control. The controls belong to `form` and are looked up
// by name once, in build, so the pointers live exactly as long as the form.
struct RecordWindow::Impl {
  Game& g;
  std::unique_ptr<platform::Window> form;
  Control* lblMSG = nullptr;
  Control* lblLOGO = nullptr;
  Control* lblGET = nullptr;
  Control* Image1 = nullptr;
  Control* Frame1 = nullptr;
  Control* cmdCLOSE = nullptr;
  // Indexed by place 1 to 5 like RANK_KG and RANK_NAME; element 0 stays null.
  std::array<Control*, 6> lblNUM{};   // 1..5
  std::array<Control*, 6> lblKG{};
  std::array<Control*, 6> lblNAME{};
  Control* Line1 = nullptr;
  Control* txtNAME = nullptr;
  Control* cmdREGIST = nullptr;
  // Set by CHECK_SCR when a total takes a place, cleared by registerName. While it is set, close()
  // refuses and Enter presses the register button.
  bool awaitingName = false;

  explicit Impl(Game& game) : g(game) {}

  int dip(int v) const { return core::dip(g, v); }

  void build();
  void findControls();
  void SET_FONT_F4();
  void showRow(int i);
  void registerName();
  void close();
  void onKey(int key);
};

// Order matters: findControls must run before any pointer is used, and the rows are filled from
// g.st, so RANK_KG and RANK_NAME must already hold the loaded ranking.
void RecordWindow::Impl::build() {
  form = core::buildWindow(g, kForm4Layout, g.f1.form.get());
  form->hide();
  findControls();
  // Loaded at 110 by 120, the size of Image1's place in kForm4Layout.
  Image1->setPicture(scene::loadPicture(g.p, "form4/Image1", {110, 120}));
  lblGET->setText(weightText(0) + " Kg");
  txtNAME->setVisible(false);
  txtNAME->setMaxLength(kNameLength);
  // Typed and pasted text alike: the file stores names between quotes with no
  // escape, so only the letters the tool tip promises get in.
  txtNAME->setInputFilter([](const std::string& text, int& caret) { return filterName(text, caret); });
  cmdREGIST->setVisible(false);
  SET_FONT_F4();
  for (int i = 1; i <= 5; ++i) showRow(i);

  cmdCLOSE->onClick = [this] { close(); };
  cmdREGIST->onClick = [this] { registerName(); };
  // Focus goes to the name box while it is shown, so a pending name can be typed at once;
  // otherwise it goes to the close button.
  form->onActivate = [this] { (txtNAME->visible() ? txtNAME : cmdCLOSE)->setFocus(); };
  form->onKeyDown = [this](int key) { onKey(key); };
  // Held Enter, Space and Esc are not repeated, so one long press cannot register a name and then
  // close the window. Held arrows still move the focus.
  form->onKeyRepeat = [this](int key) {
    if (key != platform::kKeyEnter && key != platform::kKeySpace && key != platform::kKeyEscape)
      onKey(key);
  };
  // No title bar, but the window system may still ask; a pending name keeps
  // the window open just as the disabled close button does.
  form->onCloseRequest = [this] { close(); };
}

// Every name looked up here must appear in kForm4Controls; the rows are named lblNUM1 to lblNAME5.
void RecordWindow::Impl::findControls() {
  auto& w = *form;
  lblMSG = &core::control(w, "lblMSG");
  lblLOGO = &core::control(w, "lblLOGO");
  lblGET = &core::control(w, "lblGET");
  Image1 = &core::control(w, "Image1");
  Frame1 = &core::control(w, "Frame1");
  cmdCLOSE = &core::control(w, "cmdCLOSE");
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    lblNUM[i] = &core::control(w, "lblNUM" + n);
    lblKG[i] = &core::control(w, "lblKG" + n);
    lblNAME[i] = &core::control(w, "lblNAME" + n);
  }
  Line1 = &core::control(w, "Line1");
  txtNAME = &core::control(w, "txtNAME");
  cmdREGIST = &core::control(w, "cmdREGIST");
}

void RecordWindow::Impl::SET_FONT_F4() { core::applyFonts(g, *form, kForm4Layout); }

void RecordWindow::Impl::showRow(int i) {
  lblKG[i]->setText(rankWeightText(g.st.RANK_KG[i]));
  lblNAME[i]->setText(g.st.RANK_NAME[i]);
}

// Both guards keep the window open while a place waits for its name: the flag, and the close
// button that CHECK_SCR disables.
void RecordWindow::Impl::close() {
  if (awaitingName || !cmdCLOSE->enabled()) return;
  form->hide();
}

// Enter registers while a name is awaited (in the name box too, where it
// never types) and closes otherwise; Esc closes when the window may close.
// Tab and the arrows go between the choices, but for ← and → in the name
// box, which move its caret.
void RecordWindow::Impl::onKey(int key) {
  // The focus order for the arrows: name box, register button, close button.
  Control* const choices[] = {txtNAME, cmdREGIST, cmdCLOSE};
  const bool inBox = txtNAME->hasFocus();
  switch (key) {
    case platform::kKeyEscape:
      close();
      return;
    case platform::kKeyUp:
      core::moveFocus(choices, -1);
      return;
    case platform::kKeyDown:
      core::moveFocus(choices, 1);
      return;
    case platform::kKeyLeft:
    case platform::kKeyRight:
      if (!inBox) core::moveFocus(choices, key == platform::kKeyLeft ? -1 : 1);
      return;
    default:
      // The default button that Enter presses: register while a name is awaited, else close.
      core::dialogKey(key, choices, awaitingName ? cmdREGIST : cmdCLOSE);
  }
}

void RecordWindow::Impl::registerName() {
  const int pos = g.st.RANK_POS;
  // A press without a pending place, or with RANK_POS outside 1 to 5, does nothing.
  if (!awaitingName || pos < 1 || pos > 5) return;
  // Cleared first, so any later press or Enter returns at the guard above.
  awaitingName = false;
  int caret = 0;
  // The box text is filtered again and the caret result is ignored: "ab" becomes "AB".
  std::string name = filterName(txtNAME->text(), caret);
  if (name.empty()) name = kNameEmpty;
  g.st.RANK_NAME[pos] = name;
  lblNAME[pos]->setText(name);
  txtNAME->setVisible(false);
  cmdREGIST->setVisible(false);
  // SAVE_SCORE may rewrite RANK_KG and RANK_NAME from a file another run wrote, so every row is
  // redrawn afterwards.
  SAVE_SCORE(g);
  // The save may have put this place into a ranking another run wrote.
  for (int i = 1; i <= 5; ++i) showRow(i);
  // The window can close only once the save is done.
  cmdCLOSE->setEnabled(true);
  cmdCLOSE->setFocus();
}

RecordWindow::RecordWindow(Game& g) : impl_(std::make_unique<Impl>(g)) { impl_->build(); }

RecordWindow::~RecordWindow() = default;

platform::Window& RecordWindow::window() { return *impl_->form; }

bool RecordWindow::nameAwaited() const { return impl_->awaitingName; }

void RecordWindow::SET_CAST_MSG(CastResult result) {
  auto& d = *impl_;
  d.lblMSG->setText(d.lblMSG->text() + castLine(d.g.st.CAST_NUM, static_cast<int>(result)));
  SET_TANSA(d.g.st.CAST_NUM);
}

void RecordWindow::SET_GET_MSG(const std::int16_t& size) {
  auto& d = *impl_;
  auto& st = d.g.st;
  // The size in cm is added to a total kept in tenths of a kilogram: a bass of 43 adds 43, shown
  // as "4．3 Kg" on an empty total.
  st.TOTAL_KG = static_cast<std::int16_t>(st.TOTAL_KG + size);
  d.lblGET->setText(weightText(st.TOTAL_KG) + " Kg");
  d.lblMSG->setText(d.lblMSG->text() + catchLine(st.CAST_NUM, size));
  // Strictly larger only, so a bass of equal size keeps the earlier tool tip.
  if (size > st.MAX_CM) {
    st.MAX_CM = size;
    d.lblGET->setToolTip(largestBassTip(size));
  }
  SET_TANSA(st.CAST_NUM);
  const core::BassClass* caught = core::classOfSize(size);
  // A catch can grant two searches: one for its cast number through SET_TANSA and one for its
  // class.
  if (caught && caught->grantsSearch) grantSearch();
}

void RecordWindow::SET_TANSA(std::int16_t cast) {
  if (std::ranges::find(kSearchGrantCasts, cast) != kSearchGrantCasts.end()) grantSearch();
}

void RecordWindow::grantSearch() {
  auto& g = impl_->g;
  g.st.SERCH_NUM = static_cast<std::int16_t>(g.st.SERCH_NUM + 1);
  // The count rises even when the main window has no search button.
  if (g.f1.cmdSERCH) g.f1.cmdSERCH->setText(searchCaption(g.st.SERCH_NUM));
}

void RecordWindow::SET_GAME_OVER() {
  auto& d = *impl_;
  auto& st = d.g.st;
  d.lblLOGO->setText(kTitleOver);
  // An empty line, then the summary, which has no line end of its own.
  d.lblMSG->setText(d.lblMSG->text() + "\r\n" + summaryLine(st.TOTAL_KG, st.GET_NUM));
  SET_OVER_F4();
  // Each pump lets the window show the last change before the next step and the modal loop.
  d.g.pump();
  CHECK_SCR();
  d.g.pump();
  showModal();
  d.g.pump();
}

void RecordWindow::SET_OVER_F4() {
  auto& g = impl_->g;
  g.st.GAME_END = true;
  g.f1.stopPlayTimers();
  g.pump();
  core::presentBareStage(g);
  g.pump();
}

void RecordWindow::CHECK_SCR() {
  auto& d = *impl_;
  auto& st = d.g.st;
  // The total must beat fifth place strictly: a total equal to RANK_KG[5] takes no place.
  if (st.TOTAL_KG <= st.RANK_KG[5]) return;
  int pos = 1;
  while (st.RANK_KG[pos] >= st.TOTAL_KG) ++pos;
  st.RANK_POS = static_cast<std::int16_t>(pos);
  // Works from the bottom up so that each row is copied before it is overwritten. The old fifth
  // place drops out, and the label texts are copied as they stand.
  for (int i = 5; i > pos; --i) {
    st.RANK_KG[i] = st.RANK_KG[i - 1];
    st.RANK_NAME[i] = st.RANK_NAME[i - 1];
    d.lblKG[i]->setText(d.lblKG[i - 1]->text());
    d.lblNAME[i]->setText(d.lblNAME[i - 1]->text());
  }
  st.RANK_KG[pos] = st.TOTAL_KG;
  // The name stays empty until registerName fills it.
  st.RANK_NAME[pos].clear();
  d.lblKG[pos]->setText(rankWeightText(st.TOTAL_KG));
  d.lblNAME[pos]->setText("");

  d.awaitingName = true;
  d.cmdCLOSE->setEnabled(false);
  d.cmdREGIST->setVisible(true);
  // The box and the name cell are both children of Frame1, so the cell's coordinates place the box
  // directly; it sits 4 units further left.
  const Rect cell = d.lblNAME[pos]->geometry();
  d.txtNAME->move(cell.x - d.dip(4), cell.y);
  d.txtNAME->setVisible(true);
  d.g.pump();
}

// Neither the ranking nor a pending name is touched here.
void RecordWindow::resetForNewGame() {
  auto& d = *impl_;
  d.txtNAME->setText("");
  d.lblMSG->setText("");
  d.lblLOGO->setText(kTitleRunning);
  d.lblGET->setText(weightText(0) + " Kg");
  d.lblGET->setToolTip("");
}

void RecordWindow::showModal() {
  auto& d = *impl_;
  // Centred on the main window; showModal returns once close() hides the form.
  d.form->centerOn(d.g.f1.form.get());
  d.form->showModal();
}

}  // namespace tomiro::record
