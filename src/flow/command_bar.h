// The prompt button and the command bar through which the player moves the
// game on between casts.
#pragma once

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::flow {

// Captions of the prompt button; the caption is the game's state marker.
inline constexpr const char* kPromptNewGame = "新規ゲーム？";
inline constexpr const char* kPromptCasting = "キャスティング";
inline constexpr const char* kPromptSearch = "バス位置探査 ＯＫ";
inline constexpr const char* kPromptLost = "バラシ！";
inline constexpr const char* kPromptLostLure = "バラシ＆ルアー損失！";
inline constexpr const char* kPromptEarlyPress = "クラッシュ！（押早）";
inline constexpr const char* kPromptEarlyRelease = "クラッシュ！（離早）";
inline constexpr const char* kPromptLatePress = "クラッシュ！（押遅）";

void SET_CMD_TRUE(Game& g);
void SET_CMD_FALSE(Game& g);
// "バス探査  " followed by SERCH_NUM.
void showSearchCount(Game& g);
// Shows the prompt button unpressed and visible with this caption.
void showPrompt(Game& g, const char* caption);

void onPromptClick(Game& g);            // mouse up on chkCOMENT, any button
void onRecordClick(Game& g);            // cmdING
void onHelpClick(Game& g);              // cmdHELP
void onPlaceClick(Game& g);             // cmdPLACE
void onCastLabelMouseDown(Game& g, platform::MouseButton button);  // lblCAST

// One command of the bar at a time: while one runs (its window open or just
// closed, the place changing) a click on another is ignored; a search run
// inside a command would be overwritten by that command's return to ready.
class CommandUnderWay {
 public:
  explicit CommandUnderWay(const Game& g);
  ~CommandUnderWay();
  CommandUnderWay(const CommandUnderWay&) = delete;
  CommandUnderWay& operator=(const CommandUnderWay&) = delete;

 private:
  const Game* previous_;
};
bool commandUnderWay(const Game& g);

// Wires the handlers of the prompt and the command bar (not cmdEXIT).
void connectCommandBar(Game& g);

}  // namespace tomiro::flow
