// The exit sequence and its farewell box (Form5).
#include "shell/farewell.h"

#include "core/game.h"
#include "core/palette.h"
#include "core/sounds.h"
#include "core/units.h"
#include "flow/turn_cycle.h"
#include "help/help_window.h"
#include "record/record_window.h"
#include "scene/pictures.h"
#include "shell/style.h"

namespace tomiro::shell {

using core::dip;
using platform::Align;
using platform::ControlKind;
using platform::Font;

namespace {

void showFarewell(Game& g) {
  platform::WindowDesign design;
  design.name = "Form5";
  design.kind = platform::WindowKind::Dialog;
  design.clientSize = {dip(g, 305), dip(g, 92)};
  design.background = palette::kRed;
  auto form5 = g.p.createWindow(design, g.f1.form.get());
  form5->setGeometry({g.st.ORG_X + 290, g.st.ORG_Y + 170, dip(g, 305), dip(g, 92)});
  platform::Control& label2 =
      form5->add(ControlKind::Label, "Label2", {8, 4, dip(g, 257), dip(g, 17)},
                 style(palette::kNavy, palette::kWhite, Font{"", g.st.FONT_9, false}));
  label2.setText(" BASS fishing in TOMIRO  thanks again");
  platform::Control& icon = form5->add(ControlKind::PictureBox, "Image1", {30, 36, 32, 32});
  icon.setPicture(scene::loadPicture(g.p, "form5/Image1", {32, 32}));
  platform::Control& label1 =
      form5->add(ControlKind::Label, "Label1", {80, 32, dip(g, 193), dip(g, 25)},
                 style(std::nullopt, palette::kBlack, Font{"", g.st.FONT_10, false}, Align::Center));
  label1.setText("お疲れさま．．．終了します。");
  platform::Control& ok =
      form5->add(ControlKind::Button, "Command1", {80, 56, dip(g, 185), dip(g, 25)},
                 style(palette::kLavender, std::nullopt, Font{"", g.st.FONT_10, false},
                       Align::Center));
  ok.setText("OK");
  platform::Window* box = form5.get();
  ok.onClick = [box] { box->hide(); };
  form5->onActivate = [&ok] { ok.setFocus(); };
  form5->showModal();
}

}  // namespace

void exitSequence(Game& g) {
  // The farewell box is modal, but a second close request could still arrive
  // from the window system while it is open.
  if (g.exiting) return;
  g.exiting = true;
  flow::SET_OVER(g);
  g.pump();
  showFarewell(g);
  g.pump();
  g.form6.reset();
  g.form4.reset();
  core::releaseSounds(g);
  g.f1.form->hide();
  g.p.quit(0);
}

}  // namespace tomiro::shell
