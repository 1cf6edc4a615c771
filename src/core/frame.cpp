// Frame composition on the stage and presentation on the playfield.
#include "core/frame.h"

#include "core/game.h"
#include "core/poses.h"

namespace tomiro::core {

void composeFrame(Game& g, int pose) {
  g.f1.picBACK->clear();
  g.f1.back.drawPicture(*g.pics.imgM[pose], poses::kAnglerCorner.x, poses::kAnglerCorner.y);
  if (pose == poses::kFighting)
    g.f1.back.drawPicture(*g.pics.imgFOOT[1], poses::kBracedFeetCorner.x,
                          poses::kBracedFeetCorner.y);
  else
    g.f1.back.drawPicture(*g.pics.imgFOOT[0], poses::kStandingFeetCorner.x,
                          poses::kStandingFeetCorner.y);
}

void present(Game& g) { g.f1.play.copyFrom(*g.f1.picBACK, 0, 240); }

void presentBareStage(Game& g) {
  g.f1.picBACK->clear();
  present(g);
}

void drawLure(Game& g, double x, double y) {
  const int n = g.st.LURE_NUM;
  g.f1.back.drawSprite(*g.pics.imgMR[n], *g.pics.imgR[n], x, y);
}

void presentStandingAngler(Game& g) {
  composeFrame(g, poses::kStanding);
  present(g);
}

void setPlaceBackground(Game& g, int place) {
  // The stage lets go of the old background first, so that two of them are
  // never decoded at once.
  g.f1.picBACK->setBackgroundPicture(nullptr);
  g.f1.picBACK->setBackgroundPicture(g.pics.background(g.p, place));
  g.f1.picBACK->clear();
}

}  // namespace tomiro::core
