// The prompt button, whose caption is the game's state marker, and the
// command bar's buttons being let on and off.
#pragma once

#include <optional>
#include <string>

namespace tomiro {
class Game;
}

namespace tomiro::flow {

// What the prompt says: the state the game waits in.
enum class Prompt {
  NewGame,       // a game is over or none has begun
  Casting,       // ready to cast
  Search,        // the search is shown
  Lost,          // the bass got away
  LostLure,      // the bass got away with the lure
  EarlyPress,    // failed cast: line released in the back swing
  EarlyRelease,  // failed cast: line let go too soon
  LatePress,     // failed cast: line released after the swing
};

inline constexpr const char* kPromptNewGame = "新規ゲーム？";
inline constexpr const char* kPromptCasting = "キャスティング";
inline constexpr const char* kPromptSearch = "バス位置探査 ＯＫ";
inline constexpr const char* kPromptLost = "バラシ！";
inline constexpr const char* kPromptLostLure = "バラシ＆ルアー損失！";
inline constexpr const char* kPromptEarlyPress = "クラッシュ！（押早）";
inline constexpr const char* kPromptEarlyRelease = "クラッシュ！（離早）";
inline constexpr const char* kPromptLatePress = "クラッシュ！（押遅）";

const char* captionOf(Prompt prompt);
// The state the prompt's caption shows, if it is one of them.
std::optional<Prompt> promptOf(const std::string& caption);

// Shows the prompt button unpressed and visible, with this caption or with
// the one it has.
void showPrompt(Game& g, Prompt prompt);
void showPrompt(Game& g);

void SET_CMD_TRUE(Game& g);
void SET_CMD_FALSE(Game& g);
// The search button's caption: "バス探査  " followed by SERCH_NUM.
void showSearchCount(Game& g);

}  // namespace tomiro::flow
