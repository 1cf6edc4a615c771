// The help window (Form6): five pages of instructions.
#pragma once

#include <memory>
#include <string>

#include "help/help_pages.h"
#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::help {

// A page resource in code page 932 as text, without the NUL padding at its end.
std::string pageText(platform::Platform& p, int resourceId);

class HelpWindow {
 public:
  // Created once at start-up, hidden, with page 1 selected.
  explicit HelpWindow(Game& g);
  ~HelpWindow();
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  // Shows the window modally over the main window until it is hidden.
  void showModal();
  // The page shown, 1 … 5.
  int page() const;
  // The text of page 1 … 5 as loaded.
  const std::string& pageContent(int page) const;
  platform::Window& window();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tomiro::help
