// What the player does between casts: the prompt's click and the commands of
// the bar (catch record, lure change, change of place, search, help).
#pragma once

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::commands {

void onPromptClick(Game& g);      // mouse up on chkCOMENT, any button
void onRecordClick(Game& g);      // cmdING
void onLureChangeClick(Game& g);  // cmdRUAR
void onPlaceClick(Game& g);       // cmdPLACE
void onSearchClick(Game& g);      // cmdSERCH: spends one search and shows the markers
void onHelpClick(Game& g);        // cmdHELP
void onCastLabelMouseDown(Game& g, platform::MouseButton button);  // lblCAST

// Wires the handlers of the prompt and the command bar (not cmdEXIT).
void connectCommandBar(Game& g);

}  // namespace tomiro::commands
