// The bass that got away: with or without the lure, and the slack line after it.
#include "bass/loss.h"

#include "flow/command_bar.h"
#include "record/record_window.h"
#include "scene/compose.h"
#include "shell/game.h"

namespace tomiro::bass {
namespace {

constexpr platform::Rgb kWhite = platform::rgb(255, 255, 255);
constexpr platform::Rgb kBlack = platform::rgb(0, 0, 0);
// The playfield's own pen, which the slack line borrows for a moment.
constexpr int kPlayfieldPen = 2;

}  // namespace

bool lureLostBy(int bassCm, int fightTick) {
  if (bassCm < 50) return false;
  if (bassCm == 50) return fightTick == 1;
  if (bassCm == 60) return fightTick == 0 || fightTick == 2;
  return true;
}

int slackLineEnd(int bassCm) {
  switch (bassCm) {
    case 40: return 375;
    case 50: return 450;
    case 60: return 525;
    case 70: return 600;
    default: return 300;
  }
}

BezierPoints BEZ_PT(int bassCm) {
  const int e = slackLineEnd(bassCm);
  const int third = e / 3;
  return {{{60, 114}, {third + third / 4, 0}, {2 * third - third / 4, 240}, {e, 84}}};
}

void SET_LOST(Game& g, const std::int16_t& fightTick) {
  scene::composeFrame(g, 18);
  scene::present(g);

  const bool lureLost = lureLostBy(g.st.BASS_CM, fightTick);
  const char* caption = lureLost ? flow::kPromptLostLure : flow::kPromptLost;
  g.f1.chkCOMENT->setText(caption);
  if (g.form4) g.form4->SET_CAST_MSG(lureLost ? kLogLostWithLure : kLogLost);
  g.pump();

  g.st.INPUT_LOCK = true;
  flow::showPrompt(g, caption);
  g.pump();
  DRAW_BEZIER(g, lureLost);
}

void DRAW_BEZIER(Game& g, const bool& lureLost) {
  const int e = slackLineEnd(g.st.BASS_CM);
  const scene::SceneSurface& play = g.f1.play;
  if (lureLost) {
    play.drawSprite(*g.pics.imgMLOST, *g.pics.imgLOST, e - 6, 178);
  } else {
    const int n = g.st.LURE_NUM;
    play.drawSprite(*g.pics.imgMR[n], *g.pics.imgR[n], e, 158);
  }

  const BezierPoints pt = BEZ_PT(g.st.BASS_CM);
  platform::Surface& field = play.raw();
  field.setPen(1, kWhite);
  field.drawBezier(pt[0], pt[1], pt[2], pt[3]);
  g.pump();
  field.setPen(kPlayfieldPen, kBlack);
}

}  // namespace tomiro::bass
