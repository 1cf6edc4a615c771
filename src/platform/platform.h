// The one door between the game and the machine: windows, controls, timers,
// event pumping, drawing, message boxes, audio, resources, files, screen
// metrics and random numbers. Game code includes only this header (never Qt);
// the Qt implementation serves players, the simulation serves tests. What
// only tests read back lies in inspect.h, beyond the game's reach.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace tomiro::platform {

using Bytes = std::vector<std::uint8_t>;

// 0xRRGGBB; read-back colours are compared exactly.
using Rgb = std::uint32_t;
constexpr Rgb rgb(int r, int g, int b) {
  return (static_cast<Rgb>(r & 0xff) << 16) | (static_cast<Rgb>(g & 0xff) << 8) |
         static_cast<Rgb>(b & 0xff);
}

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
  int w = 0;
  int h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class MouseButton { Left, Right, Middle };
enum class Icon { None, Warning, Critical };
enum class Align { Left, Center, Right };
enum class RasterOp { Copy, And, Xor };

// Key codes follow the classic virtual-key numbers; a letter is its capital
// ('Z' is 90), a digit its character ('1' is 49), whatever the shift.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;  // either Enter key
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyDelete = 46;
constexpr int kKeyF1 = 112;
constexpr int kKeyF11 = 122;
// Tab with the shift held, which goes back; no classic number of its own.
constexpr int kKeyBackTab = 0x100 | kKeyTab;

// Face names the game asks for; the platform maps them onto installed fonts.
inline constexpr const char* kFaceProportional = "ＭＳ Ｐゴシック";
inline constexpr const char* kFaceMonospace = "ＭＳ ゴシック";

// The program's own title, which a message box given no title carries.
inline constexpr const char* kProgramTitle = "BASS fishing in 富見湖";

struct Font {
  std::string family;  // empty: the window's default face
  int pointSize = 9;
  bool bold = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// Thrown out of pumpEvents(), sleep()-free waits (showModal, messageBox) once
// quit() has been requested, so that an interrupted handler can neither draw
// nor change state after the program has decided to end. The platform
// catches it where it calls into game code.
struct Closing {};

// ---------------------------------------------------------------- pictures

class Picture {
 public:
  virtual ~Picture() = default;
  virtual Size size() const = 0;
  virtual Rgb pixel(int x, int y) const = 0;  // 0 outside the picture
};
using PictureRef = std::shared_ptr<const Picture>;

// A drawing surface in pixels (origin top-left, y down). Scene mappings are the
// game's business (src/scene). Nothing is antialiased; scaled drawing is
// nearest-neighbour so that masks stay clean.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual Size size() const = 0;

  // Persistent content: clear() fills with the background colour and then
  // draws the background picture (if any) at (0, 0).
  virtual void setBackgroundColor(Rgb color) = 0;
  virtual void setBackgroundPicture(PictureRef picture) = 0;  // nullptr: none
  virtual void clear() = 0;
  // The current image becomes the background picture.
  virtual void captureBackground() = 0;

  virtual void drawPicture(const Picture& picture, int x, int y,
                           RasterOp op = RasterOp::Copy) = 0;
  virtual void drawPictureScaled(const Picture& picture, int x, int y, int w, int h,
                                 RasterOp op = RasterOp::Copy) = 0;
  // Copies the whole image of another surface with its top-left corner at (x, y).
  virtual void drawSurface(const Surface& source, int x, int y) = 0;

  virtual void setPen(int width, Rgb color) = 0;
  // Lines and points use the current pen width with the given colour.
  virtual void drawLine(int x1, int y1, int x2, int y2, Rgb color) = 0;
  virtual void drawPoint(int x, int y, Rgb color) = 0;
  virtual void fillRect(int x, int y, int w, int h, Rgb color) = 0;
  // One cubic segment with the current pen.
  virtual void drawBezier(Point p0, Point p1, Point p2, Point p3) = 0;
  // Text with its top-left corner at (x, y).
  virtual void drawText(int x, int y, const std::string& utf8, const Font& font,
                        Rgb color) = 0;

  virtual Rgb pixel(int x, int y) const = 0;  // 0 outside the surface
};

// ---------------------------------------------------------------- controls

enum class ControlKind {
  Button,         // push button with a coloured face
  ToggleButton,   // push button that can show a pressed state (the prompt)
  PictureToggle,  // graphical toggle button showing a picture
  Label,          // text, transparent unless given a background; tool tip
  TextBox,        // one line, length limit, input filter, no input method
  TextArea,       // multi-line, read-only, vertical scroll bar
  Frame,          // group frame with a caption; may hold children
  Line,           // a straight line between two points of its parent
  PictureBox,     // a fixed picture
  SurfaceView,    // shows a Surface that the game draws on
};

struct ControlStyle {
  std::optional<Rgb> background;  // face of buttons; none: transparent label
  std::optional<Rgb> foreground;  // text colour; none: the system's
  Font font;
  Align align = Align::Left;
  bool border = false;  // thin single border (labels)
};

// Filters an edit of a text box: gets the text as it would be after the edit
// and the caret in it, returns the text to keep and may move the caret.
using InputFilter = std::function<std::string(const std::string& text, int& caret)>;

class Control {
 public:
  virtual ~Control() = default;
  virtual const std::string& name() const = 0;
  virtual ControlKind kind() const = 0;

  // Pixels relative to the parent (window client area or frame).
  virtual void setGeometry(Rect rect) = 0;
  virtual Rect geometry() const = 0;
  void move(int x, int y) {
    Rect r = geometry();
    setGeometry({x, y, r.w, r.h});
  }

  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual void setText(const std::string& utf8) = 0;
  virtual std::string text() const = 0;
  virtual void setToolTip(const std::string& utf8) = 0;
  virtual void setFont(const Font& font) = 0;
  virtual void setBackground(Rgb color) = 0;
  virtual void setForeground(Rgb color) = 0;
  // The focus of its window; a hidden or disabled control takes none. The
  // control with the focus wears a focus mark while the player is using the
  // keyboard: from a key press until the next mouse press.
  virtual void setFocus() = 0;
  virtual bool hasFocus() const = 0;

  // ToggleButton, PictureToggle.
  virtual void setChecked(bool checked) = 0;
  virtual bool checked() const = 0;
  // PictureBox, PictureToggle.
  virtual void setPicture(PictureRef picture) = 0;
  // TextBox.
  virtual void setMaxLength(int length) = 0;
  virtual void setInputFilter(InputFilter filter) = 0;
  virtual void setCursorPosition(int position) = 0;
  virtual int cursorPosition() const = 0;
  // TextArea: first visible line.
  virtual void setScrollPosition(int line) = 0;
  virtual int scrollPosition() const = 0;
  // Line: end points in the parent's pixels.
  virtual void setLine(Point from, Point to, Rgb color) = 0;
  // SurfaceView: the surface it shows (same size as the control); its
  // drawings reach the screen at the next pump.
  virtual Surface* surface() = 0;
  // What the player sees at a pixel of this control, children included.
  virtual Rgb visiblePixel(int x, int y) const = 0;

  // Events. A click is a left press and release on the control. A mouse-up
  // follows a mouse-down on the same control, whichever button.
  std::function<void()> onClick;
  std::function<void(MouseButton)> onMouseDown;
  std::function<void(MouseButton)> onMouseUp;
  // A key pressed while this control has the focus, after its window's
  // onKeyDown (see Window).
  std::function<void(int key)> onKeyDown;
  std::function<void()> onTextChanged;
};

// ---------------------------------------------------------------- windows

enum class WindowKind {
  Main,    // borderless, full screen, sees key presses before its controls
  Dialog,  // no title bar, fixed border, owned, modal when shown so
  Splash,  // thin border, no title bar, not modal
};

struct WindowDesign {
  std::string name;   // "Form1" …; tests address controls as "Form1.cmdING"
  WindowKind kind = WindowKind::Dialog;
  std::string title;  // task list title
  Size clientSize;    // pixels; the main window takes the whole screen
  Rgb background = rgb(192, 192, 192);
  Font font;          // default font of its controls
};

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& name() const = 0;

  // parent: nullptr for the window's client area, or a Frame or SurfaceView of
  // this window (a Frame without caption is a plain panel without border).
  virtual Control& add(ControlKind kind, const std::string& name, Rect rect,
                       const ControlStyle& style = {}, Control* parent = nullptr) = 0;
  virtual Control* find(const std::string& name) = 0;

  // Outer geometry in screen pixels.
  virtual void setGeometry(Rect rect) = 0;
  virtual void centerOn(const Window* other) = 0;  // nullptr: the screen
  virtual void setBackground(Rgb color) = 0;
  virtual void setFont(const Font& font) = 0;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  // Shows the window modally and runs a nested event loop until it is hidden
  // or destroyed. Throws Closing when the program ends meanwhile.
  virtual void showModal() = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  // The window system's close request is delivered to onCloseRequest; close()
  // raises the same request from the program.
  virtual void close() = 0;

  // The keyboard. Keys go to the active window, which hears them before the
  // control that has its focus; a main window hears none while a modal window
  // is open, and a disabled window none at all. Only keys with a number above
  // reach the game. The platform itself does nothing with a key (no focus
  // moved by Tab, no button pressed by Space or Enter, no window closed by
  // Esc), but for the text box that has the focus: the characters typed and
  // Backspace, Delete, Home, End, Left and Right edit it.
  // - onKeyDown: a key pressed; a held key gives it once;
  // - onKeyRepeat: the system's auto-repeat of a held key, to the window that
  //   had its press while it is still the active one; never a press or a
  //   release (X11 repeats a key as a release and a press, or as a press
  //   alone);
  // - onKeyUp: the key let go, only to the window that had its press and only
  //   while that window could still hear a press (like the mouse grab);
  //   otherwise the release is lost.
  std::function<void(int key)> onKeyDown;
  std::function<void(int key)> onKeyRepeat;
  std::function<void(int key)> onKeyUp;
  std::function<void()> onCloseRequest;
  std::function<void()> onActivate;
  // The main window, while it was the active one, lost the keyboard to
  // another program's window (the game's own windows never count).
  std::function<void()> onDeactivate;

  // Main window: nothing, the whole screen without a frame (as designed);
  // or an ordinary window of the desktop with its title bar, its inside the
  // size of `area` of the full-screen contents, which stays centred however
  // the player sizes it (never smaller than `area`, never beyond the
  // screen). The contents keep their places: what the game puts at a point
  // of the screen stays at that point of the contents, its boxes included.
  virtual void setFramed(std::optional<Rect> area) { (void)area; }
};

// ---------------------------------------------------------------- timers

// Semantics shared by both implementations:
// - setInterval on a running timer restarts its period;
// - start() on a running timer changes nothing;
// - a timer never fires inside its own handler;
// - ticks that fall due while the thread is blocked (sleep) are served once at
//   the next pump, not caught up.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setInterval(int ms) = 0;
  virtual int interval() const = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
  std::function<void()> onTick;
};

// ---------------------------------------------------------------- audio

// Sounds are prepared once from their complete RIFF WAVE images, then played
// by slot. Playing replaces whatever plays; there is never more than one.
class Audio {
 public:
  virtual ~Audio() = default;
  virtual bool prepare(int slot, const Bytes& wave) = 0;
  virtual void play(int slot, bool loop) = 0;
  virtual void stop() = 0;
  virtual void release() = 0;
  // Off: what plays stops, nothing plays, and the sound device is never
  // opened for it (a device not yet opened stays shut). On by default.
  virtual void setEnabled(bool on) = 0;
};

// ---------------------------------------------------------------- files

// Why a file operation failed, in the system's own words ("Permission
// denied"): the text the player is shown.
struct Failure {
  std::string message;
  friend bool operator==(const Failure&, const Failure&) = default;
};

// What a file operation gives back: success, with its value where it has
// one, or the failure. A plain value, to be copied, compared and kept.
template <typename T = void>
class [[nodiscard]] Result {
  static constexpr bool kHasValue = !std::is_void_v<T>;
  using Value = std::conditional_t<kHasValue, T, std::monostate>;

 public:
  Result() requires(!kHasValue) = default;
  Result(Value value) requires kHasValue : state_(std::move(value)) {}
  Result(Failure failure) : state_(std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Only after a success.
  const Value& value() const& requires kHasValue { return std::get<0>(state_); }
  Value&& value() && requires kHasValue { return std::get<0>(std::move(state_)); }
  // Empty after a success.
  const std::string& error() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).message;
  }
  friend bool operator==(const Result&, const Result&) = default;

 private:
  std::variant<Value, Failure> state_;
};

struct FileMarks {
  bool readOnly = false;  // no write permission bit at all
  bool other = false;     // any other mark (an execute bit)
  friend bool operator==(const FileMarks&, const FileMarks&) = default;
};

// A file as a whole: its content, its stamp (the modification time, seconds
// since the epoch, compared to the second) and its marks.
struct FileImage {
  Bytes bytes;
  std::int64_t stamp = 0;
  FileMarks marks;
  friend bool operator==(const FileImage&, const FileImage&) = default;
};

// Whole-file operations: a file is read in one call and written in one
// call, and every failure is told (a file that cannot be looked at is never
// taken for one that is not there).
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Nothing when no file is there; fails when it cannot be told, or when the
  // file holds more than `limit` bytes.
  virtual Result<std::optional<FileImage>> load(const std::string& path, std::size_t limit) = 0;
  // Puts this file at `path` in one step, in place of any file there: its
  // content, stamp and marks are made whole under the path's temporary name
  // (`path` + ".new"), which reaches the disk before it is renamed. A save
  // cut off leaves the old file, or a whole new one under that name at most.
  virtual Result<> save(const std::string& path, const FileImage& image) = 0;
  // Moves the file at `path` to `aside`, or to `aside` with "-2", "-3" …
  // "-999" after it, the first name no file has; never replaces one.
  virtual Result<> keepAside(const std::string& path, const std::string& aside) = 0;
  // Replaces `to` by `from` in one step (same folder).
  virtual Result<> replace(const std::string& from, const std::string& to) = 0;
  virtual Result<> remove(const std::string& path) = 0;
  // "YYYY/MM/DD hh:mm:ss" in universal time, whatever the local zone.
  virtual std::string formatTime(std::int64_t seconds) = 0;
  // The system's clock, in seconds since the epoch.
  virtual std::int64_t now() = 0;
  // Whether the player may make files in this folder: it exists, the system
  // lets the player write there, and it has a write permission bit (root may
  // write anywhere, so the bits count, as for the marks).
  virtual bool folderWritable(const std::string& path) = 0;
  // Creates the folder and any missing parents, new ones private to the
  // player; a folder that is already there is success.
  virtual Result<> makeFolder(const std::string& path) = 0;
};

// ---------------------------------------------------------------- answers

// What the game asks of the machine, one question each: its arguments and
// the type of its answer. A new question is a struct here and its place in
// Question; then each platform answers it (one case of its answer()) and
// the journal keeps it (a row of kAnswers, journal/answers.h).
struct ScreenSize {
  using Answer = Size;
};
struct ScreenDpi {
  using Answer = int;
};
struct ColorDepth {
  using Answer = int;
};
// False when another copy of the program holds the lock file at
// `lockPath` (beside the ranking it plays against), kept for the whole run.
// Where no lock file can be made there (or the path is empty), the
// player's own lock in the temporary location stands in.
struct SingleInstance {
  std::string lockPath;
  using Answer = bool;
};
// The program's folder, ending in '/'.
struct ProgramFolder {
  using Answer = std::string;
};
// The player's own folder for the game's files ($XDG_DATA_HOME/tomiro/),
// ending in '/'; it may not exist yet. Empty when the player has none.
struct DataFolder {
  using Answer = std::string;
};
// A kept choice of the player's, in the desktop's usual place for settings:
// the key's value, nothing when it has none. A settings file that cannot be
// read or is damaged reads as empty (the platform says so on standard
// error).
struct Setting {
  std::string key;
  using Answer = std::optional<std::string>;
};

// A question and the room for its answer, which the platform fills.
template <class Q>
struct Asked {
  Q question;
  typename Q::Answer answer{};
};
using Question = std::variant<Asked<ScreenSize>, Asked<ScreenDpi>, Asked<ColorDepth>,
                              Asked<SingleInstance>, Asked<ProgramFolder>, Asked<DataFolder>,
                              Asked<Setting>>;

// Lambdas, one a question, as one visitor of a Question.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelt out for the compilers that do not deduce an aggregate's arguments.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// ---------------------------------------------------------------- platform

class Door;

class Platform {
 public:
  virtual ~Platform() = default;

  virtual std::unique_ptr<Window> createWindow(const WindowDesign& design, Window* owner) = 0;
  virtual std::unique_ptr<Timer> createTimer(const std::string& name, int intervalMs) = 0;
  virtual std::unique_ptr<Surface> createSurface(Size size) = 0;
  // A surface meant to hold only these colours (and black, its first
  // content); the platform may keep it with fewer bits per pixel. Reads stay
  // exact, and any other drawing works as on an ordinary surface.
  virtual std::unique_ptr<Surface> createPaletteSurface(Size size,
                                                        const std::vector<Rgb>& colours) {
    (void)colours;
    return createSurface(size);
  }

  // Pictures by resource name ("form1/imgM_5"); nullptr when missing.
  virtual PictureRef picture(const std::string& name) = 0;
  // The game will soon ask for these pictures. A platform may decode them
  // ahead of time on another thread; picture() answers the same either way.
  virtual void prefetchPictures(const std::vector<std::string>& names) { (void)names; }
  // Resources by type and id ("WAVE" 101, "text" 107); type matched without case.
  virtual std::optional<Bytes> resource(const std::string& type, int id) = 0;

  // Serves every pending input event and due timer tick. Throws Closing.
  virtual void pumpEvents() = 0;
  // Blocks the thread: nothing is served meanwhile.
  virtual void sleep(int ms) = 0;

  // Modal, OK only. An empty title gives the program's own title.
  virtual void messageBox(const std::string& text, const std::string& title, Icon icon) = 0;

  virtual Audio& audio() = 0;
  virtual FileSystem& files() = 0;
  // The machine's answer to `question`, filled in (see Question).
  virtual void answer(Question& question) = 0;
  // What the game calls: g.p.ask(platform::ScreenSize{}).
  template <class Q>
  typename Q::Answer ask(Q question) {
    Question q{Asked<Q>{std::move(question), {}}};
    answer(q);
    return std::move(std::get<Asked<Q>>(q).answer);
  }

  // Keeps a choice of the player's for the next runs (Setting reads it back);
  // a failed write is said on standard error, never to the game.
  virtual void keepSetting(const std::string& key, const std::string& value) = 0;

  // Every timer of the game holds where it is (held), or goes on (not held).
  // A held timer keeps its running state and the time left to its next
  // tick, and ticks nothing; let go, it ticks when that time has passed and
  // then at its interval, in the order the ticks were due. A timer started or
  // given an interval while held waits with its whole interval.
  virtual void holdTimers(bool held) = 0;

  // Code page 932 (Shift-JIS) text of help pages and ranking names.
  virtual std::string fromCodePage932(const Bytes& bytes) = 0;
  virtual Bytes toCodePage932(const std::string& utf8) = 0;

  virtual double random() = 0;  // uniform in [0, 1)
  virtual void reseedFromClock() = 0;

  // Ends the program with this status once the running handlers unwind.
  virtual void quit(int status) = 0;
  virtual bool closing() const = 0;

  // Where a journal taps the platform (door.h); none on a platform that
  // cannot be journaled.
  virtual Door* door() { return nullptr; }
};

}  // namespace tomiro::platform
