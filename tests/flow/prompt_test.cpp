// The prompt's caption is the game's state marker: each state has its own
// caption and every caption reads back as its state.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flow/prompt.h"

namespace tomiro::flow {
namespace {

TEST(Prompt, EveryStateHasItsOwnCaptionAndReadsBack) {
  const Prompt all[] = {Prompt::NewGame,  Prompt::Casting,    Prompt::Search,
                        Prompt::Lost,     Prompt::LostLure,   Prompt::EarlyPress,
                        Prompt::EarlyRelease, Prompt::LatePress};
  std::set<std::string> captions;
  for (Prompt p : all) {
    const std::string caption = captionOf(p);
    SCOPED_TRACE(caption);
    EXPECT_TRUE(captions.insert(caption).second) << "two states share a caption";
    EXPECT_EQ(promptOf(caption), p);
  }
  EXPECT_EQ(std::string(captionOf(Prompt::Casting)), "キャスティング");
  EXPECT_EQ(std::string(captionOf(Prompt::LostLure)), "バラシ＆ルアー損失！");
}

TEST(Prompt, OtherTextsAreNoState) {
  for (const char* text : {"", "キャスティング ", "バス探査  1", "新規ゲーム"})
    EXPECT_EQ(promptOf(text), std::nullopt) << text;
}

}  // namespace
}  // namespace tomiro::flow
