// The bass search display: one marker over each zone, by the stage in force.
#include "bass/search.h"

#include "bass/zones.h"
#include "flow/command_bar.h"
#include "scene/compose.h"
#include "shell/game.h"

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

int markerOf(int cm) {
  switch (cm) {
    case 40: return 2;
    case 50: return 3;
    case 60:
    case 70: return 4;
    default: return 1;
  }
}

platform::Point markerOffset(int marker) {
  switch (marker) {
    case 2: return {-4, 2};
    case 3: return {-8, 4};
    case 4: return {-12, 6};
    default: return {0, 0};
  }
}

void onSearchClick(Game& g) {
  if (flow::commandUnderWay(g)) return;
  g.f1.Command1->setFocus();
  // The button is off without searches; a stray click must not show one free.
  if (g.st.SERCH_NUM <= 0) {
    g.st.SERCH_NUM = 0;
    g.f1.cmdSERCH->setEnabled(false);
    flow::showSearchCount(g);
    return;
  }
  if (--g.st.SERCH_NUM <= 0) {
    g.st.SERCH_NUM = 0;
    g.f1.cmdSERCH->setEnabled(false);
  }
  flow::showSearchCount(g);

  scene::composeFrame(g, 0);
  // The stage in force now, which is the stage the zones were placed in
  // except after the hidden grant.
  const auto& rules = stageRules(stageOf(g.st.BIG_GET));
  for (int spot = 1; spot <= 4; ++spot) drawMarker(g, spot, rules[spot].cm);
  drawMarker(g, 0, rules[0].cm);
  scene::present(g);

  flow::showPrompt(g, flow::kPromptSearch);
  g.st.INPUT_LOCK = true;
  flow::SET_CMD_FALSE(g);
  g.pump();
}

}  // namespace tomiro::bass
