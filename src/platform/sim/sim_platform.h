// The headless simulation of the platform: the same game code on a virtual
// millisecond clock, driven by scripted input at exact virtual times, with
// recorded message boxes and sounds and real pixels on its surfaces.
//
// Time only moves in sleep() and when the event loop (run, a modal window or
// a message box) waits for the next scripted event or timer tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tomiro::sim {

using platform::Icon;
using platform::MouseButton;

// Thrown when the event loop must wait but nothing is scripted or due: the
// test forgot an input. Carries a description of what was waiting.
struct Stalled {
  std::string what;
};

class SimPlatform : public platform::Platform {
 public:
  struct Options {
    platform::Size screen{1024, 768};
    int dpi = 96;
    int depth = 32;
    bool otherCopyRunning = false;
    std::uint64_t seed = 1;
    // Real folder that stands for the program's folder (files are real there).
    std::string folder;
    // Virtual milliseconds a message box stays open before its OK is pressed.
    int messageBoxDelay = 500;
  };

  explicit SimPlatform(Options options);
  ~SimPlatform() override;

  // ------------------------------------------------------------ script
  // Controls are named "Window.control" ("Form1.picP", "Form4.txtNAME");
  // windows by their name ("Form1"). Input reaches a control only when it and
  // its window are visible and enabled and no other modal window is on top;
  // otherwise it is dropped, as the window system would.
  std::int64_t now() const;
  void mouseDown(std::int64_t t, const std::string& control, MouseButton button);
  void mouseUp(std::int64_t t, const std::string& control, MouseButton button);
  // Press and release at the same instant.
  void click(std::int64_t t, const std::string& control,
             MouseButton button = MouseButton::Left);
  // A key press delivered to the active window (and through it to the
  // focused control). Enter is 13, Esc 27.
  void key(std::int64_t t, int keyCode);
  // Typing into the focused text box, one character at a time.
  void type(std::int64_t t, const std::string& utf8);
  // Pasting a whole text into the focused text box at its caret.
  void paste(std::int64_t t, const std::string& utf8);
  // The window system's close request for a window.
  void closeWindow(std::int64_t t, const std::string& window);
  // Any action at a virtual time (for tests that adapt to what they see).
  void at(std::int64_t t, std::function<void()> action);

  // ------------------------------------------------------------ running
  // Runs `entry` (e.g. the start-up) as the program's first handler.
  void start(const std::function<void()>& entry);
  // The main event loop: serves every event and tick up to time t.
  void runUntil(std::int64_t t);
  // Serves scripted events until none is left (timers keep running until
  // then); returns false if the program is still running at `limit`.
  bool runScript(std::int64_t limit);

  // ------------------------------------------------------------ observe
  struct MessageRecord {
    std::string text;
    std::string title;
    Icon icon = Icon::None;
    std::int64_t time = 0;
  };
  const std::vector<MessageRecord>& messages() const;

  enum class SoundOp { Play, Loop, Stop };
  struct SoundRecord {
    SoundOp op = SoundOp::Stop;
    int slot = 0;
    std::int64_t time = 0;
  };
  const std::vector<SoundRecord>& sounds() const;
  void failSoundSlot(int slot);  // prepare() of that slot fails

  platform::Window* window(const std::string& name) const;
  platform::Control* control(const std::string& qualifiedName) const;
  platform::Timer* timer(const std::string& name) const;
  // Windows created so far, by name, with how often each was shown modally.
  int modalCount(const std::string& window) const;
  std::optional<int> exitStatus() const;

  // The next values random() returns, before the generator takes over again.
  void queueRandom(const std::vector<double>& values);

  // ------------------------------------------------------------ Platform
  std::unique_ptr<platform::Window> createWindow(const platform::WindowSpec& spec,
                                                 platform::Window* owner) override;
  std::unique_ptr<platform::Timer> createTimer(const std::string& name, int intervalMs) override;
  std::unique_ptr<platform::Surface> createSurface(platform::Size size) override;
  platform::PictureRef picture(const std::string& name) override;
  std::optional<platform::Bytes> resource(const std::string& type, int id) override;
  void pumpEvents() override;
  void sleep(int ms) override;
  platform::Size screenSize() override;
  int screenDpi() override;
  int colorDepth() override;
  bool acquireSingleInstance() override;
  void messageBox(const std::string& text, const std::string& title, Icon icon) override;
  platform::Audio& audio() override;
  platform::FileSystem& files() override;
  std::string programFolder() override;
  double random() override;
  void reseedFromClock() override;
  void quit(int status) override;
  bool closing() const override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tomiro::sim
