// The prompt's click and the commands of the bar. One command at a time:
// while one runs (its window open or just closed, the place changing) a click
// on another is ignored; a search run inside a command would be overwritten
// by that command's return to the ready state.
#include "commands/command_bar.h"

#include <string>

#include "bass/search.h"
#include "cast/lure_window.h"
#include "core/frame.h"
#include "core/game.h"
#include "flow/prompt.h"
#include "flow/turn_cycle.h"
#include "help/help_window.h"
#include "record/record_window.h"
#include "zones/zones.h"

namespace tomiro::commands {

using flow::Prompt;

namespace {

using flow::ReadyCaption;

// Makes the prompt invisible, lets the screen catch up, and leaves it unpressed.
void hidePrompt(Game& g) {
  g.f1.chkCOMENT->setVisible(false);
  g.pump();
  g.f1.chkCOMENT->setChecked(false);
}

// Whether a return to the ready state places the bass anew.
enum class NewBass { No, Yes };

// Back to the ready state between casts, shown at once.
void backToReady(Game& g, NewBass newBass, ReadyCaption caption) {
  flow::SET_INIT(g);
  if (newBass == NewBass::Yes) zones::SET_BASS(g);
  flow::showReady(g, caption);
  g.pump();
}

// The prompt's click acknowledged what it showed: the ready state again.
void readyFromPrompt(Game& g) {
  hidePrompt(g);
  backToReady(g, NewBass::No, ReadyCaption::Casting);
}

// The lost lure costs a cast, and the player picks another lure.
void afterLostLure(Game& g) {
  flow::SET_CAST_COUNT(g);
  if (g.form4) g.form4->SET_CAST_MSG(CastResult::LureLost);
  g.pump();
  g.f1.chkCOMENT->setVisible(false);
  g.pump();
  core::presentStandingAngler(g);
  g.pump();
  if (!flow::lastCastMade(g)) {
    cast::showLureWindow(g);
    g.pump();
    zones::SET_BASS(g);
  }
}

}  // namespace

void onPromptClick(Game& g) {
  g.f1.Command1->setFocus();
  const std::optional<Prompt> prompt = flow::promptOf(g.prompt());
  if (prompt == Prompt::Casting) {
    hidePrompt(g);
    flow::SET_INIT(g);  // clears INPUT_LOCK: the player may cast now
    return;
  }
  if (prompt == Prompt::Search) {
    readyFromPrompt(g);
    return;
  }
  if (prompt == Prompt::NewGame) {
    hidePrompt(g);
    flow::SET_NEW_GAME(g);
    backToReady(g, NewBass::No, ReadyCaption::Casting);
    return;
  }
  // A failure was shown: the cast it ended is over with this click.
  if (prompt == Prompt::LostLure && !flow::lastCastMade(g)) afterLostLure(g);
  flow::endCast(g, readyFromPrompt);
}

void onRecordClick(Game& g) {
  if (g.commandUnderWay) return;
  const UnderWay running(g.commandUnderWay);
  g.f1.Command1->setFocus();
  if (g.form4) g.form4->showModal();
  g.pump();
  backToReady(g, NewBass::No, ReadyCaption::Kept);
}

void onLureChangeClick(Game& g) {
  if (g.commandUnderWay) return;
  const UnderWay running(g.commandUnderWay);
  g.f1.Command1->setFocus();
  cast::showLureWindow(g);
  g.pump();
  backToReady(g, NewBass::Yes, ReadyCaption::Kept);
}

void onPlaceClick(Game& g) {
  if (g.commandUnderWay) return;
  const UnderWay running(g.commandUnderWay);
  g.f1.Command1->setFocus();
  GameState& s = g.st;
  s.PLACE_NUM = static_cast<std::int16_t>(s.PLACE_NUM + 1 >= kPlaces ? 0 : s.PLACE_NUM + 1);
  core::setPlaceBackground(g, s.PLACE_NUM);
  g.pump();
  backToReady(g, NewBass::Yes, ReadyCaption::Kept);
}

void onSearchClick(Game& g) {
  if (g.commandUnderWay) return;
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
  bass::showSearch(g);
}

void onHelpClick(Game& g) {
  if (g.commandUnderWay) return;
  const UnderWay running(g.commandUnderWay);
  g.f1.Command1->setFocus();
  if (g.form6) g.form6->showModal();
  g.pump();
  backToReady(g, NewBass::No, ReadyCaption::Kept);
}

void onCastLabelMouseDown(Game& g, platform::MouseButton button) {
  if (button != platform::MouseButton::Right) return;
  g.st.BIG_GET = kHiddenGrantBigGet;
  g.st.SERCH_NUM = kHiddenGrantSearches;
  flow::showSearchCount(g);
}

void connectCommandBar(Game& g) {
  MainWindow& f1 = g.f1;
  f1.chkCOMENT->onMouseUp = [&g](platform::MouseButton) { onPromptClick(g); };
  f1.cmdING->onClick = [&g] { onRecordClick(g); };
  f1.cmdRUAR->onClick = [&g] { onLureChangeClick(g); };
  f1.cmdPLACE->onClick = [&g] { onPlaceClick(g); };
  f1.cmdSERCH->onClick = [&g] { onSearchClick(g); };
  f1.cmdHELP->onClick = [&g] { onHelpClick(g); };
  f1.lblCAST->onMouseDown = [&g](platform::MouseButton b) { onCastLabelMouseDown(g, b); };
}

}  // namespace tomiro::commands
