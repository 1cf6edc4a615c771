// The exit sequence and its farewell box (Form5).
#include "shell/farewell.h"

#include "core/game.h"
#include "core/keys.h"
#include "core/layout.h"
#include "core/sounds.h"
#include "flow/turn_cycle.h"
#include "help/help_window.h"
#include "record/record_window.h"
#include "scene/pictures.h"
#include "shell/farewell_layout.h"

namespace tomiro::shell {

namespace {

void showFarewell(Game& g) {
  auto form5 = core::buildWindow(g, kForm5Layout, g.f1.form.get());
  const platform::Point corner = *kForm5Layout.corner;
  const platform::Size size = core::clientOf(g, kForm5Layout);
  form5->setGeometry({g.st.ORG_X + corner.x, g.st.ORG_Y + corner.y, size.w, size.h});
  core::control(*form5, "Image1").setPicture(scene::loadPicture(g.p, "form5/Image1", {32, 32}));
  platform::Control& ok = core::control(*form5, "Command1");
  platform::Window* box = form5.get();
  ok.onClick = [box] { box->hide(); };
  form5->onActivate = [&ok] { ok.setFocus(); };
  // Enter and Space are its OK; nothing else lets it go.
  form5->onKeyDown = [&ok](int key) {
    platform::Control* const only[] = {&ok};
    core::dialogKey(key, only, &ok);
  };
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
