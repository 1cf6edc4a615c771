// The bass that got away: with or without the lure, and the slack line after it.
#include "bass/loss.h"

#include "core/bass_classes.h"
#include "core/frame.h"
#include "core/game.h"
#include "core/palette.h"
#include "core/poses.h"
#include "flow/prompt.h"
#include "record/record_window.h"

namespace tomiro::bass {
namespace {

// The playfield's own pen, which the slack line borrows for a moment.
constexpr int kPlayfieldPen = 2;

}  // namespace

// True only when fightTick indexes inside the class's takesLure table and that entry is set, so a
// negative or out-of-range tick counts as the lure kept.
bool lureLostBy(int bassCm, int fightTick) {
  const auto& takes = core::bassClass(bassCm).takesLure;
  return fightTick >= 0 && fightTick < static_cast<int>(takes.size()) && takes[fightTick];
}

int slackLineEnd(int bassCm) { return core::bassClass(bassCm).slackLineEnd; }

BezierPoints BEZ_PT(int bassCm) {
  const int e = slackLineEnd(bassCm);
  // For e = 300: third = 100, giving control points (125, 0) and (175, 240) between (60, 114) and
  // (300, 84).
  const int third = e / 3;
  return {{{60, 114}, {third + third / 4, 0}, {2 * third - third / 4, 240}, {e, 84}}};
}

void SET_LOST(Game& g, const std::int16_t& fightTick) {
  core::composeFrame(g, poses::kFighting);
  core::present(g);

  const bool lureLost = lureLostBy(g.st.BASS_CM, fightTick);
  const flow::Prompt prompt = lureLost ? flow::Prompt::LostLure : flow::Prompt::Lost;
  g.f1.chkCOMENT->setText(flow::captionOf(prompt));
  if (g.form4) g.form4->SET_CAST_MSG(lureLost ? CastResult::LostWithLure : CastResult::Lost);
  g.pump();

  // Input stays locked from here while the prompt shows and the slack line is drawn.
  g.st.INPUT_LOCK = true;
  flow::showPrompt(g, prompt);
  g.pump();
  DRAW_BEZIER(g, lureLost);
}

void DRAW_BEZIER(Game& g, const bool& lureLost) {
  const int e = slackLineEnd(g.st.BASS_CM);
  const scene::SceneSurface& play = g.f1.play;
  if (lureLost) {
    // The lost-lure sprite sits 6 pixels left of the line's end; a kept lure is drawn at the end
    // itself.
    play.drawSprite(*g.pics.imgMLOST, *g.pics.imgLOST, e - 6, 178);
  } else {
    const int n = g.st.LURE_NUM;
    play.drawSprite(*g.pics.imgMR[n], *g.pics.imgR[n], e, 158);
  }

  const BezierPoints pt = BEZ_PT(g.st.BASS_CM);
  platform::Surface& field = play.raw();
  // The curve is drawn with a thin white pen, and the playfield's own pen is restored afterwards.
  field.setPen(1, palette::kWhite);
  field.drawBezier(pt[0], pt[1], pt[2], pt[3]);
  g.pump();
  field.setPen(kPlayfieldPen, palette::kBlack);
}

}  // namespace tomiro::bass
