// The prompt button and the command bar.
#include "flow/command_bar.h"

#include <string>

#include "bass/zones.h"
#include "cast/lure_window.h"
#include "flow/turn_cycle.h"
#include "help/help_window.h"
#include "record/record_window.h"
#include "scene/compose.h"
#include "shell/game.h"

namespace tomiro::flow {
namespace {

// Makes the prompt invisible, lets the screen catch up, and leaves it unpressed.
void hidePrompt(Game& g) {
  // The prompt is unchecked only after the pump, once it is already hidden.
  g.f1.chkCOMENT->setVisible(false);
  g.pump();
  g.f1.chkCOMENT->setChecked(false);
}

// The same as backToReady, but the caption is also set back to the casting prompt.
void readyTail(Game& g) {
  SET_INIT(g);
  SET_CMD_TRUE(g);
  g.f1.chkCOMENT->setText(kPromptCasting);
  g.st.INPUT_LOCK = true;
  g.f1.chkCOMENT->setVisible(true);
  g.pump();
}

// After a command's window or a change of place: the ready state again.
void backToReady(Game& g) {
  SET_INIT(g);
  SET_CMD_TRUE(g);
  g.st.INPUT_LOCK = true;
  g.f1.chkCOMENT->setVisible(true);
  g.pump();
}

// The game whose command window is open; nullptr while none is.
const Game* commandRunning = nullptr;

}  // namespace

// Saves the game that was running and marks this one. The destructor puts the saved one back, so
// nested guards unwind in order.
CommandUnderWay::CommandUnderWay(const Game& g) : previous_(commandRunning) {
  commandRunning = &g;
}
CommandUnderWay::~CommandUnderWay() { commandRunning = previous_; }
bool commandUnderWay(const Game& g) { return commandRunning == &g; }

void SET_CMD_TRUE(Game& g) {
  for (auto* c : {g.f1.cmdHELP, g.f1.cmdRUAR, g.f1.cmdPLACE, g.f1.cmdING}) c->setEnabled(true);
  // The search button is enabled only while searches are left.
  g.f1.cmdSERCH->setEnabled(g.st.SERCH_NUM > 0);
}

void SET_CMD_FALSE(Game& g) {
  for (auto* c : {g.f1.cmdHELP, g.f1.cmdSERCH, g.f1.cmdRUAR, g.f1.cmdPLACE, g.f1.cmdING})
    c->setEnabled(false);
}

void showSearchCount(Game& g) {
  g.f1.cmdSERCH->setText("バス探査  " + std::to_string(g.st.SERCH_NUM));
}

void showPrompt(Game& g, const char* caption) {
  g.f1.chkCOMENT->setText(caption);
  g.f1.chkCOMENT->setChecked(false);
  g.f1.chkCOMENT->setVisible(true);
}

// Moves the focus to Command1 first, then acts on the prompt's caption.
void onPromptClick(Game& g) {
  g.f1.Command1->setFocus();
  const std::string caption = g.prompt();
  if (caption == kPromptCasting) {
    hidePrompt(g);
    SET_INIT(g);  // clears INPUT_LOCK: the player may cast now
    return;
  }
  if (caption == kPromptSearch) {
    hidePrompt(g);
    readyTail(g);
    return;
  }
  if (caption == kPromptNewGame) {
    hidePrompt(g);
    SET_NEW_GAME(g);
    readyTail(g);
    return;
  }
  // The lost lure costs a cast only below 20. The lure window and a new bass follow only when
  // casts are still left after that count.
  if (caption == kPromptLostLure && g.st.CAST_NUM < 20) {
    SET_CAST_COUNT(g);  // the lost lure costs a cast
    if (g.form4) g.form4->SET_CAST_MSG(6);
    g.pump();
    g.f1.chkCOMENT->setVisible(false);
    g.pump();
    scene::presentStandingAngler(g);
    g.pump();
    if (g.st.CAST_NUM < 20) {
      cast::showLureWindow(g);
      g.pump();
      bass::SET_BASS(g);
    }
  }
  // Any caption not handled above, the lost lure included, ends the game here once 20 casts are
  // reached.
  if (g.st.CAST_NUM >= 20) {
    runGameOver(g);
    return;
  }
  hidePrompt(g);
  readyTail(g);
}

void onRecordClick(Game& g) {
  // A second command, clicked while one command's window is open, returns at once.
  if (commandUnderWay(g)) return;
  const CommandUnderWay running(g);
  g.f1.Command1->setFocus();
  if (g.form4) g.form4->showModal();
  g.pump();
  backToReady(g);
}

void onHelpClick(Game& g) {
  if (commandUnderWay(g)) return;
  const CommandUnderWay running(g);
  g.f1.Command1->setFocus();
  if (g.form6) g.form6->showModal();
  g.pump();
  backToReady(g);
}

void onPlaceClick(Game& g) {
  if (commandUnderWay(g)) return;
  const CommandUnderWay running(g);
  g.f1.Command1->setFocus();
  GameState& s = g.st;
  // Cycles through places 0 to 3: from 3, 3 + 1 > 3 gives 0.
  s.PLACE_NUM = static_cast<std::int16_t>(s.PLACE_NUM + 1 > 3 ? 0 : s.PLACE_NUM + 1);
  scene::setPlaceBackground(g, s.PLACE_NUM);
  g.pump();
  SET_INIT(g);
  bass::SET_BASS(g);
  SET_CMD_TRUE(g);
  // The lock is set again after SET_INIT, so the player must press the prompt before casting.
  s.INPUT_LOCK = true;
  g.f1.chkCOMENT->setVisible(true);
  g.pump();
}

void onCastLabelMouseDown(Game& g, platform::MouseButton button) {
  if (button != platform::MouseButton::Right) return;
  // A right press sets the big-catch level and the searches to 4 and shows the new count; any
  // other button does nothing.
  g.st.BIG_GET = 4;
  g.st.SERCH_NUM = 4;
  showSearchCount(g);
}

void connectCommandBar(Game& g) {
  MainWindow& f1 = g.f1;
  // The prompt acts on mouse up. Each handler holds g by reference, so the Game must outlive these
  // controls.
  f1.chkCOMENT->onMouseUp = [&g](platform::MouseButton) { onPromptClick(g); };
  f1.cmdING->onClick = [&g] { onRecordClick(g); };
  f1.cmdHELP->onClick = [&g] { onHelpClick(g); };
  f1.cmdPLACE->onClick = [&g] { onPlaceClick(g); };
  f1.lblCAST->onMouseDown = [&g](platform::MouseButton b) { onCastLabelMouseDown(g, b); };
}

}  // namespace tomiro::flow
