// The headless simulation of the platform: the same game code on a virtual
// millisecond clock, driven by scripted input at exact virtual times, with
// recorded message boxes and sounds and real pixels on its surfaces.
//
// Time only moves in sleep() and when the event loop (run, a modal window or
// a message box) waits for the next scripted event or timer tick.
//
// Event order: everything due is served in time order; at the same instant in
// the order it was scheduled (a script entry when it was scripted, a timer
// tick when its timer was started or last ticked). One pump serves each timer
// at most once. Timers follow Qt's precise timers: after a tick the next is
// due one interval after the previous due time, or one interval from now if
// that is already reached; a tick that falls due inside its own handler is
// skipped; a timer whose interval is 0 or less is on but never ticks.
//
// A sleep while the timers are held (holdTimers) with nothing scripted for
// longer than the modal idle limit stalls: nothing could ever let them go.
//
// Handlers are never called once the program is ending (quit(), or the main
// window destroyed); platform::Closing thrown by a handler ends at the
// simulation. Other exceptions go through to the test.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/inspect.h"
#include "platform/platform.h"

namespace tomiro::sim {

using platform::Icon;
using platform::MouseButton;

// Thrown when the event loop must wait but nothing is scripted or due: the
// test forgot an input. Carries a description of what was waiting.
struct Stalled {
  std::string what;
};

// A control of the simulation, with the properties the interface only sets.
// visible() is the control's own flag, whatever its parents and window show,
// as on the Qt side.
class SimControl : public platform::Control {
 public:
  virtual const std::string& qualifiedName() const = 0;  // "Form1.picP"
  virtual platform::Window& window() const = 0;
  virtual SimControl* parent() const = 0;  // nullptr: the window's client area
  virtual std::optional<platform::Rgb> foreground() const = 0;
  virtual platform::Align align() const = 0;
  virtual bool border() const = 0;
  virtual platform::PictureRef picture() const = 0;
  virtual int maxLength() const = 0;  // 32767 unless set above 0, as a line edit has
  virtual platform::Point lineFrom() const = 0;
  virtual platform::Point lineTo() const = 0;
  virtual platform::Rgb lineColor() const = 0;
  // Whether input would reach it now: it, its parents and its window visible
  // and enabled, and no modal window or message box above its window.
  virtual bool reachable() const = 0;
};

class SimWindow : public platform::Window {
 public:
  virtual platform::WindowKind kind() const = 0;
  virtual const std::string& title() const = 0;
  virtual platform::Window* owner() const = 0;
  virtual platform::Size clientSize() const = 0;
  virtual platform::Rgb background() const = 0;
  virtual platform::Font font() const = 0;
  // The control that has (or gets, when the window is active) the keyboard focus.
  virtual platform::Control* focusedControl() const = 0;
  virtual bool inModalLoop() const = 0;
  // Main window: the area setFramed() framed; nothing at full screen.
  virtual std::optional<platform::Rect> framedArea() const = 0;
};

// Decoded pictures by name. Pictures never change, so platforms given the
// same cache decode each one once between them: a test suite boots the game
// hundreds of times in one process.
class PictureCache {
 public:
  platform::PictureRef get(const std::string& name);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, platform::PictureRef> pictures_;
};

class SimPlatform : public platform::Platform {
 public:
  struct Options {
    platform::Size screen{1024, 768};
    int dpi = 96;
    int depth = 32;
    // Whatever lock the game asks for, another copy holds it.
    bool otherCopyRunning = false;
    // What FileSystem::now() answers. Empty: the system's clock, as the
    // files themselves are real.
    std::optional<std::int64_t> wallClock;
    std::uint64_t seed = 1;
    // Real folder that stands for the program's folder (files are real
    // there). Empty: a private temporary folder, removed with the platform.
    std::string folder;
    // Real folder that stands for the player's data folder. Empty: a folder
    // "tomiro" inside a private temporary folder, not made until the game
    // makes it, removed with the platform.
    std::string dataFolder;
    // Virtual milliseconds a message box stays open before its OK is pressed.
    int messageBoxDelay = 500;
    // A modal window kept alive only by timers, with nothing left in the
    // script, stalls after this many virtual milliseconds.
    std::int64_t modalIdleLimit = 60000;
    // Where picture() keeps what it decodes. Empty: a cache of this
    // platform's own.
    std::shared_ptr<PictureCache> pictures;
    // The player's kept settings at the start; a damaged file reads as none.
    std::map<std::string, std::string> settings;
    bool settingsDamaged = false;
  };

  explicit SimPlatform(Options options);
  ~SimPlatform() override;
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  // ------------------------------------------------------------ script
  // Controls are named "Window.control" ("Form1.picP", "Form4.txtNAME");
  // windows by their name ("Form1"). Input reaches a control only when it and
  // its window are visible and enabled and no other modal window is on top;
  // otherwise it is dropped, as the window system would, and noted in
  // dropped(). Names are looked up when the event is served.
  std::int64_t now() const;
  // A press focuses buttons, text boxes and text areas (as a click does).
  void mouseDown(std::int64_t t, const std::string& control, MouseButton button);
  // Goes to the control that got the matching press (the mouse grab), wherever
  // the release happens; the named control is where the pointer is. A
  // control that was disabled or hidden since the press gets no release.
  // After onMouseUp, a left release over the pressed control clicks it: a
  // picture toggle flips its checked state, then onClick runs (any kind of
  // control). The prompt (ToggleButton) shows a pressed state only when the
  // program sets it.
  void mouseUp(std::int64_t t, const std::string& control, MouseButton button);
  // Press and release at the same instant.
  void click(std::int64_t t, const std::string& control,
             MouseButton button = MouseButton::Left);
  // The keyboard, as platform::Window describes it: a press goes to the
  // active window (its onKeyDown first), then to the control that has the
  // focus, then a focused text box edits (Backspace 8, Delete 46, Home 36,
  // End 35, Left 37 and Right 39 as in a line edit; a letter, digit or space
  // key types its character, a letter in lower case). Code 0 reaches no
  // handler. The platform does nothing else with a key. A second press of a
  // key the window holds is its auto-repeat.
  void keyDown(std::int64_t t, int keyCode);
  // Goes to the window that had the press, only while it hears the keyboard.
  void keyUp(std::int64_t t, int keyCode);
  // One auto-repeat of a held key (X11's release and press pair).
  void keyRepeat(std::int64_t t, int keyCode);
  // Press and release at the same instant.
  void key(std::int64_t t, int keyCode);
  // Typing, one character at a time: each character is a press and release
  // of its key (letters as their upper-case code, digits and space as
  // themselves, other characters with no key number) that types the
  // character itself into a focused text box. Enter ('\r' or '\n'),
  // Backspace ('\b') and Tab are keys only. Characters beyond the length
  // limit are lost; the input filter may change the text and caret;
  // onTextChanged follows a change.
  void type(std::int64_t t, const std::string& utf8);
  // Pasting a whole text into the focused text box at its caret; what does
  // not fit the length limit is cut off.
  void paste(std::int64_t t, const std::string& utf8);
  // The window system's close request for a window: onCloseRequest; without
  // one the main window's request ends the program (status 0) and other
  // windows ignore it.
  void closeWindow(std::int64_t t, const std::string& window);
  // Another program's window becomes the active one while the main window
  // is (its onDeactivate), and the player comes straight back: the main
  // window stays the active one. Dropped while another window is active.
  void deactivate(std::int64_t t);
  // The system asks the program to end with a signal (SIGTERM, SIGINT,
  // SIGHUP), as the Qt platform hears it: served as input is (at a pump or
  // in an event loop, never in a sleep), it ends the program as quit(128 +
  // signal) does; while a save is open it waits, and is served at the next
  // pass of an event loop after the save is dropped.
  void terminate(std::int64_t t, int signal);
  // Any action at a virtual time (for tests that adapt to what they see); it
  // runs as a handler.
  void at(std::int64_t t, std::function<void()> action);

  // ------------------------------------------------------------ running
  // Runs `entry` (e.g. the start-up) as the program's first handler.
  void start(const std::function<void()>& entry);
  // The main event loop: serves every event and tick up to time t; the clock
  // then reads at least t (handlers that sleep may carry it further).
  void runUntil(std::int64_t t);
  // Serves scripted events until none is left (timers keep running until
  // then); returns false if the program is still running at `limit` with
  // script left.
  bool runScript(std::int64_t limit);
  // Script entries not served yet.
  std::size_t pendingScript() const;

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
    int slot = 0;  // 0 for Stop
    std::int64_t time = 0;
  };
  // play() of a prepared slot and every stop().
  const std::vector<SoundRecord>& sounds() const;
  void failSoundSlot(int slot);  // prepare() of that slot fails
  std::vector<int> preparedSounds() const;  // slots prepared and not released
  std::optional<int> playingSound() const;  // what plays now (a loop or a sound)
  int soundReleases() const;                // calls of Audio::release()
  bool soundEnabled() const;                // Audio::setEnabled, on at first
  // Whether the sound device was ever opened: at the first play while on.
  bool soundDeviceOpened() const;

  // The settings as kept now (keepSetting), the start's included.
  const std::map<std::string, std::string>& settings() const;
  // Whether the timers are held (holdTimers).
  bool timersHeld() const;

  // What a surface view shows on screen. Drawings reach the screen when the
  // Qt platform would paint them: before every sleep, after every pump, and
  // when an event loop has served what was due; a drawing overwritten before
  // then is never seen. visiblePixel() reads what is shown.
  struct ShownFrame {
    std::int64_t since = 0;  // virtual time it appeared
    platform::PictureRef picture;
  };
  platform::PictureRef shownPicture(const std::string& view) const;
  std::int64_t shownSince(const std::string& view) const;
  // Keeps every picture the view shows from now on (until stopped), so that
  // a test can ask what was on screen at any moment.
  void recordScreen(const std::string& view, bool on = true);
  const std::vector<ShownFrame>& screenRecord(const std::string& view) const;
  // The picture on screen at time t from the record; nullptr before it.
  platform::PictureRef shownAt(const std::string& view, std::int64_t t) const;

  // Whether the control with the focus wears its focus mark: a key was
  // pressed since the last mouse press.
  bool focusMarksShown() const;

  // Input that reached nothing, with why.
  struct DroppedEvent {
    std::int64_t time = 0;
    std::string what;
  };
  const std::vector<DroppedEvent>& dropped() const;

  SimWindow* window(const std::string& name) const;
  SimControl* control(const std::string& qualifiedName) const;
  // What the game never reads back of the simulation's controls, windows and
  // surfaces: tool tips, fonts, face colours, window places, pens, images.
  const platform::Inspection& inspection() const;
  platform::Timer* timer(const std::string& name) const;
  // The window that gets key presses: a window takes it when shown (unless a
  // modal window blocks it) or shown modally; when a window or message box
  // goes away it passes to the top modal window, else the main window.
  // nullptr while a message box is open.
  SimWindow* activeWindow() const;
  // Windows created so far, by name, with how often each was shown modally.
  int modalCount(const std::string& window) const;
  std::optional<int> exitStatus() const;
  // The lock file the game asked for at its start; empty before.
  const std::string& lockPath() const;
  // The screen's size from now on, as after the player changed it.
  void changeScreen(platform::Size screen);
  // The signal that ended the program (terminate()); 0 otherwise.
  int endingSignal() const;

  // The next values random() returns, before the generator takes over again.
  void queueRandom(const std::vector<double>& values);

  // ------------------------------------------------------------ files
  // Each whole-file operation of FileSystem (now, formatTime and
  // folderWritable only answer, and never fail).
  enum class FileOp {
    Load,
    Save,
    KeepAside,
    Replace,
    Remove,
    MakeFolder,
  };
  // The nth call of `op` from now on (1: the next one) fails with this
  // description and leaves the disk untouched. Several faults may wait.
  void failFileOperation(FileOp op, int nth, std::string description);
  struct FileCall {
    FileOp op;
    std::string path;
    std::string error;  // empty: it succeeded
    std::int64_t time = 0;
  };
  // Every file operation the program made, in order (but now, formatTime
  // and folderWritable, which only answer).
  const std::vector<FileCall>& fileCalls() const;

  // ------------------------------------------------------------ Platform
  // Windows and timers must not outlive the platform that made them.
  std::unique_ptr<platform::Window> createWindow(const platform::WindowDesign& design,
                                                 platform::Window* owner) override;
  std::unique_ptr<platform::Timer> createTimer(const std::string& name, int intervalMs) override;
  std::unique_ptr<platform::Surface> createSurface(platform::Size size) override;
  std::unique_ptr<platform::Surface> createPaletteSurface(
      platform::Size size, const std::vector<platform::Rgb>& colours) override;
  platform::PictureRef picture(const std::string& name) override;
  std::optional<platform::Bytes> resource(const std::string& type, int id) override;
  void pumpEvents() override;
  void sleep(int ms) override;
  void messageBox(const std::string& text, const std::string& title, Icon icon) override;
  platform::Audio& audio() override;
  platform::FileSystem& files() override;
  void answer(platform::Question& question) override;
  std::string fromCodePage932(const platform::Bytes& bytes) override;
  platform::Bytes toCodePage932(const std::string& utf8) override;
  double random() override;
  void reseedFromClock() override;
  void quit(int status) override;
  bool closing() const override;
  void keepSetting(const std::string& key, const std::string& value) override;
  void holdTimers(bool held) override;
  platform::Door* door() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tomiro::sim
