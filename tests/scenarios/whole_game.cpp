// The scripted player of the whole-game scenario. It acts only through the
// simulation's mouse and keys and decides from what a player sees: the
// prompt's caption, the line's colour on the playfield, the lure's place, the
// markers of a search (the zone corners they stand for).
#include "whole_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "zones/zones.h"
#include "flow/prompt.h"
#include "platform/sim/sim_platform.h"
#include "record/ranking_file.h"
#include "record/record_window.h"
#include "support/harness.h"
#include "core/bass_classes.h"

namespace tomiro::scenario {
namespace {

using platform::MouseButton;
using platform::Rgb;

constexpr Rgb kYellow = platform::rgb(255, 255, 0);
constexpr Rgb kCyan = platform::rgb(0, 255, 255);
constexpr Rgb kRed = platform::rgb(255, 0, 0);
constexpr Rgb kMagenta = platform::rgb(255, 0, 255);
constexpr Rgb kWhite = platform::rgb(255, 255, 255);

constexpr const char* kPlayfield = "Form1.picP";
// The line leaves the rod tip left of this column and crosses it on its way
// to the lure or the bass; no background shows a line colour there.
constexpr int kLineColumn = 140;
// How long the player takes to react to what shows on the screen.
constexpr int kReactionMs = 60;

// Where the lure comes down when the right button is held to the water.
const std::map<int, double> kLandingX = {{9, 155.6},  {10, 340.7}, {11, 575.6},
                                         {12, 730.2}, {13, 642.7}, {14, 499.7},
                                         {15, 341.1}, {16, 230.4}, {17, 150.9}};

// Right press after the left release that a launch with this row needs: the
// middle of swing frame row − 1.
int pressTimeFor(int row) { return (row - 2) * 100 + 50; }

std::string oneDecimal(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

std::string colourName(Rgb c) {
  switch (c) {
    case kYellow: return "yellow";
    case kCyan: return "light blue";
    case kRed: return "red";
    case kMagenta: return "magenta";
    case kWhite: return "white";
    default: return "none";
  }
}

// The last line of a CR LF log that logs a cast (not the summary or the
// empty line before it).
std::string lastLine(const std::string& log) {
  std::string s = log;
  const auto summary = s.find("\r\n　計");
  if (summary != std::string::npos) s.resize(summary);
  while (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
  const auto cut = s.rfind("\r\n");
  return cut == std::string::npos ? s : s.substr(cut + 2);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Plan {
  EarlyPress,     // the right button before the rod is up: クラッシュ！（押早）
  LatePress,      // the right button at the last frame: クラッシュ！（押遅）
  EarlyRelease,   // the right button let go during the swing: クラッシュ！（離早）
  SwingAndCancel, // a swing without a throw, then a right click back to ready
  Retrieve,       // a held throw, some sinking, the left button held
  ReelIn,         // a held throw, some sinking, the right button held
  Drop,           // the right button let go in flight, then reeled in
  Aimed,          // a throw over a zone seen in the search, struck as it sinks
};

struct Cast {
  Plan plan;
  int row = 12;          // launch row
  int sinkMs = 3000;     // sinking before the player acts
  bool loseFight = false;  // pull on red only: the bass runs off
};

// Casts 1 to 20 by number; a cast a lost lure costs skips its entry.
const std::vector<Cast> kCasts = {
    {Plan::EarlyPress},
    {Plan::Retrieve, 12, 4000},
    {Plan::Aimed, 12, 3000},
    {Plan::LatePress},
    {Plan::EarlyRelease},
    {Plan::Drop, 12, 1500},
    {Plan::Aimed, 13, 2500, true},
    {Plan::Retrieve, 14, 6000},
    {Plan::ReelIn, 10, 3000},
    {Plan::Retrieve, 11, 1500, true},
    {Plan::SwingAndCancel, 12, 5000},
    {Plan::Aimed, 11, 3000, true},
    {Plan::Retrieve, 13, 3000},
    {Plan::Retrieve, 11, 5000},
    {Plan::Retrieve, 14, 2000},
    {Plan::Retrieve, 12, 8000},
    {Plan::Aimed, 10, 4000},
    {Plan::ReelIn, 15, 1000},
    {Plan::Retrieve, 16, 2500},
    {Plan::Retrieve, 12, 9000},
};

// The keys that stand for the bar's buttons.
const std::map<std::string, int> kBarKeys = {{"cmdING", '1'},   {"cmdRUAR", '2'},
                                             {"cmdPLACE", '3'}, {"cmdSERCH", '4'},
                                             {"cmdHELP", '5'},  {"cmdEXIT", '6'}};

class Player {
 public:
  Player(testing::GameHarness& h, std::vector<std::string>& transcript, Input input)
      : h_(h), sim_(h.sim), g_(h.game), st_(h.game.st), out_(transcript), input_(input) {}

  void note(const std::string& line) { out_.push_back(line); }

  // ------------------------------------------------------------ time
  std::int64_t now() const { return sim_.now(); }
  void run(int ms) { sim_.runUntil(now() + ms); }

  void waitUntil(const std::function<bool()>& done, int limitMs, const std::string& what) {
    const std::int64_t end = now() + limitMs;
    while (!done()) {
      if (now() >= end)
        throw std::runtime_error("cast " + std::to_string(st_.CAST_NUM) + ", " +
                                 std::to_string(now()) + " ms: waited " +
                                 std::to_string(limitMs) + " ms in vain for " + what +
                                 " (prompt \"" + g_.prompt() + "\")");
      sim_.runUntil(now() + 10);
    }
  }

  // Runs `action` once `window` is showing. Modal windows run their own event
  // loop, so whatever the player does there is scripted from `action`.
  void whenShown(const std::string& window, std::function<void()> action) {
    watches_.push_back({window, std::move(action)});
    if (!polling_) {
      polling_ = true;
      sim_.at(now() + 20, [this] { poll(); });
    }
  }

  // ------------------------------------------------------------ what shows
  bool promptShown() const { return g_.f1.chkCOMENT->visible(); }
  bool promptIs(const char* caption) const { return promptShown() && g_.prompt() == caption; }
  bool ready() const { return promptIs(flow::kPromptCasting); }
  std::string log() const { return control("Form4.lblMSG").text(); }
  std::string caption(const std::string& name) const { return control(name).text(); }
  sim::SimControl& control(const std::string& name) const {
    sim::SimControl* c = sim_.control(name);
    if (!c) throw std::runtime_error("no control " + name);
    return *c;
  }
  std::string toolTip(const std::string& name) const {
    return sim_.inspection().toolTip(control(name));
  }

  // The colour of the line where it crosses the line column, or 0.
  Rgb lineColour() const {
    const platform::Control* field = &control(kPlayfield);
    std::map<Rgb, int> seen;
    for (int row = 0; row < 514; ++row) {
      const Rgb c = field->visiblePixel(kLineColumn, row);
      if (c == kYellow || c == kCyan || c == kRed || c == kMagenta || c == kWhite) ++seen[c];
    }
    Rgb best = 0;
    int most = 0;
    for (const auto& [c, n] : seen)
      if (n > most) best = c, most = n;
    return best;
  }

  // ------------------------------------------------------------ input
  // The playfield's buttons, or Z and X for them.
  bool byKeys() const { return input_ == Input::Keys; }
  static int keyOf(MouseButton b) { return b == MouseButton::Left ? 'Z' : 'X'; }
  void down(std::int64_t t, MouseButton b) {
    byKeys() ? sim_.keyDown(t, keyOf(b)) : sim_.mouseDown(t, kPlayfield, b);
  }
  void up(std::int64_t t, MouseButton b) {
    byKeys() ? sim_.keyUp(t, keyOf(b)) : sim_.mouseUp(t, kPlayfield, b);
  }
  void clickAt(std::int64_t t, MouseButton b) {
    down(t, b);
    up(t, b);
  }
  // A window's button ("Form2.cmdCLOSE") clicked at t, or the key for it.
  void button(std::int64_t t, const std::string& control, int key) {
    byKeys() ? sim_.key(t, key) : sim_.click(t, control);
  }
  // The lure window's box of that lure pressed at t, or the arrows to it
  // from the lure the window opened with.
  void pickLure(std::int64_t t, int lure) {
    if (!byKeys()) return sim_.click(t, "Form2.chkRUAR(" + std::to_string(lure) + ")");
    for (int step = 0; step < (lure - st_.LURE_NUM + 8) % 8; ++step)
      sim_.key(t, platform::kKeyRight);
  }

  void press(MouseButton b) {
    down(now(), b);
    sim_.runUntil(now());
  }
  void release(MouseButton b) {
    up(now(), b);
    sim_.runUntil(now());
  }
  void clickPlayfield(MouseButton b) {
    clickAt(now(), b);
    sim_.runUntil(now());
  }
  void clickPrompt() {
    if (!promptShown()) throw std::runtime_error("no prompt to click");
    button(now(), "Form1.chkCOMENT", platform::kKeyEnter);
    sim_.runUntil(now());
    run(400);
  }
  void clickCommand(const std::string& name) {
    if (!control("Form1." + name).reachable())
      throw std::runtime_error(name + " cannot be clicked now");
    button(now(), "Form1." + name, kBarKeys.at(name));
    sim_.runUntil(now());
    run(400);
  }

  // ------------------------------------------------------------ commands
  void newGame() {
    if (!promptIs(flow::kPromptNewGame)) throw std::runtime_error("no new-game prompt");
    clickPrompt();
    waitUntil([&] { return ready(); }, 5000, "the casting prompt of a new game");
    note("new game: prompt " + g_.prompt() + ", " + caption("Form1.lblNUM") + ", " +
         caption("Form1.lblGET") + ", " + caption("Form1.cmdSERCH"));
  }

  void readHelp() {
    const std::vector<std::string> pages = {"cmdCAST", "cmdRUAR", "cmdHIT", "cmdOTHER",
                                            "cmdRURU"};
    std::int64_t t = now() + 300;
    auto readPage = [this](const std::string& button) {
      const std::string text = caption("Form6.txtHELP");
      note("help " + caption("Form6." + button) + ": " + text.substr(0, text.find("\r\n")));
    };
    sim_.at(t, [readPage] { readPage("cmdRURU"); });
    // By keys the pages turn one on, round to the first.
    for (const std::string& page : pages) {
      t += 700;
      button(t, "Form6." + page, platform::kKeyRight);
      sim_.at(t + 10, [readPage, page] { readPage(page); });
    }
    button(t + 700, "Form6.cmdHIDE", platform::kKeyEscape);
    clickCommand("cmdHELP");
    if (!ready()) throw std::runtime_error("the help window did not lead back to ready");
  }

  void lookAtRecord() {
    sim_.at(now() + 300, [this] {
      const std::string text = log();
      const auto lines = std::count(text.begin(), text.end(), '\n');
      note("record: " + std::to_string(lines) + " lines, last \"" + lastLine(text) +
           "\", total " + caption("Form4.lblGET"));
    });
    button(now() + 1500, "Form4.cmdCLOSE", platform::kKeyEscape);
    clickCommand("cmdING");
  }

  void changeLure(int lure) {
    pickLure(now() + 500, lure);
    button(now() + 1200, "Form2.cmdCLOSE", platform::kKeyEnter);
    clickCommand("cmdRUAR");
    note("lure change: lure " + std::to_string(st_.LURE_NUM) + ", sinks " +
         std::to_string(st_.SINK_SPEED) + " a tick");
  }

  void changePlace() {
    clickCommand("cmdPLACE");
    note("change of place: place " + std::to_string(st_.PLACE_NUM));
  }

  // Spends a search; what it shows is the zone corners the markers stand on.
  bool search() {
    if (!control("Form1.cmdSERCH").reachable()) {
      note("search: not available (" + caption("Form1.cmdSERCH") + ")");
      return false;
    }
    clickCommand("cmdSERCH");
    if (!promptIs(flow::kPromptSearch)) throw std::runtime_error("no search prompt");
    std::string spots;
    const auto& rules = zones::stageRules(zones::stageOf(st_.BIG_GET));
    for (int i = 0; i < 5; ++i)
      spots += " " + std::to_string(rules[static_cast<std::size_t>(i)].cm) + "cm(" +
               std::to_string(st_.BASS_SPOT[static_cast<std::size_t>(i)].x) + "," +
               std::to_string(st_.BASS_SPOT[static_cast<std::size_t>(i)].y) + ")";
    note("search:" + spots + ", button " + caption("Form1.cmdSERCH"));
    clickPrompt();
    waitUntil([&] { return ready(); }, 3000, "ready after the search");
    searched_ = true;
    return true;
  }

  // ------------------------------------------------------------ casting
  void startCasting() {
    if (!ready()) throw std::runtime_error("not ready to cast: prompt \"" + g_.prompt() + "\"");
    clickPrompt();
    if (promptShown()) throw std::runtime_error("the prompt stays while casting");
  }

  // Left click; the right button pressed pressMs after it and let go holdMs
  // after the press (0: once the lure is in the water). Returns whether the
  // lure is in the water.
  bool swing(int pressMs, int holdMs) {
    const std::int64_t t0 = now() + 200;
    clickAt(t0, MouseButton::Left);
    down(t0 + pressMs, MouseButton::Right);
    if (holdMs > 0) up(t0 + pressMs + holdMs, MouseButton::Right);
    waitUntil([&] { return st_.LURE_IN_WATER || promptShown(); }, 15000,
              "the lure in the water or a failed cast");
    if (holdMs == 0) release(MouseButton::Right);
    return st_.LURE_IN_WATER && !promptShown();
  }

  // The cast has ended when the prompt shows again (ready, a failure, game over).
  void waitCastEnd() {
    waitUntil([&] { return promptShown(); }, 120000, "the end of the cast");
  }

  // The left button held; a bite is struck at once. Returns the fight result
  // or the way the lure came back.
  std::string retrieve(bool loseFight) {
    press(MouseButton::Left);
    float lastX = st_.LURE_X;
    std::int64_t lastMove = now();
    while (!promptShown()) {
      if (lineColour() == kMagenta) {
        const std::string where = oneDecimal(st_.LURE_X) + "," + oneDecimal(st_.LURE_Y);
        run(kReactionMs);
        press(MouseButton::Right);
        if (st_.BASS_HOOKED) {
          release(MouseButton::Left);
          release(MouseButton::Right);
          return "bite at " + where + ", strike: " + fight(loseFight);
        }
        // Too late: the lure had left the zone and the reel-in started.
        release(MouseButton::Right);
        release(MouseButton::Left);
        press(MouseButton::Left);
      }
      if (st_.LURE_X != lastX) {
        lastX = st_.LURE_X;
        lastMove = now();
      } else if (now() - lastMove > 3000) {
        // Blocked by a rise of the bottom: only the reel-in gets it free.
        const std::string where = oneDecimal(st_.LURE_X) + "," + oneDecimal(st_.LURE_Y);
        release(MouseButton::Left);
        return "stuck at " + where + ", " + reelIn(loseFight);
      }
      sim_.runUntil(now() + 10);
    }
    release(MouseButton::Left);
    return "retrieved";
  }

  // The right button held until the lure is back; inside a zone it strikes.
  std::string reelIn(bool loseFight) {
    press(MouseButton::Right);
    if (st_.BASS_HOOKED) {
      release(MouseButton::Right);
      return "struck when reeling in: " + fight(loseFight);
    }
    waitUntil([&] { return promptShown(); }, 60000, "the reeled-in lure at the bank");
    release(MouseButton::Right);
    return "reeled in";
  }

  // Pulls on the colours that bring the bass in, or, to lose it, on red only.
  std::string fight(bool lose) {
    const std::int16_t cm = st_.BASS_CM;
    int pulls = 0;
    std::map<Rgb, int> colours;
    Rgb last = 0;
    const std::int64_t end = now() + 120000;
    while (st_.BASS_HOOKED && !st_.BASS_RISING && !st_.BASS_LANDED && !promptShown()) {
      if (now() > end) throw std::runtime_error("the fight never ended");
      const Rgb c = lineColour();
      if (c != last && c != 0) ++colours[c], last = c;
      if (lose ? c == kRed : (c == kYellow || c == kCyan)) {
        clickPlayfield(MouseButton::Left);
        ++pulls;
      }
      sim_.runUntil(now() + 250);
    }
    std::string seen;
    for (const auto& [c, n] : colours) seen += " " + colourName(c) + "×" + std::to_string(n);
    const std::string fought = std::to_string(cm) + " cm class, " + std::to_string(pulls) +
                               " pulls, line" + seen;
    if (promptShown()) return fought + ", lost: " + g_.prompt();
    whenShown("Form3", [this] { button(now() + 1500, "Form3.cmdOK", platform::kKeyEnter); });
    waitCastEnd();
    return fought + ", landed: " + lastLine(log());
  }

  // A failed cast: the prompt shows the failure.
  std::string failure() {
    waitCastEnd();
    return "failed: " + g_.prompt();
  }

  struct Aim {
    int spot = 0;
    int row = 0;
    double x = 0;
    int top = 0;
    int bottom = 0;
    int cm = 0;
  };

  // The first row that puts the lure over a searched zone it can sink into.
  std::optional<Aim> aim(int preferredRow) {
    const auto& rules = zones::stageRules(zones::stageOf(st_.BIG_GET));
    std::vector<int> rows = {preferredRow};
    for (const auto& [row, x] : kLandingX)
      if (row != preferredRow) rows.push_back(row);
    for (int row : rows) {
      const double x = kLandingX.at(row);
      for (int spot = 0; spot < 5; ++spot) {
        const int cm = rules[static_cast<std::size_t>(spot)].cm;
        const platform::Size size = zones::zoneSize(cm);
        const SpotRecord corner = st_.BASS_SPOT[static_cast<std::size_t>(spot)];
        if (x < corner.x + 3 || x > corner.x + size.w - 3) continue;
        const int bottom = bottomBelow(x + 9);
        if (corner.y - 2 <= bottom + 9 + st_.SINK_SPEED) continue;
        return Aim{spot, row, x, corner.y, bottom, cm};
      }
    }
    return std::nullopt;
  }

  // The first bottom pixel under the surface at x, as the playfield shows it.
  int bottomBelow(double x) const {
    for (int y = 0; y >= -273; --y)
      if (g_.f1.play.read(x, y) == core::kBottom) return y;
    return -360;
  }

  std::string aimed(const Cast& c) {
    const auto target = searched_ ? aim(c.row) : std::nullopt;
    searched_ = false;
    if (!target) return "no zone in reach, " + thrown(Cast{Plan::Retrieve, c.row, c.sinkMs,
                                                          c.loseFight});
    const Aim a = *target;
    std::string head = "aimed at the " + std::to_string(a.cm) + " cm zone of spot " +
                       std::to_string(a.spot) + " with row " + std::to_string(a.row);
    if (!swing(pressTimeFor(a.row), 0)) return head + ", " + failure();
    head += ", landed at " + oneDecimal(st_.LURE_X);
    // Strike once the sinking lure is inside the zone.
    waitUntil([&] { return st_.LURE_Y <= a.top - 2 || st_.LURE_ON_BOTTOM; }, 30000,
              "the lure at the zone's depth");
    head += ", struck at depth " + oneDecimal(st_.LURE_Y);
    return head + ", " + reelIn(c.loseFight);
  }

  // A throw held to the water, then the plan's way of bringing the lure in.
  std::string thrown(const Cast& c) {
    if (!swing(pressTimeFor(c.row), 0)) return failure();
    std::string head = "row " + std::to_string(c.row) + " landed at " + oneDecimal(st_.LURE_X);
    run(c.sinkMs);
    head += ", sank to " + oneDecimal(st_.LURE_Y) + (st_.LURE_ON_BOTTOM ? " (bottom)" : "");
    if (c.plan == Plan::ReelIn) return head + ", " + reelIn(c.loseFight);
    return head + ", " + retrieve(c.loseFight);
  }

  std::string play(const Cast& c) {
    switch (c.plan) {
      case Plan::EarlyPress:
        swing(300, 100);
        return "right press at frame 3, " + failure();
      case Plan::LatePress:
        swing(1650, 200);
        return "right press at frame 17, " + failure();
      case Plan::EarlyRelease:
        swing(pressTimeFor(12), 250);
        return "right button let go during the swing, " + failure();
      case Plan::SwingAndCancel: {
        const std::int64_t t0 = now() + 200;
        clickAt(t0, MouseButton::Left);
        waitUntil([&] { return now() > t0 + 1000 && !st_.CAST_SWING; }, 5000,
                  "the end of a swing without a throw");
        const std::int16_t counted = st_.CAST_NUM;
        clickPlayfield(MouseButton::Right);
        waitUntil([&] { return ready(); }, 3000, "ready after a cancel");
        note("swing without a throw, then a right click: prompt " + g_.prompt() +
             ", casts still " + std::to_string(counted));
        startCasting();
        return thrown(Cast{Plan::Retrieve, c.row, c.sinkMs, c.loseFight});
      }
      case Plan::Drop: {
        if (!swing(pressTimeFor(c.row), 1650)) return failure();
        std::string head = "right button let go in flight, dropped at " + oneDecimal(st_.LURE_X);
        run(c.sinkMs);
        return head + ", " + reelIn(c.loseFight);
      }
      case Plan::Aimed:
        return aimed(c);
      case Plan::Retrieve:
      case Plan::ReelIn:
        return thrown(c);
    }
    return {};
  }

  // After a lost lure the prompt's click opens the lure window.
  void acknowledge(int nextLure) {
    if (promptIs(flow::kPromptLostLure) && st_.CAST_NUM < kCastsPerGame) {
      whenShown("Form2", [this, nextLure] {
        pickLure(now() + 500, nextLure);
        button(now() + 1000, "Form2.cmdCLOSE", platform::kKeyEnter);
      });
      clickPrompt();
      note("lost lure acknowledged: " + lastLine(log()) + ", lure " +
           std::to_string(st_.LURE_NUM) + ", " + caption("Form1.lblNUM"));
    } else if (!ready() && !promptIs(flow::kPromptNewGame)) {
      clickPrompt();
    }
  }

  // The record window of the game over: the name typed and registered.
  // The name is typed, then Enter registers it.
  void expectGameOver(const std::string& typed) {
    whenShown("Form4", [this, typed] {
      overLog_ = log();
      if (g_.form4->nameAwaited()) {
        sim_.type(now() + 800, typed);
        sim_.at(now() + 1200, [this] {
          note("name entry: box \"" + caption("Form4.txtNAME") + "\", close button " +
               (control("Form4.cmdCLOSE").enabled() ? "enabled" : "disabled"));
        });
        sim_.key(now() + 1500, platform::kKeyEnter);
        sim_.at(now() + 1700, [this] {
          const std::string place = std::to_string(g_.st.RANK_POS);
          note("registered: place " + place + " \"" + caption("Form4.lblNAME" + place) +
               "\" " + caption("Form4.lblKG" + place) + ", name box " +
               (control("Form4.txtNAME").visible() ? "shown" : "hidden") + ", close button " +
               (control("Form4.cmdCLOSE").enabled() ? "enabled" : "disabled"));
        });
      }
      button(now() + 2500, "Form4.cmdCLOSE", platform::kKeyEscape);
    });
    gameOverArmed_ = true;
  }

  bool gameOverArmed() const { return gameOverArmed_; }
  const std::string& overLog() const { return overLog_; }

  void exitThroughFarewell() {
    whenShown("Form5", [this] {
      note("farewell: " + caption("Form5.Label1"));
      button(now() + 1000, "Form5.Command1", platform::kKeyEnter);
    });
    sim_.key(now() + 300, platform::kKeyEscape);
    waitUntil([&] { return sim_.exitStatus().has_value(); }, 10000, "the end of the program");
  }

 private:
  struct Watch {
    std::string window;
    std::function<void()> action;
  };

  void poll() {
    polling_ = false;
    for (std::size_t i = 0; i < watches_.size();) {
      platform::Window* w = sim_.window(watches_[i].window);
      if (w && w->visible()) {
        auto action = std::move(watches_[i].action);
        watches_.erase(watches_.begin() + static_cast<std::ptrdiff_t>(i));
        action();
      } else {
        ++i;
      }
    }
    if (!watches_.empty() && !polling_) {
      polling_ = true;
      sim_.at(now() + 20, [this] { poll(); });
    }
  }

  testing::GameHarness& h_;
  sim::SimPlatform& sim_;
  Game& g_;
  GameState& st_;
  std::vector<std::string>& out_;
  std::vector<Watch> watches_;
  bool polling_ = false;
  bool searched_ = false;
  bool gameOverArmed_ = false;
  std::string overLog_;
  Input input_;
};

std::string flag(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string caseName(Input input) { return input == Input::Mouse ? "Mouse" : "Keys"; }
void PrintTo(Input input, std::ostream* os) { *os << caseName(input); }

WholeGameResult playWholeGame(const std::string& folder, std::uint64_t seed, Input input,
                              const testing::GameHarness::Wrap& wrap) {
  WholeGameResult result;
  auto& out = result.transcript;
  auto& state = result.state;
  sim::SimPlatform::Options options;
  options.folder = folder;
  options.seed = seed;
  {
    testing::GameHarness h(options, wrap);
    Player player(h, out, input);
    GameState& st = h.game.st;
    h.boot();
    out.push_back("start: prompt " + h.prompt() + ", " + std::to_string(h.sim.messages().size()) +
                  " message boxes");
    player.newGame();
    player.readHelp();
    player.lookAtRecord();

    // Before cast n: the commands a player uses between casts.
    auto interlude = [&](int n) {
      switch (n) {
        case 3:
          player.changeLure(4);
          player.changePlace();
          player.search();
          break;
        case 7:
          player.search();
          break;
        case 12:
          player.changePlace();
          player.search();
          break;
        case 16:
          player.changeLure(6);
          player.lookAtRecord();
          break;
        case 17:
          player.search();
          break;
        default:
          break;
      }
    };

    int lastInterlude = 0;
    for (int tries = 1; st.CAST_NUM < kCastsPerGame; ++tries) {
      // The script counts every cast; a game whose casts stop counting is broken.
      if (tries > 2 * kCastsPerGame)
        throw std::runtime_error(std::to_string(tries - 1) + " casts tried, " +
                                 std::to_string(st.CAST_NUM) + " counted");
      const int n = st.CAST_NUM + 1;
      if (n > lastInterlude) {
        for (int k = lastInterlude + 1; k <= n; ++k) interlude(k);
        lastInterlude = n;
      }
      if (n >= kCastsPerGame && !player.gameOverArmed()) player.expectGameOver("golden");
      player.startCasting();
      const std::string what = player.play(kCasts[static_cast<std::size_t>(n - 1)]);
      if (st.CAST_NUM >= kCastsPerGame && !player.gameOverArmed()) player.expectGameOver("golden");
      out.push_back("cast " + std::to_string(n) + ": " + what + "; log \"" +
                    lastLine(player.overLog().empty() ? player.log() : player.overLog()) +
                    "\", prompt " + h.prompt() + ", " + player.caption("Form1.lblNUM"));
      player.acknowledge(2);
    }
    player.waitUntil([&] { return player.promptIs(flow::kPromptNewGame); }, 60000,
                     "the new-game prompt after the game over");
    result.log = player.overLog();
    out.push_back("game over: prompt " + h.prompt() + ", record \"" +
                  player.caption("Form4.lblLOGO") + "\" " + player.caption("Form4.lblGET"));
    result.rankingFile = readFile(folder + "/" + record::kRankingFileName);

    state.push_back("CAST_NUM=" + std::to_string(st.CAST_NUM));
    state.push_back("GET_NUM=" + std::to_string(st.GET_NUM));
    state.push_back("TOTAL_KG=" + std::to_string(st.TOTAL_KG));
    state.push_back("MAX_CM=" + std::to_string(st.MAX_CM));
    state.push_back("BIG_GET=" + std::to_string(st.BIG_GET));
    state.push_back("PLACE_NUM=" + std::to_string(st.PLACE_NUM));
    state.push_back("LURE_NUM=" + std::to_string(st.LURE_NUM));
    state.push_back("SINK_SPEED=" + std::to_string(st.SINK_SPEED));
    state.push_back("SERCH_NUM=" + std::to_string(st.SERCH_NUM));
    state.push_back("GAME_END=" + flag(st.GAME_END));
    state.push_back("INPUT_LOCK=" + flag(st.INPUT_LOCK));
    state.push_back("RANK_POS=" + std::to_string(st.RANK_POS));
    for (int i = 1; i <= 5; ++i) {
      const auto k = static_cast<std::size_t>(i);
      state.push_back("RANK_KG(" + std::to_string(i) + ")=" + std::to_string(st.RANK_KG[k]));
      state.push_back("RANK_NAME(" + std::to_string(i) + ")=" + st.RANK_NAME[k]);
    }
    for (const char* c : {"Form1.chkCOMENT", "Form1.lblNUM", "Form1.lblGET", "Form1.cmdSERCH",
                          "Form4.lblLOGO", "Form4.lblGET"})
      state.push_back(std::string(c) + "=" + player.caption(c));
    state.push_back("Form4.lblGET.toolTip=" + player.toolTip("Form4.lblGET"));
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      state.push_back("Form4.lblKG" + n + "=" + player.caption("Form4.lblKG" + n));
      state.push_back("Form4.lblNAME" + n + "=" + player.caption("Form4.lblNAME" + n));
    }
    for (const char* c : {"Form1.cmdING", "Form1.cmdRUAR", "Form1.cmdPLACE", "Form1.cmdSERCH",
                          "Form1.cmdHELP", "Form1.cmdEXIT"})
      state.push_back(std::string(c) + ".enabled=" + flag(player.control(c).enabled()));
    for (const char* t : {"tmrGET", "tmrRIZE", "tmrRETURN", "tmrDOWN", "tmrBASS", "tmrRUAR"})
      state.push_back(std::string(t) + ".running=" + flag(h.sim.timer(t)->running()));
    for (const char* w : {"Form2", "Form3", "Form4", "Form6"})
      state.push_back(std::string(w) + ".shownModally=" + std::to_string(h.sim.modalCount(w)));
    std::map<int, int> plays;
    int stops = 0;
    for (const auto& s : h.sim.sounds())
      s.op == sim::SimPlatform::SoundOp::Stop ? ++stops : ++plays[s.slot];
    for (const auto& [slot, n] : plays)
      state.push_back("sound(" + std::to_string(slot) + ").played=" + std::to_string(n));
    state.push_back("sound.stops=" + std::to_string(stops));
    state.push_back("messageBoxes=" + std::to_string(h.sim.messages().size()));

    player.exitThroughFarewell();
    state.push_back("exitStatus=" + std::to_string(h.sim.exitStatus().value_or(-1)));
    state.push_back("farewell.shownModally=" + std::to_string(h.sim.modalCount("Form5")));
    result.virtualMs = h.now();
    out.push_back("exit: " + std::to_string(result.virtualMs) + " ms of virtual time after the start");
  }
  {
    // The next start reads the registered ranking without a word.
    testing::GameHarness h(options);
    h.boot();
    state.push_back("secondStart.messageBoxes=" + std::to_string(h.sim.messages().size()));
    state.push_back("secondStart.prompt=" + h.prompt());
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      state.push_back("secondStart.Form4.lblKG" + n + "=" +
                      h.sim.control("Form4.lblKG" + n)->text());
      state.push_back("secondStart.Form4.lblNAME" + n + "=" +
                      h.sim.control("Form4.lblNAME" + n)->text());
    }
  }
  return result;
}

}  // namespace tomiro::scenario
