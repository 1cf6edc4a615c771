// TEMPORARY: weak fallbacks for procedures whose subsystems are still being
// written, so that everything links meanwhile. Any real definition in
// tomiro_game wins. This file is deleted once every subsystem has landed.
#include "bass/fight.h"
#include "bass/search.h"
#include "bass/zones.h"
#include "cast/cast_control.h"
#include "cast/lure_motion.h"
#include "cast/lure_window.h"
#include "help/help_window.h"
#include "record/ranking_file.h"
#include "record/record_window.h"
#include "shell/game.h"

#define WEAK __attribute__((weak))

namespace tomiro {
namespace cast {
WEAK void connectPlayfield(Game&) {}
WEAK void onSinkTick(Game&) {}
WEAK void onRetrieveTick(Game&) {}
WEAK void onReelTick(Game&) {}
WEAK void onLureChangeClick(Game&) {}
WEAK void showLureWindow(Game&) {}
}  // namespace cast
namespace bass {
WEAK void SET_BASS(Game&) {}
WEAK void onFightTick(Game&) {}
WEAK void onRiseTick(Game&) {}
WEAK void onLandTick(Game&) {}
WEAK void onSearchClick(Game&) {}
}  // namespace bass
namespace record {
WEAK void LOAD_SCORE(Game&) {}
struct RecordWindow::Impl {};
WEAK RecordWindow::RecordWindow(Game&) {}
WEAK RecordWindow::~RecordWindow() {}
WEAK void RecordWindow::SET_CAST_MSG(std::int16_t) {}
WEAK void RecordWindow::SET_GET_MSG(const std::int16_t&) {}
WEAK void RecordWindow::SET_GAME_OVER() {}
WEAK void RecordWindow::resetForNewGame() {}
WEAK void RecordWindow::showModal() {}
}  // namespace record
namespace help {
struct HelpWindow::Impl {};
WEAK HelpWindow::HelpWindow(Game&) {}
WEAK HelpWindow::~HelpWindow() {}
WEAK void HelpWindow::showModal() {}
}  // namespace help
}  // namespace tomiro
