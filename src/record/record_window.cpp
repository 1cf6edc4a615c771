// The catch record window (Form4) with the ranking and the name entry.
#include "record/record_window.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/bass_classes.h"
#include "core/frame.h"
#include "core/game.h"
#include "core/palette.h"
#include "core/units.h"
#include "record/ranking_file.h"
#include "record/text_forms.h"
#include "scene/pictures.h"

namespace tomiro::record {

using platform::Align;
using platform::Control;
using platform::ControlKind;
using platform::ControlStyle;
using platform::Font;
using platform::Rect;
using palette::kBlue;
using palette::kWhite;

namespace {
constexpr const char* kTitleRunning = "釣果";
constexpr const char* kTitleOver = "投了！";
constexpr const char* kNameTip = "アルファベット５文字以内";

Font face(int size, bool bold = false) { return Font{platform::kFaceProportional, size, bold}; }
}  // namespace

struct RecordWindow::Impl {
  Game& g;
  std::unique_ptr<platform::Window> form;
  Control* lblMSG = nullptr;
  Control* lblLOGO = nullptr;
  Control* lblGET = nullptr;
  Control* Image1 = nullptr;
  Control* Frame1 = nullptr;
  Control* cmdCLOSE = nullptr;
  std::array<Control*, 6> lblNUM{};   // 1..5
  std::array<Control*, 6> lblKG{};
  std::array<Control*, 6> lblNAME{};
  Control* Line1 = nullptr;
  Control* txtNAME = nullptr;
  Control* cmdREGIST = nullptr;
  bool awaitingName = false;

  explicit Impl(Game& game) : g(game) {}

  int dip(int v) const { return core::dip(g, v); }
  Rect box(int x, int y, int w, int h) const { return {dip(x), dip(y), dip(w), dip(h)}; }

  void build();
  void SET_FONT_F4();
  void showRow(int i);
  void registerName();
  void close();
};

void RecordWindow::Impl::build() {
  platform::WindowDesign design;
  design.name = "Form4";
  design.kind = platform::WindowKind::Dialog;
  design.title = kTitleRunning;
  design.clientSize = {dip(519), dip(311)};
  design.background = palette::kOlive;
  design.font = Font{"", g.st.FONT_9, false};
  form = g.p.createWindow(design, g.f1.form.get());
  form->hide();
  auto& w = *form;

  ControlStyle msg;
  msg.background = palette::kCyan;
  msg.border = true;
  lblMSG = &w.add(ControlKind::Label, "lblMSG", box(16, 16, 137, 281), msg);

  ControlStyle logo;
  logo.foreground = kBlue;
  lblLOGO = &w.add(ControlKind::Label, "lblLOGO", box(168, 16, 97, 33), logo);
  lblLOGO->setText(kTitleRunning);

  ControlStyle total;
  total.background = palette::kPurple;
  total.foreground = kWhite;
  total.align = Align::Center;
  lblGET = &w.add(ControlKind::Label, "lblGET", box(160, 88, 105, 25), total);
  lblGET->setText(weightText(0) + " Kg");

  Image1 = &w.add(ControlKind::PictureBox, "Image1", box(160, 128, 110, 120));
  Image1->setPicture(scene::loadPicture(g.p, "form4/Image1", {110, 120}));

  ControlStyle frame;
  frame.background = palette::kOlive;
  frame.foreground = kBlue;
  Frame1 = &w.add(ControlKind::Frame, "Frame1", box(272, 8, 233, 241), frame);
  Frame1->setText("ランキング  in  富見湖");

  ControlStyle closeStyle;
  closeStyle.background = palette::kLavender;
  closeStyle.align = Align::Center;
  cmdCLOSE = &w.add(ControlKind::Button, "cmdCLOSE", box(168, 256, 337, 41), closeStyle);
  cmdCLOSE->setText("閉じる");

  ControlStyle cell;
  cell.background = kBlue;
  cell.foreground = kWhite;
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    cell.align = Align::Right;
    lblNUM[i] = &w.add(ControlKind::Label, "lblNUM" + n, box(16, 32 * i, 25, 25), cell, Frame1);
    lblNUM[i]->setText(n + "：");
    lblKG[i] = &w.add(ControlKind::Label, "lblKG" + n, box(40, 32 * i, 105, 25), cell, Frame1);
    cell.align = Align::Left;
    lblNAME[i] = &w.add(ControlKind::Label, "lblNAME" + n, box(144, 32 * i, 73, 25), cell, Frame1);
  }

  Line1 = &w.add(ControlKind::Line, "Line1", box(16, 192, 201, 1), {}, Frame1);
  Line1->setLine({dip(16), dip(192)}, {dip(216), dip(192)}, kBlue);

  ControlStyle name;
  name.background = palette::kCream;
  name.foreground = kBlue;
  txtNAME = &w.add(ControlKind::TextBox, "txtNAME", box(16, 200, 73, 26), name, Frame1);
  txtNAME->setVisible(false);
  txtNAME->setToolTip(kNameTip);
  txtNAME->setMaxLength(kNameLength);
  // Typed and pasted text alike: the file stores names between quotes with no
  // escape, so only the letters the tool tip promises get in.
  txtNAME->setInputFilter([](const std::string& text, int& caret) { return filterName(text, caret); });

  ControlStyle regist;
  regist.background = palette::kLavender;
  regist.align = Align::Center;
  cmdREGIST = &w.add(ControlKind::Button, "cmdREGIST", box(80, 200, 137, 33), regist, Frame1);
  cmdREGIST->setText("登録");
  cmdREGIST->setVisible(false);

  SET_FONT_F4();
  lblMSG->setText("");
  for (int i = 1; i <= 5; ++i) showRow(i);

  cmdCLOSE->onClick = [this] { close(); };
  cmdREGIST->onClick = [this] { registerName(); };
  txtNAME->onKeyDown = [this](int key) {
    if (key == platform::kKeyEnter) registerName();
  };
  w.onActivate = [this] {
    if (txtNAME->visible()) txtNAME->setFocus();
  };
  // No title bar, but the window system may still ask; a pending name keeps
  // the window open just as the disabled close button does.
  w.onCloseRequest = [this] { close(); };
}

void RecordWindow::Impl::SET_FONT_F4() {
  const auto& st = g.st;
  lblLOGO->setFont(face(st.FONT_22, true));
  lblGET->setFont(face(st.FONT_16, true));
  lblMSG->setFont(Font{"", st.FONT_9, false});
  Frame1->setFont(face(st.FONT_14, true));
  txtNAME->setFont(face(st.FONT_14));
  for (int i = 1; i <= 5; ++i) {
    lblNUM[i]->setFont(face(st.FONT_14));
    lblKG[i]->setFont(face(st.FONT_14));
    lblNAME[i]->setFont(face(st.FONT_14));
  }
  cmdCLOSE->setFont(face(st.FONT_12, true));
  cmdREGIST->setFont(face(st.FONT_10, true));
}

void RecordWindow::Impl::showRow(int i) {
  lblKG[i]->setText(rankWeightText(g.st.RANK_KG[i]));
  lblNAME[i]->setText(g.st.RANK_NAME[i]);
}

void RecordWindow::Impl::close() {
  if (awaitingName || !cmdCLOSE->enabled()) return;
  form->hide();
}

void RecordWindow::Impl::registerName() {
  const int pos = g.st.RANK_POS;
  if (!awaitingName || pos < 1 || pos > 5) return;
  awaitingName = false;
  int caret = 0;
  std::string name = filterName(txtNAME->text(), caret);
  if (name.empty()) name = kNameEmpty;
  g.st.RANK_NAME[pos] = name;
  lblNAME[pos]->setText(name);
  txtNAME->setVisible(false);
  cmdREGIST->setVisible(false);
  SAVE_SCORE(g);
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
  st.TOTAL_KG = static_cast<std::int16_t>(st.TOTAL_KG + size);
  d.lblGET->setText(weightText(st.TOTAL_KG) + " Kg");
  d.lblMSG->setText(d.lblMSG->text() + catchLine(st.CAST_NUM, size));
  if (size > st.MAX_CM) {
    st.MAX_CM = size;
    d.lblGET->setToolTip(largestBassTip(size));
  }
  SET_TANSA(st.CAST_NUM);
  const core::BassClass* caught = core::classOfSize(size);
  if (caught && caught->grantsSearch) SET_TANSA(kCatchGrant);
}

void RecordWindow::SET_TANSA(std::int16_t cast) {
  const bool grants =
      cast == kCatchGrant || std::ranges::find(kSearchGrantCasts, cast) != kSearchGrantCasts.end();
  if (!grants) return;
  auto& g = impl_->g;
  g.st.SERCH_NUM = static_cast<std::int16_t>(g.st.SERCH_NUM + 1);
  if (g.f1.cmdSERCH) g.f1.cmdSERCH->setText(searchCaption(g.st.SERCH_NUM));
}

void RecordWindow::SET_GAME_OVER() {
  auto& d = *impl_;
  auto& st = d.g.st;
  d.lblLOGO->setText(kTitleOver);
  d.lblMSG->setText(d.lblMSG->text() + "\r\n" + summaryLine(st.TOTAL_KG, st.GET_NUM));
  SET_OVER_F4();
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
  if (st.TOTAL_KG <= st.RANK_KG[5]) return;
  int pos = 1;
  while (st.RANK_KG[pos] >= st.TOTAL_KG) ++pos;
  st.RANK_POS = static_cast<std::int16_t>(pos);
  for (int i = 5; i > pos; --i) {
    st.RANK_KG[i] = st.RANK_KG[i - 1];
    st.RANK_NAME[i] = st.RANK_NAME[i - 1];
    d.lblKG[i]->setText(d.lblKG[i - 1]->text());
    d.lblNAME[i]->setText(d.lblNAME[i - 1]->text());
  }
  st.RANK_KG[pos] = st.TOTAL_KG;
  st.RANK_NAME[pos].clear();
  d.lblKG[pos]->setText(rankWeightText(st.TOTAL_KG));
  d.lblNAME[pos]->setText("");

  d.awaitingName = true;
  d.cmdCLOSE->setEnabled(false);
  d.cmdREGIST->setVisible(true);
  const Rect cell = d.lblNAME[pos]->geometry();
  d.txtNAME->move(cell.x - d.dip(4), cell.y);
  d.txtNAME->setVisible(true);
  d.g.pump();
}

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
  d.form->centerOn(d.g.f1.form.get());
  d.form->showModal();
}

}  // namespace tomiro::record
