// The bass search display: one marker over each zone, by the stage in force.
#include "bass/search.h"

#include "core/bass_classes.h"
#include "core/frame.h"
#include "core/game.h"
#include "core/poses.h"
#include "flow/prompt.h"
#include "zones/zones.h"

namespace tomiro::bass {
namespace {

void drawMarker(Game& g, int spot, int cm) {
  const int marker = markerOf(cm);
  const platform::Point offset = markerOffset(marker);
  const SpotRecord& corner = g.st.BASS_SPOT[spot];
  g.f1.back.drawSprite(*g.pics.imgM_FISH[marker], *g.pics.imgFISH[marker],
                       corner.x + offset.x, corner.y + offset.y);
}

}  // namespace

int markerOf(int cm) { return core::bassClass(cm).marker; }

platform::Point markerOffset(int marker) {
  for (const core::BassClass& c : core::kBassClasses)
    if (c.marker == marker) return c.markerOffset;
  return {0, 0};
}

void showSearch(Game& g) {
  core::composeFrame(g, poses::kStanding);
  // The stage in force now, which is the stage the zones were placed in
  // except after the hidden grant.
  const auto& rules = zones::stageRules(zones::stageOf(g.st.BIG_GET));
  for (int spot = 1; spot <= 4; ++spot) drawMarker(g, spot, rules[spot].cm);
  drawMarker(g, 0, rules[0].cm);
  core::present(g);

  flow::showPrompt(g, flow::Prompt::Search);
  g.st.INPUT_LOCK = true;
  flow::SET_CMD_FALSE(g);
  g.pump();
}

}  // namespace tomiro::bass
