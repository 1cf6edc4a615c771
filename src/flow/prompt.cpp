// The prompt button and the command bar's buttons.
#include "flow/prompt.h"

#include <array>
#include <utility>

#include "core/game.h"
#include "record/text_forms.h"

namespace tomiro::flow {
namespace {

// Both lookups below scan this table in order, so a Prompt without a row here falls back to the
// new-game caption and its text is not recognised.
constexpr std::array<std::pair<Prompt, const char*>, 8> kCaptions{{
    {Prompt::NewGame, kPromptNewGame},
    {Prompt::Casting, kPromptCasting},
    {Prompt::Search, kPromptSearch},
    {Prompt::Lost, kPromptLost},
    {Prompt::LostLure, kPromptLostLure},
    {Prompt::EarlyPress, kPromptEarlyPress},
    {Prompt::EarlyRelease, kPromptEarlyRelease},
    {Prompt::LatePress, kPromptLatePress},
}};

}  // namespace

const char* captionOf(Prompt prompt) {
  for (const auto& [p, caption] : kCaptions)
    if (p == prompt) return caption;
  // Reached only for a Prompt with no row in kCaptions.
  return kPromptNewGame;
}

// Exact string equality: any caption not in the table, including an altered one, gives nullopt.
std::optional<Prompt> promptOf(const std::string& caption) {
  for (const auto& [p, text] : kCaptions)
    if (caption == text) return p;
  return std::nullopt;
}

void showPrompt(Game& g, Prompt prompt) {
  g.f1.chkCOMENT->setText(captionOf(prompt));
  // The caption is set first; the shared overload then unchecks and shows the button.
  showPrompt(g);
}

void showPrompt(Game& g) {
  g.f1.chkCOMENT->setChecked(false);
  g.f1.chkCOMENT->setVisible(true);
}

void SET_CMD_TRUE(Game& g) {
  for (auto* c : {g.f1.cmdHELP, g.f1.cmdRUAR, g.f1.cmdPLACE, g.f1.cmdING}) c->setEnabled(true);
  // The search button comes on only while searches remain, so SERCH_NUM 0 leaves it off.
  g.f1.cmdSERCH->setEnabled(g.st.SERCH_NUM > 0);
}

void SET_CMD_FALSE(Game& g) {
  // All five buttons go off together, the search button included.
  for (auto* c : {g.f1.cmdHELP, g.f1.cmdSERCH, g.f1.cmdRUAR, g.f1.cmdPLACE, g.f1.cmdING})
    c->setEnabled(false);
}

void showSearchCount(Game& g) {
  g.f1.cmdSERCH->setText(record::searchCaption(g.st.SERCH_NUM));
}

}  // namespace tomiro::flow
