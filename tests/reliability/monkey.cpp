// The monkey: a driver that looks at the game after every event and scripts
// the next input, half at random and half as a player would, and the checks
// of the game's invariants that it runs each time.
#include "monkey.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "bare_platform.h"
#include "zones/zones.h"
#include "flow/prompt.h"
#include "platform/raster/files.h"
#include "platform/raster/shared.h"
#include "record/ranking_file.h"
#include "record/record_window.h"
#include "record/text_forms.h"
#include "core/game.h"
#include "shell/startup.h"
#include "support/harness.h"
#include "core/bass_classes.h"

namespace tomiro::reliability {

using platform::MouseButton;
using sim::SimPlatform;
namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ script

const char* buttonLetter(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return "L";
    case MouseButton::Right: return "R";
    case MouseButton::Middle: return "M";
  }
  return "L";
}

std::optional<MouseButton> buttonOf(const std::string& s) {
  if (s == "L") return MouseButton::Left;
  if (s == "R") return MouseButton::Right;
  if (s == "M") return MouseButton::Middle;
  return std::nullopt;
}

std::string hexOf(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out.empty() ? "-" : out;
}

std::optional<std::string> unhex(const std::string& s) {
  if (s == "-") return std::string();
  if (s.size() % 2) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    const auto v = std::stoi(s.substr(i, 2), nullptr, 16);
    out += static_cast<char>(v);
  }
  return out;
}

}  // namespace

// Writes the event as one space-separated script line: the time, a kind word, then the target and
// button letter, the key code, or the hex text. parse reads the same layout back, so a saved
// script replays the events it records.
std::string MonkeyEvent::line() const {
  std::string s = std::to_string(time) + " ";
  switch (kind) {
    case Kind::Down: return s + "down " + target + " " + buttonLetter(button);
    case Kind::Up: return s + "up " + target + " " + buttonLetter(button);
    case Kind::Click: return s + "click " + target + " " + buttonLetter(button);
    case Kind::Key: return s + "key " + std::to_string(key);
    case Kind::KeyDown: return s + "keydown " + std::to_string(key);
    case Kind::KeyUp: return s + "keyup " + std::to_string(key);
    case Kind::KeyRepeat: return s + "keyrepeat " + std::to_string(key);
    case Kind::Type: return s + "type " + hexOf(text);
    case Kind::Paste: return s + "paste " + hexOf(text);
    case Kind::Close: return s + "close " + target;
  }
  return s;
}

// Reads a line written by line(): the time and the kind word first, then the fields that kind
// takes. Any missing field, unknown kind or button letter, bad hex or extra trailing token gives
// nullopt, and replayMonkey turns that into a bad script line.
std::optional<MonkeyEvent> MonkeyEvent::parse(const std::string& line) {
  std::istringstream in(line);
  MonkeyEvent e;
  std::string kind;
  if (!(in >> e.time >> kind)) return std::nullopt;
  // unhex converts with std::stoi, which throws on a pair that is not hex; the catch turns that
  // into a rejected line.
  try {
    if (kind == "down" || kind == "up" || kind == "click") {
      std::string b;
      if (!(in >> e.target >> b)) return std::nullopt;
      const auto button = buttonOf(b);
      if (!button) return std::nullopt;
      e.button = *button;
      e.kind = kind == "down" ? Kind::Down : kind == "up" ? Kind::Up : Kind::Click;
    } else if (kind == "key" || kind == "keydown" || kind == "keyup" || kind == "keyrepeat") {
      if (!(in >> e.key)) return std::nullopt;
      e.kind = kind == "key"       ? Kind::Key
               : kind == "keydown" ? Kind::KeyDown
               : kind == "keyup"   ? Kind::KeyUp
                                   : Kind::KeyRepeat;
    } else if (kind == "type" || kind == "paste") {
      std::string hex;
      if (!(in >> hex)) return std::nullopt;
      const auto text = unhex(hex);
      if (!text) return std::nullopt;
      e.text = *text;
      e.kind = kind == "type" ? Kind::Type : Kind::Paste;
    } else if (kind == "close") {
      if (!(in >> e.target)) return std::nullopt;
      e.kind = Kind::Close;
    } else {
      return std::nullopt;
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // A token left over after the fields means the line is not one that line() wrote.
  std::string rest;
  if (in >> rest) return std::nullopt;
  return e;
}

// Counts come from observe and runMonkey; seconds is wall-clock time and virtualMs is simulated
// time, so the text shows both.
std::string MonkeyReport::summary() const {
  std::ostringstream s;
  s << games << " games (" << gamesCompleted << " played through to \"新規ゲーム？\", " << exits
    << " program exits) in " << sessions << " starts; " << events << " inputs ("
    << droppedInputs << " reached no control); " << catches << " bass landed, " << registrations
    << " names registered, " << lostLures << " lures lost, " << searches << " searches, "
    << helpPages << " help pages; " << virtualMs / 1000 << " s of game time in " << seconds
    << " s";
  // Skipped when no wall-clock time is recorded, which keeps the rate from dividing by zero; the
  // rate is truncated to whole games.
  if (seconds > 0) s << " (" << static_cast<long>(games / seconds) << " games/s)";
  return s.str();
}

namespace {

// ------------------------------------------------------------------ random

class Rng {
 public:
  // A seeded 64-bit Mersenne Twister, so the same seed gives the same choices and a failing run
  // can be repeated from its seed.
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t bits() { return engine_(); }
  // Reduces by modulo; for n of 0 or 1 it returns 0 without drawing, so those calls leave the
  // stream untouched.
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(bits() % static_cast<std::uint64_t>(n)); }
  // Keeps the top 53 bits of a draw and scales them so the result lies in [0, 1).
  double unit() { return static_cast<double>(bits() >> 11) * (1.0 / 9007199254740992.0); }
  // True with probability p: chance(0.3) holds for about three draws in ten.
  bool chance(double p) { return unit() < p; }
  // Inclusive at both ends: between(0, 500) can return any of 501 values.
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(bits() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
  }

 private:
  std::mt19937_64 engine_;
};

// ------------------------------------------------------------------ rig

// The simulation as the game sees it, counting how deep the game is inside
// its own pumps: checks of the settled state belong where no procedure of
// the game is half done, which is where no pump of the game is running.
class CountingPlatform : public platform::Platform {
 public:
  // Every call is forwarded to the simulation unchanged; only pumpEvents also keeps count.
  explicit CountingPlatform(SimPlatform& sim) : sim_(sim) {}
  // How many pumpEvents calls are in progress right now; Rig::settled reads zero as no pump of the
  // game running.
  int depth = 0;

  std::unique_ptr<platform::Window> createWindow(const platform::WindowDesign& design,
                                                 platform::Window* owner) override {
    return sim_.createWindow(design, owner);
  }
  std::unique_ptr<platform::Timer> createTimer(const std::string& name, int ms) override {
    return sim_.createTimer(name, ms);
  }
  std::unique_ptr<platform::Surface> createSurface(platform::Size size) override {
    return sim_.createSurface(size);
  }
  platform::PictureRef picture(const std::string& name) override { return sim_.picture(name); }
  std::optional<platform::Bytes> resource(const std::string& type, int id) override {
    return sim_.resource(type, id);
  }
  void pumpEvents() override {
    // The guard raises depth on entry and lowers it in its destructor, so depth stays balanced
    // even if the simulation's pump throws, as it does when it stalls.
    struct Level {
      int& d;
      ~Level() { --d; }
    } level{++depth};
    sim_.pumpEvents();
  }
  void sleep(int ms) override { sim_.sleep(ms); }
  void messageBox(const std::string& text, const std::string& title, platform::Icon icon) override {
    sim_.messageBox(text, title, icon);
  }
  platform::Audio& audio() override { return sim_.audio(); }
  platform::FileSystem& files() override { return sim_.files(); }
  void answer(platform::Question& question) override { sim_.answer(question); }
  std::string fromCodePage932(const platform::Bytes& b) override { return sim_.fromCodePage932(b); }
  platform::Bytes toCodePage932(const std::string& s) override { return sim_.toCodePage932(s); }
  double random() override { return sim_.random(); }
  void reseedFromClock() override { sim_.reseedFromClock(); }
  void quit(int status) override { sim_.quit(status); }
  bool closing() const override { return sim_.closing(); }
  void keepSetting(const std::string& key, const std::string& value) override {
    sim_.keepSetting(key, value);
  }
  void holdTimers(bool held) override { sim_.holdTimers(held); }

 private:
  SimPlatform& sim_;
};

// A game on the simulation in a given folder.
struct Rig {
  // Members are built in declaration order: sim first, then counted wrapping it, then game on
  // counted. The game therefore reaches the simulation only through the counting wrapper, and that
  // is what makes depth see its pumps.
  explicit Rig(SimPlatform::Options options) : sim(std::move(options)), counted(sim), game(counted) {}
  SimPlatform sim;
  CountingPlatform counted;
  Game game;
  void boot() {
    // Runs the program's start, shell::Main, on the simulation; Session::boot checks the prompt
    // and messages that follow.
    sim.start([this] { shell::Main(game); });
  }
  std::int64_t now() const { return sim.now(); }
  GameState& st() { return game.st; }
  std::string prompt() const { return game.prompt(); }
  // No procedure of the game is half done: none of its pumps runs, and no
  // modal window has closed without its loop having returned yet.
  bool settled() const {
    // A pump still running means some procedure of the game is waiting inside it.
    if (counted.depth != 0) return false;
    for (const char* name : {"Form2", "Form3", "Form4", "Form5", "Form6"}) {
      const auto* w = sim.window(name);
      // A dialog that is hidden but still in its modal loop has been closed, but the code that
      // showed it has not yet resumed.
      if (w && w->inModalLoop() && !w->visible()) return false;
    }
    return true;
  }
};

// ------------------------------------------------------------------ files

struct FileCopy {
  // As much of a file as restore needs to put it back: its bytes, modification time in whole
  // seconds and permission bits. present stays false for a file that did not exist.
  std::string bytes;
  std::int64_t mtime = 0;
  unsigned mode = 0;
  bool present = false;
};

// A failed stat returns the empty copy, so a missing file and an unreadable one both come back as
// absent.
FileCopy snapshot(const std::string& path) {
  FileCopy c;
  struct stat s{};
  if (::stat(path.c_str(), &s) != 0) return c;
  c.present = true;
  c.mtime = s.st_mtim.tv_sec;
  // Only the permission bits are kept; the file-type bits of st_mode are dropped.
  c.mode = s.st_mode & 07777;
  std::ifstream in(path, std::ios::binary);
  c.bytes.assign(std::istreambuf_iterator<char>(in), {});
  return c;
}

// The file is made writable and removed before anything else, so even a read-only file can be
// replaced. An absent copy stops after the removal, and runMonkey uses that to delete the ranking
// file.
void restore(const FileCopy& c, const std::string& path) {
  ::chmod(path.c_str(), 0644);
  ::unlink(path.c_str());
  if (!c.present) return;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << c.bytes;
  }
  // Access and modification times are both set to the saved seconds. This comes after the write
  // because writing would move the time, and the mode comes last because a read-only mode would
  // have blocked the write.
  struct timeval tv[2] = {{static_cast<time_t>(c.mtime), 0}, {static_cast<time_t>(c.mtime), 0}};
  ::utimes(path.c_str(), tv);
  ::chmod(path.c_str(), c.mode);
}

// The ranking file's full path inside a folder.
std::string dataPath(const std::string& folder) { return folder + "/" + record::kRankingFileName; }

// ------------------------------------------------------------------ checks

struct Broken {
  // Thrown to stop a session with a description of what broke; runMonkey and replayMonkey catch it
  // and report the text.
  std::string what;
};

// Every caption the prompt may show; brokenInvariants requires the current caption to be one of
// them.
const std::set<std::string> kCaptions = {
    flow::kPromptNewGame,  flow::kPromptCasting,     flow::kPromptSearch,
    flow::kPromptLost,     flow::kPromptLostLure,    flow::kPromptEarlyPress,
    flow::kPromptEarlyRelease, flow::kPromptLatePress,
};

// Splits only on CRLF. A trailing CRLF adds no empty last line, a lone LF stays inside its line,
// and empty text gives no lines. For example "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "バス" counts as 2 although
// it is 6 bytes long.
int codePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// What a start would make of the ranking file, by the loader's own rules.
std::string fileProblem(SimPlatform& sim, const std::string& folder,
                        std::optional<record::Ranking>& parsed) {
  // Returns the first rule the file breaks, or an empty string; parsed is left empty when the file
  // is missing or its mode fails, so callers must check it.
  const std::string path = dataPath(folder);
  const FileCopy c = snapshot(path);
  if (!c.present) return "the ranking file is missing";
  // Any write or execute bit fails the check, so only read bits may be set: 0444 passes, while
  // 0644 fails because 0644 & 0333 is 0200.
  if ((c.mode & 0333) != 0) return "the ranking file is not read-only alone (mode " +
                                   std::to_string(c.mode) + ")";
  std::string stamp;
  const platform::Bytes data(c.bytes.begin(), c.bytes.end());
  // Parsed with the simulation's own code-page conversions, as the running game would read it; the
  // stamp found in the file comes back through stamp.
  parsed = record::parseFile(
      data, [&sim](const platform::Bytes& b) { return sim.fromCodePage932(b); },
      [&sim](const std::string& s) { return sim.toCodePage932(s); }, stamp);
  if (!parsed) return "the ranking file does not parse: " + hexOf(c.bytes);
  // The stamp written inside the file must equal the file's modification time as the real file
  // system formats it, so a file whose time changed without its stamp fails.
  if (stamp != raster::RealFileSystem(false).formatTime(c.mtime))
    return "the ranking file's stamp \"" + stamp + "\" is not its time";
  // Places are numbered 1 to 5, and a place may not weigh more than the one above it; ties are
  // allowed.
  for (int i = 2; i <= 5; ++i)
    if (parsed->kg[i] > parsed->kg[i - 1]) return "the ranking file is not sorted";
  return {};
}

}  // namespace

// Every invariant of a running game; empty when all hold.
std::vector<std::string> brokenInvariants(Game& g, SimPlatform& sim, const std::string& folder,
                                          bool gameStarted, bool settled) {
  // Collects a line for each broken rule and never stops at the first. gameStarted and settled
  // switch on the checks that only hold after the first game or when nothing is half done.
  std::vector<std::string> out;
  auto expect = [&out](bool ok, const std::string& what) {
    if (!ok) out.push_back(what);
  };
  const GameState& s = g.st;
  auto num = [](int v) { return std::to_string(v); };

  // Wherever the game may be: the ranges of the counters.
  expect(s.CAST_NUM >= 0 && s.CAST_NUM <= kCastsPerGame, "CAST_NUM = " + num(s.CAST_NUM));
  expect(s.SERCH_NUM >= 0, "SERCH_NUM = " + num(s.SERCH_NUM));
  // Worked out once because SINK_SPEED can only be matched to the lure when LURE_NUM indexes
  // kSinkSpeeds.
  const bool lureKnown = s.LURE_NUM >= 0 && s.LURE_NUM < int(kSinkSpeeds.size());
  expect(lureKnown, "LURE_NUM = " + num(s.LURE_NUM));
  // The sink speed must be one of the table's values even when the lure number is out of range.
  expect(std::ranges::find(kSinkSpeeds, s.SINK_SPEED) != kSinkSpeeds.end(),
         "SINK_SPEED = " + num(s.SINK_SPEED));
  expect(!lureKnown || s.SINK_SPEED == kSinkSpeeds[std::size_t(s.LURE_NUM)],
         "SINK_SPEED " + num(s.SINK_SPEED) + " does not follow lure " + num(s.LURE_NUM));
  expect(s.PLACE_NUM >= 0 && s.PLACE_NUM < kPlaces, "PLACE_NUM = " + num(s.PLACE_NUM));
  expect(s.BIG_GET >= 0 && s.BIG_GET <= kBigGetTop, "BIG_GET = " + num(s.BIG_GET));
  expect(s.GET_NUM >= 0 && s.GET_NUM <= kCastsPerGame, "GET_NUM = " + num(s.GET_NUM));
  expect(s.RANK_POS >= 0 && s.RANK_POS <= 5, "RANK_POS = " + num(s.RANK_POS));

  // The log: a line a cast, a blank line and the summary; every landed bass
  // counted in the total and the largest.
  if (auto* msg = sim.control("Form4.lblMSG")) {
    // Runs only when the record window's log control exists in the simulation.
    const auto lines = splitLines(msg->text());
    // At most a line for every cast plus the blank line and the summary.
    expect(lines.size() <= std::size_t(kCastsPerGame + 2),
           num(static_cast<int>(lines.size())) + " log lines");
    int total = 0, largest = 0, landed = 0;
    for (const auto& line : lines) {
      // Lines without "GET !" are casts that landed nothing, or the summary, and are skipped.
      const auto at = line.find("GET !");
      if (at == std::string::npos) continue;
      // std::atoi skips leading spaces and stops at the first non-digit, so a line holding "GET !
      // 52 cm" reads as 52.
      const int cm = std::atoi(line.c_str() + at + 5);
      // Each landed size must lie between 30 and 79 cm inclusive.
      expect(cm >= 30 && cm <= 79, "a landed size of " + num(cm) + " cm: " + line);
      total += cm;
      largest = std::max(largest, cm);
      ++landed;
    }
    // A new game zeroes the figures a pump before it empties the log, and
    // the count follows the catch window's OK after a pump: where a
    // procedure is half done the log may run ahead by one step.
    if (settled) {
      // These three only hold when settled, because the log and the figures update a pump apart,
      // as the comment above explains.
      expect(s.TOTAL_KG == total,
             "TOTAL_KG " + num(s.TOTAL_KG) + " but the landed sizes add up to " + num(total));
      expect(s.MAX_CM == largest, "MAX_CM " + num(s.MAX_CM) + " but the largest landed is " +
                                      num(largest));
      expect(landed == s.GET_NUM, num(landed) + " bass in the log but GET_NUM " + num(s.GET_NUM));
    }
  }

  // The ranking in memory.
  for (int i = 2; i <= 5; ++i)
    expect(s.RANK_KG[i] <= s.RANK_KG[i - 1], "RANK_KG not sorted at place " + num(i));
  // A registered name may have at most five code points and no double quote, CR or LF.
  for (int i = 1; i <= 5; ++i) {
    const std::string& n = s.RANK_NAME[i];
    expect(codePoints(n) <= 5 && n.find_first_of("\"\r\n") == std::string::npos,
           "RANK_NAME(" + num(i) + ") = \"" + n + "\"");
  }
  // The caption is checked whether or not the prompt is shown.
  const auto* prompt = g.f1.chkCOMENT;
  expect(kCaptions.count(prompt->text()) == 1, "prompt caption \"" + prompt->text() + "\"");

  // The ranking file: always what a start would load without a word.
  std::optional<record::Ranking> parsed;
  // The file is checked even while a procedure is half done, since it must load cleanly at every
  // step.
  const std::string problem = fileProblem(sim, folder, parsed);
  expect(problem.empty(), problem);

  // All the checks below hold only where no procedure is half done.
  if (!settled) return out;

  // Where no procedure is half done. The bar reads "0 投" and "バス探査  0"
  // until the first game.
  if (gameStarted) {
    // The bar shows the casts left: with a kCastsPerGame of 10 and CAST_NUM of 3 it must read "7
    // 投".
    expect(g.f1.lblNUM->text() == num(kCastsPerGame - s.CAST_NUM) + " 投",
           "lblNUM \"" + g.f1.lblNUM->text() + "\" with CAST_NUM " + num(s.CAST_NUM));
    expect(g.f1.cmdSERCH->text() == record::searchCaption(s.SERCH_NUM),
           "cmdSERCH \"" + g.f1.cmdSERCH->text() + "\" with SERCH_NUM " + num(s.SERCH_NUM));
  }
  // While the prompt waits, no play timer runs and the playfield is locked;
  // the commands only with "キャスティング".
  if (prompt->visible()) {
    // Every play timer must be stopped while the prompt waits for a click.
    const std::pair<const char*, const platform::Timer*> timers[] = {
        {"tmrGET", g.f1.tmrGET.get()},       {"tmrRIZE", g.f1.tmrRIZE.get()},
        {"tmrRETURN", g.f1.tmrRETURN.get()}, {"tmrDOWN", g.f1.tmrDOWN.get()},
        {"tmrBASS", g.f1.tmrBASS.get()},     {"tmrRUAR", g.f1.tmrRUAR.get()}};
    for (const auto& [name, timer] : timers)
      expect(!timer->running(),
             std::string(name) + " runs while the prompt \"" + prompt->text() + "\" waits");
    expect(s.INPUT_LOCK, "the playfield is open while the prompt \"" + prompt->text() + "\" waits");
  }
  // Any one of the four commands being enabled is enough to require the casting prompt to be
  // shown.
  bool commands = false;
  for (auto* c : {g.f1.cmdING, g.f1.cmdRUAR, g.f1.cmdPLACE, g.f1.cmdHELP})
    commands = commands || c->enabled();
  if (commands)
    expect(prompt->visible() && prompt->text() == flow::kPromptCasting,
           "commands enabled with the prompt \"" + prompt->text() +
               (prompt->visible() ? "\" shown" : "\" hidden"));
  // Once nothing is pending the file holds the ranking in memory.
  if (parsed && g.form4 && !g.form4->nameAwaited() && !g.form4->window().visible()) {
    // Place by place, the file and the ranking in memory must hold the same weight and name once
    // no name is awaited and the record window is hidden.
    for (int i = 1; i <= 5; ++i)
      expect(parsed->kg[i] == s.RANK_KG[i] && parsed->name[i] == s.RANK_NAME[i],
             "place " + num(i) + " is " + num(s.RANK_KG[i]) + " \"" + s.RANK_NAME[i] +
                 "\" in memory but " + num(parsed->kg[i]) + " \"" + parsed->name[i] +
                 "\" in the file");
  }
  // An empty list means every invariant held.
  return out;
}

namespace {

// LOAD_SCORE itself, on a copy of the ranking file in a folder of its own.
std::string loadCopy(const std::string& folder, const GameState& expected) {
  // The file is copied with its time and mode into a fresh temporary folder and loaded with the
  // real file system and a bare platform. A message box, or a place that differs from expected, is
  // reported; an empty string means the load matched.
  testing::TempDir dir;
  restore(snapshot(dataPath(folder)), dataPath(dir.path()));
  raster::RealFileSystem files(false);
  BarePlatform bare(files, dir.path() + "/");
  Game g(bare);
  // LOAD_SCORE is pointed at the temporary folder, with the trailing slash the game's paths
  // expect.
  g.st.APP_PATH = dir.path() + "/";
  record::LOAD_SCORE(g);
  // Only the first message is reported.
  if (!bare.messages.empty()) return "LOAD_SCORE on a copy says \"" + bare.messages[0].text + "\"";
  for (int i = 1; i <= 5; ++i)
    if (g.st.RANK_KG[i] != expected.RANK_KG[i] || g.st.RANK_NAME[i] != expected.RANK_NAME[i])
      return "LOAD_SCORE on a copy finds place " + std::to_string(i) + " " +
             std::to_string(g.st.RANK_KG[i]) + " \"" + g.st.RANK_NAME[i] + "\"";
  return {};
}

// ------------------------------------------------------------------ controls

const std::vector<std::string> kForm1 = {
    "picP", "picP", "picP", "picP", "picP", "picP", "chkCOMENT", "chkCOMENT", "cmdING",
    "cmdRUAR", "cmdPLACE", "cmdSERCH", "cmdHELP", "lblCAST", "lblNUM", "lblGET", "LabelGET",
    "picBAR", "Command1"};
// Form1's list repeats picP six times in nineteen, so random inputs hit the playfield most often.
const std::vector<std::string> kForm2 = {"chkRUAR(0)", "chkRUAR(1)", "chkRUAR(2)", "chkRUAR(3)",
                                         "chkRUAR(4)", "chkRUAR(5)", "chkRUAR(6)", "chkRUAR(7)",
                                         "cmdCLOSE",   "Frame1",     "Label2"};
const std::vector<std::string> kForm3 = {"cmdOK", "cmdOK", "picPHOTO"};
const std::vector<std::string> kForm4 = {"cmdCLOSE", "cmdREGIST", "txtNAME", "txtNAME", "lblMSG",
                                         "lblGET",   "lblLOGO",   "lblNAME1", "Frame1", "Image1"};
const std::vector<std::string> kForm5 = {"Command1", "Label1", "Image1"};
const std::vector<std::string> kForm6 = {"cmdRURU", "cmdCAST", "cmdRUAR", "cmdHIT",
                                         "cmdOTHER", "cmdHIDE", "txtHELP"};
// The windows randomMove may aim at when it ignores the active one.
const std::vector<std::string> kWindows = {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6"};

// A name not listed falls back to Form1's controls.
const std::vector<std::string>& controlsOf(const std::string& window) {
  if (window == "Form2") return kForm2;
  if (window == "Form3") return kForm3;
  if (window == "Form4") return kForm4;
  if (window == "Form5") return kForm5;
  if (window == "Form6") return kForm6;
  return kForm1;
}

// Includes a double quote, a backspace and a tab, half-width and full-width Japanese, and an
// accented letter, to exercise the name box's filtering and the file's quoting.
const std::vector<std::string> kTyping = {"a", "b", "z", "A", "Q", "1", " ", ",", "\"", "バ", "ｱ",
                                          "-", ".", "é", "\b", "\t"};

// ------------------------------------------------------------------ session

enum class Phase { Random, Finish, Leave };

// One start of the program: the monkey drives it through `gamesWanted`
// games, or until it makes the program end, then leaves it.
class Session {
 public:
  // A step of the driver: when it runs, and the events scripted with it
  // (by the step before, in the same instant).
  struct Step {
    // The simulated time at which the step runs.
    std::int64_t due = 0;
    // The events were delivered when the step was scheduled, so at replay they must be delivered
    // before the step runs.
    std::vector<MonkeyEvent> events;
  };

  // The monkey's random stream is mixed from the session seed, so its choices differ from the
  // simulation's stream while both still follow from one seed.
  Session(const std::string& folder, std::uint64_t seed, MonkeyReport& report,
          const MonkeyOptions& options, long gamesWanted)
      : folder_(folder),
        seed_(seed),
        report_(report),
        options_(options),
        gamesWanted_(gamesWanted),
        rng_(raster::mixSeed(seed, 0x6d6f6e6b6579ULL)),
        h_(simOptions(folder, seed)) {}

  // The session's folder and seed, completed with the suite's common simulation options.
  static SimPlatform::Options simOptions(const std::string& folder, std::uint64_t seed) {
    SimPlatform::Options o;
    o.folder = folder;
    o.seed = seed;
    return testing::suiteOptions(std::move(o));
  }

  // Drives the program from its start to its end; throws Broken.
  void drive() {
    // Read before boot, so boot can check that the start loads the ranking the last run left.
    const record::Ranking before = rankingOnDisk();
    boot(before);
    // The first step is due within half a second of the start; each step schedules the next.
    schedule(h_.now() + rng_.between(0, 500), {});
    // Runs the simulation a minute at a time. If a minute passes without a step, lastStep_ is
    // unchanged and the chain of steps is broken.
    while (!h_.sim.closing()) {
      const std::int64_t lastStep = lastStep_;
      runFor(60000);
      if (!h_.sim.closing() && lastStep_ == lastStep)
        throw Broken{"no event was served for a minute of game time"};
    }
    // The loop ends only once the program is closing, so the exit must carry a zero status.
    if (h_.sim.exitStatus() != 0) throw Broken{"the program ended with a failure status"};
    ++report_.exits;
  }

  // Runs the steps of a saved script, checking after each, up to the last.
  void replay(const std::vector<Step>& steps) {
    // Boots just as drive does, so a replay starts from the same state.
    const record::Ranking before = rankingOnDisk();
    boot(before);
    replaySteps_ = &steps;
    // With no steps only the start is checked.
    if (steps.empty()) return;
    // Step 0's events go in before step 0 is scheduled, the same order schedule used when they
    // were recorded.
    for (const auto& e : steps[0].events) deliver(e);
    h_.sim.at(steps[0].due, [this] { replayStep(0); });
    // Stops at the script's last step, or earlier if the program closes.
    while (!h_.sim.closing() && !replayDone_) {
      const std::int64_t lastStep = lastStep_;
      runFor(60000);
      if (!h_.sim.closing() && !replayDone_ && lastStep_ == lastStep)
        throw Broken{"no event was served for a minute of game time"};
    }
  }

  const std::vector<Step>& steps() const { return steps_; }
  // Where a replay stopped: its last step, or wherever it failed.
  std::string replayState() const { return finalState_.empty() ? state() : finalState_; }
  // A one-line picture of the game (time, prompt, active window, key counters, lure position and
  // running timers) for failure reports and traces.
  std::string state() const {
    const Game& g = h_.game;
    const auto* active = h_.sim.activeWindow();
    std::ostringstream s;
    s << "t=" << h_.now() << " prompt \"" << g.prompt() << "\" "
      << (g.f1.chkCOMENT->visible() ? "shown" : "hidden")
      << ", active window " << (active ? active->name() : std::string("(message box)"))
      << ", CAST_NUM " << g.st.CAST_NUM << ", GET_NUM " << g.st.GET_NUM << ", TOTAL_KG "
      << g.st.TOTAL_KG << ", INPUT_LOCK " << g.st.INPUT_LOCK << ", CAST_SWING "
      << g.st.CAST_SWING << ", LURE_IN_WATER " << g.st.LURE_IN_WATER << ", BASS_HOOKED "
      << g.st.BASS_HOOKED << ", lure at (" << g.st.LURE_X << ", " << g.st.LURE_Y
      << "), timers running:";
    const std::pair<const char*, const platform::Timer*> timers[] = {
        {"GET", g.f1.tmrGET.get()},       {"RIZE", g.f1.tmrRIZE.get()},
        {"RETURN", g.f1.tmrRETURN.get()}, {"DOWN", g.f1.tmrDOWN.get()},
        {"BASS", g.f1.tmrBASS.get()},     {"RUAR", g.f1.tmrRUAR.get()}};
    // Timers are null-checked here, so state() can still describe a game whose timers are not
    // made.
    for (const auto& [name, timer] : timers)
      if (timer && timer->running()) s << " " << name;
    return s.str();
  }

 private:
  // Runs the simulation for ms of simulated time; a stall becomes a Broken with the simulation's
  // text.
  void runFor(std::int64_t ms) {
    try {
      h_.sim.runUntil(h_.now() + ms);
    } catch (const sim::Stalled& e) {
      throw Broken{"the simulation stalled: " + e.what};
    }
  }

  // The problem text is thrown away; a missing or unparsable file counts as a fresh ranking.
  record::Ranking rankingOnDisk() {
    std::optional<record::Ranking> parsed;
    fileProblem(h_.sim, folder_, parsed);
    return parsed ? *parsed : record::freshRanking();
  }

  void boot(const record::Ranking& before) {
    ++report_.sessions;
    // Taken before the start, because a start without a file makes a fresh ranking and then there
    // is nothing to compare.
    const bool hadFile = snapshot(dataPath(folder_)).present;
    try {
      h_.boot();
    } catch (const sim::Stalled& e) {
      throw Broken{"the start stalled: " + e.what};
    }
    // The loop throws on the first message, so any message box during the start ends the session.
    for (const auto& m : h_.sim.messages())
      throw Broken{"the start showed \"" + m.text + "\""};
    if (h_.prompt() != flow::kPromptNewGame)
      throw Broken{"the start ended with the prompt \"" + h_.prompt() + "\""};
    if (hadFile)
      for (int i = 1; i <= 5; ++i)
        if (h_.st().RANK_KG[i] != before.kg[i] || h_.st().RANK_NAME[i] != before.name[i])
          throw Broken{"the start did not find the ranking the last run left"};
    // Later checks report only message boxes that appear after the start.
    messagesSeen_ = h_.sim.messages().size();
  }

  void check() {
    auto broken = brokenInvariants(h_.game, h_.sim, folder_, gameStarted_, h_.settled());
    // Only the first new message box is reported.
    if (h_.sim.messages().size() > messagesSeen_)
      broken.push_back("a message box: \"" + h_.sim.messages()[messagesSeen_].text + "\"");
    if (!broken.empty()) {
      std::string all;
      // All broken rules go into one Broken, joined with "; ".
      for (const auto& b : broken) all += (all.empty() ? "" : "; ") + b;
      throw Broken{all};
    }
  }

  // Scripts the events of a step and the step that follows them.
  void schedule(std::int64_t due, std::vector<MonkeyEvent> events) {
    for (auto& e : events) {
      // An event can never be delivered earlier than now. The clamped time is what gets recorded,
      // so the script replays exactly what was delivered.
      e.time = std::max(e.time, h_.now());
      // Delivered at once; the simulation holds each event until its time.
      deliver(e);
      ++report_.events;
    }
    steps_.push_back({due, std::move(events)});
    // One callback per step, so every step chains the next until the program closes.
    h_.sim.at(due, [this] { step(); });
  }

  // Hands an event to the simulation call for its kind, at the event's own time.
  void deliver(const MonkeyEvent& e) {
    auto& sim = h_.sim;
    switch (e.kind) {
      case MonkeyEvent::Kind::Down: sim.mouseDown(e.time, e.target, e.button); break;
      case MonkeyEvent::Kind::Up: sim.mouseUp(e.time, e.target, e.button); break;
      case MonkeyEvent::Kind::Click: sim.click(e.time, e.target, e.button); break;
      case MonkeyEvent::Kind::Key: sim.key(e.time, e.key); break;
      case MonkeyEvent::Kind::KeyDown: sim.keyDown(e.time, e.key); break;
      case MonkeyEvent::Kind::KeyUp: sim.keyUp(e.time, e.key); break;
      case MonkeyEvent::Kind::KeyRepeat: sim.keyRepeat(e.time, e.key); break;
      case MonkeyEvent::Kind::Type: sim.type(e.time, e.text); break;
      case MonkeyEvent::Kind::Paste: sim.paste(e.time, e.text); break;
      case MonkeyEvent::Kind::Close: sim.closeWindow(e.time, e.target); break;
    }
  }

  // TOMIRO_MONKEY_TRACE=1: the state at every step; 2: the record's log too.
  void trace() {
    // The environment variable is read once per process; unset means no tracing.
    static const int level = [] {
      const char* v = std::getenv("TOMIRO_MONKEY_TRACE");
      return v ? std::atoi(v) : 0;
    }();
    if (level <= 0) return;
    std::fprintf(stderr, "step %s\n", state().c_str());
    if (level >= 2)
      if (auto* log = h_.sim.control("Form4.lblMSG"))
        for (const auto& line : splitLines(log->text())) std::fprintf(stderr, "  | %s\n", line.c_str());
  }

  // Step k checks, then scripts what the monkey scripted there: the events
  // of step k + 1 and step k + 1 itself, in the same order as it did.
  void replayStep(std::size_t k) {
    // The same order as step(): trace, time, checks, counting, and then the next step is scheduled
    // instead of chosen.
    trace();
    lastStep_ = h_.now();
    check();
    observe();
    const auto& steps = *replaySteps_;
    // The last step records the final state and schedules nothing, which lets replay's loop end.
    if (k + 1 == steps.size()) {
      replayDone_ = true;
      finalState_ = state();
      return;
    }
    // Delivers step k + 1's events now, as schedule did at recording, then schedules that step at
    // its due time.
    for (const auto& e : steps[k + 1].events) deliver(e);
    h_.sim.at(steps[k + 1].due, [this, k] { replayStep(k + 1); });
  }

  // ---------------------------------------------------------------- driver

  void step() {
    // Checks run before any new input, so a failure reflects the state the last events left.
    trace();
    lastStep_ = h_.now();
    check();
    observe();
    // Once the program is closing no further step is scheduled, and drive's loop sees the close.
    if (h_.sim.closing()) return;
    // In the finishing phase the game has finishLimitMs of simulated time to get back to the
    // new-game prompt.
    if (phase_ == Phase::Finish && h_.now() - finishSince_ > options_.finishLimitMs)
      throw Broken{"the game did not come back to \"新規ゲーム？\" within " +
                   std::to_string(options_.finishLimitMs / 1000) + " s of game time: " +
                   state()};
    // A deliberate failure once enough inputs have gone in, for testing the failure path.
    if (options_.plantFailureAt > 0 && report_.events >= options_.plantFailureAt)
      throw Broken{"planted failure"};
    choose();
  }

  // Counts what happened since the last step and moves between phases.
  void observe() {
    // Compares the state with what the previous step saw, so each event is counted once.
    Game& g = h_.game;
    const std::string prompt = g.prompt();
    const bool promptShown = g.f1.chkCOMENT->visible();
    const bool noGame = prompt == flow::kPromptNewGame;

    // Only a click on "新規ゲーム？" changes that caption.
    if (sawNoGame_ && !noGame) {
      // A new game is seen when the caption leaves "新規ゲーム？" between two steps. It gets a random
      // budget, 0 to 60 steps three times in ten and otherwise 60 to 900, and a smartness in [0.2,
      // 0.95).
      inGame_ = true;
      gameStarted_ = true;
      ++report_.games;
      ++gamesStarted_;
      phase_ = Phase::Random;
      randomLeft_ = static_cast<int>(rng_.chance(0.3) ? rng_.between(0, 60) : rng_.between(60, 900));
      smartness_ = 0.2 + 0.75 * rng_.unit();
      landed_ = 0;
    }
    sawNoGame_ = noGame;
    // Catches are counted from the rise in GET_NUM since the last step.
    if (inGame_ && g.st.GET_NUM > landed_) {
      report_.catches += g.st.GET_NUM - landed_;
      landed_ = g.st.GET_NUM;
    }
    const bool lureLost = promptShown && prompt == flow::kPromptLostLure;
    // Counted only when the lost-lure prompt first appears, not at every step it stays.
    if (lureLost && !lureLost_) ++report_.lostLures;
    lureLost_ = lureLost;
    const bool awaited = g.form4 && g.form4->nameAwaited();
    // A registration is a name prompt that stopped being awaited without the program closing.
    if (nameAwaited_ && !awaited && !h_.sim.closing()) ++report_.registrations;
    nameAwaited_ = awaited;

    // Only the end of a game puts "新規ゲーム？" back.
    if (inGame_ && noGame) {
      // Each completed game checks that LOAD_SCORE on a copy of the file finds the ranking in
      // memory.
      inGame_ = false;
      ++report_.gamesCompleted;
      if (const std::string e = loadCopy(folder_, g.st); !e.empty()) throw Broken{e};
      if (options_.progress && report_.gamesCompleted % 1000 == 0)
        options_.progress(report_.summary());
      // Once this session has started the games it wants it leaves; otherwise it hurries into the
      // next game.
      phase_ = gamesStarted_ >= gamesWanted_ ? Phase::Leave : Phase::Finish;
      finishSince_ = h_.now();
    }
    // With the random budget spent, the monkey plays to the end of the game.
    if (phase_ == Phase::Random && randomLeft_ <= 0) {
      phase_ = Phase::Finish;
      finishSince_ = h_.now();
    }
  }

  // Delays in ms: 35% up to 30, 35% from 30 to 400, 25% from 400 to 2500, and 5% from 2500 to
  // 15000.
  std::int64_t randomDelay() {
    const int r = rng_.below(100);
    if (r < 35) return rng_.between(0, 30);
    if (r < 70) return rng_.between(30, 400);
    if (r < 95) return rng_.between(400, 2500);
    return rng_.between(2500, 15000);
  }

  // Left 13 times in 20, right 6 times and middle once.
  MouseButton randomButton() {
    const int r = rng_.below(20);
    return r < 13 ? MouseButton::Left : r < 19 ? MouseButton::Right : MouseButton::Middle;
  }

  // Between 1 and maxLength items from kTyping; items can be several bytes long.
  std::string randomText(int maxLength) {
    std::string s;
    const int n = static_cast<int>(rng_.between(1, maxLength));
    for (int i = 0; i < n; ++i) s += rng_.pick(kTyping);
    return s;
  }

  // In the random phase each step spends one unit of the budget and makes a random move with
  // probability 1 - smartness. The finishing and leaving phases always play as a player would.
  void choose() {
    if (phase_ == Phase::Random) {
      --randomLeft_;
      if (!rng_.chance(smartness_)) return randomMove();
    }
    smartMove();
  }

  // The target is in the active window 80% of the time, otherwise in any window, which may be one
  // that is hidden.
  void randomMove() {
    const auto* active = h_.sim.activeWindow();
    const std::string window = active && rng_.chance(0.8) ? active->name() : rng_.pick(kWindows);
    const std::string target = window + "." + rng_.pick(controlsOf(window));
    const std::int64_t t = h_.now() + randomDelay();
    MonkeyEvent e;
    e.time = t;
    e.target = target;
    // r runs from 0 to 999: clicks take 30%, presses 22%, releases 26%, keys 10%, typing 8%,
    // pastes 3% and dialog closes 0.9%, and the last 0.1% is split between an exit and a plain
    // click.
    const int r = rng_.below(10000) / 10;
    if (r < 300) {
      e.kind = MonkeyEvent::Kind::Click;
      e.button = randomButton();
    } else if (r < 520) {
      e.kind = MonkeyEvent::Kind::Down;
      e.button = randomButton();
      // Recorded so later releases can let go where it was pressed.
      held_.insert({target, e.button});
    } else if (r < 780) {
      e.kind = MonkeyEvent::Kind::Up;
      // 70% of the time a release lets go of a held button, at the place it was pressed 80% of the
      // time; otherwise it releases a random button on the new target.
      if (!held_.empty() && rng_.chance(0.7)) {
        auto it = held_.begin();
        std::advance(it, rng_.below(static_cast<int>(held_.size())));
        e.target = rng_.chance(0.8) ? it->first : target;
        e.button = it->second;
        held_.erase(it);
      } else {
        e.button = randomButton();
      }
    } else if (r < 880) {
      randomKey(e);
    } else if (r < 960) {
      e.kind = MonkeyEvent::Kind::Type;
      e.text = randomText(8);
    } else if (r < 990) {
      e.kind = MonkeyEvent::Kind::Paste;
      // The fixed paste carries a CRLF and a quote, which the name box must not let through.
      e.text = rng_.chance(0.3) ? "abc\r\ndef\"ghi" : randomText(14);
    } else if (r < 999) {
      // The window system asks a dialog to close (they all refuse).
      e.kind = MonkeyEvent::Kind::Close;
      e.target = rng_.pick(std::vector<std::string>{"Form2", "Form3", "Form4", "Form6"});
    } else if (rng_.chance(0.5)) {
      exitEvent(e);
    } else {
      e.kind = MonkeyEvent::Kind::Click;
    }
    // The random move is a step of its own, due when its event fires.
    schedule(e.time, {e});
  }

  // A key struck, pressed and held, repeated or let go: the playfield's Z
  // and X, Enter and Space, the bar's digits, F1, the keys that move and edit.
  void randomKey(MonkeyEvent& e) {
    // Repeats weight the draw: values listed twice come up twice as often.
    static const std::vector<int> keys = {13, 13, 32, 8, 46, 36, 35, 37, 38, 39, 40, 33, 34, 65,
                                          90, 90, 88, 88, 49, 50, 51, 52, 53, 54, 112, 0, 9,
                                          platform::kKeyBackTab};
    // 0 strikes a key, 1 presses and holds one, 2 repeats a held key and 3 lets one go. With
    // nothing held, 2 and 3 strike a key.
    const int r = rng_.below(4);
    if (r >= 2 && !heldKeys_.empty()) {
      auto it = heldKeys_.begin();
      std::advance(it, rng_.below(static_cast<int>(heldKeys_.size())));
      e.key = *it;
      e.kind = r == 2 ? MonkeyEvent::Kind::KeyRepeat : MonkeyEvent::Kind::KeyUp;
      if (r == 3) heldKeys_.erase(it);
      return;
    }
    e.key = rng_.pick(keys);
    e.kind = r == 1 ? MonkeyEvent::Kind::KeyDown : MonkeyEvent::Kind::Key;
    if (r == 1) heldKeys_.insert(e.key);
  }

  // Esc, the exit button or the window system: the program ends.
  void exitEvent(MonkeyEvent& e) {
    // An equal chance for each of the three ways out.
    switch (rng_.below(3)) {
      case 0:
        e.kind = MonkeyEvent::Kind::Key;
        e.key = platform::kKeyEscape;
        break;
      case 1:
        e.kind = MonkeyEvent::Kind::Click;
        e.target = "Form1.cmdEXIT";
        e.button = MouseButton::Left;
        break;
      default:
        e.kind = MonkeyEvent::Kind::Close;
        e.target = "Form1";
        break;
    }
  }

  // An empty step: nothing is delivered, and the next choice comes after the delay.
  void wait(std::int64_t lo, std::int64_t hi) { schedule(h_.now() + rng_.between(lo, hi), {}); }

  // The sets of held keys and buttons track what has been delivered, so later moves release what
  // is really down.
  void act(MonkeyEvent e, std::int64_t lo, std::int64_t hi) {
    e.time = h_.now() + rng_.between(lo, hi);
    if (e.kind == MonkeyEvent::Kind::KeyUp) heldKeys_.erase(e.key);
    if (e.kind == MonkeyEvent::Kind::Down) held_.insert({e.target, e.button});
    if (e.kind == MonkeyEvent::Kind::Up) held_.erase({e.target, e.button});
    schedule(e.time, {e});
  }

  static MonkeyEvent click(const std::string& target, MouseButton b = MouseButton::Left) {
    MonkeyEvent e;
    e.kind = MonkeyEvent::Kind::Click;
    e.target = target;
    e.button = b;
    return e;
  }
  static MonkeyEvent down(const std::string& target, MouseButton b) {
    MonkeyEvent e = click(target, b);
    e.kind = MonkeyEvent::Kind::Down;
    return e;
  }
  static MonkeyEvent up(const std::string& target, MouseButton b) {
    MonkeyEvent e = click(target, b);
    e.kind = MonkeyEvent::Kind::Up;
    return e;
  }

  // True if any target still holds button b.
  bool holding(MouseButton b) const {
    for (const auto& [target, button] : held_)
      if (button == b) return true;
    return false;
  }
  // Lets go of one held button, where it was pressed.
  void release(MouseButton b) {
    // Releases the first held entry with that button, in set order.
    for (const auto& [target, button] : held_)
      if (button == b) return act(up(target, button), 0, 120);
  }

  // What a player would do next in whatever window is open.
  void smartMove() {
    // Outside the random phase it hurries with shorter delays and fewer side trips.
    Game& g = h_.game;
    const bool hurry = phase_ != Phase::Random;
    const auto* active = h_.sim.activeWindow();
    // No active window means a message box; a step is still scheduled so the chain goes on.
    if (!active) return wait(50, 600);  // a message box: its OK comes by itself
    const std::string window = active->name();
    // A held key is let go as a player would (Z and X hold the playfield's
    // buttons for the game).
    if (!heldKeys_.empty()) {
      // The lowest held key in set order is let go first, before anything else.
      MonkeyEvent e;
      e.kind = MonkeyEvent::Kind::KeyUp;
      e.key = *heldKeys_.begin();
      return act(e, 0, 150);
    }

    if (window == "Form5") return act(click("Form5.Command1"), 100, 800);
    if (window == "Form3") return act(click("Form3.cmdOK"), 200, hurry ? 400 : 1500);
    if (window == "Form2") {
      if (!hurry && rng_.chance(0.6))
        return act(click("Form2.chkRUAR(" + std::to_string(rng_.below(8)) + ")"), 100, 900);
      return act(click("Form2.cmdCLOSE"), 100, 700);
    }
    if (window == "Form6") {
      if (!hurry && rng_.chance(0.6)) {
        ++report_.helpPages;
        return act(click("Form6." + rng_.pick(std::vector<std::string>{
                                        "cmdRURU", "cmdCAST", "cmdRUAR", "cmdHIT", "cmdOTHER"})),
                   200, 1500);
      }
      return act(click("Form6.cmdHIDE"), 100, 800);
    }
    if (window == "Form4") {
      if (g.form4 && g.form4->nameAwaited()) {
        auto* box = h_.sim.control("Form4.txtNAME");
        // With an empty name box, 80% of the time it types or pastes a name: two letters 70% of
        // the time, otherwise up to seven random items.
        if (box && box->text().empty() && rng_.chance(0.8)) {
          MonkeyEvent e;
          e.kind = rng_.chance(0.8) ? MonkeyEvent::Kind::Type : MonkeyEvent::Kind::Paste;
          e.text = rng_.chance(0.7) ? std::string(1, static_cast<char>('a' + rng_.below(26))) +
                                          std::string(1, static_cast<char>('A' + rng_.below(26)))
                                    : randomText(7);
          return act(e, 100, 1200);
        }
        // Otherwise it submits the name with Enter or the register button, evenly.
        if (rng_.chance(0.5)) {
          MonkeyEvent e;
          e.kind = MonkeyEvent::Kind::Key;
          e.key = platform::kKeyEnter;
          return act(e, 100, 800);
        }
        return act(click("Form4.cmdREGIST"), 100, 800);
      }
      return act(click("Form4.cmdCLOSE"), 100, hurry ? 500 : 2500);
    }

    // The main window.
    const GameState& s = g.st;
    const bool promptShown = g.f1.chkCOMENT->visible();
    if (promptShown) {
      // Mouse buttons still held are released before the prompt is clicked.
      if (!held_.empty()) return act(up(held_.begin()->first, held_.begin()->second), 0, 100);
      const std::string caption = g.prompt();
      // After the last wanted game, the new-game prompt is where the program is made to end.
      if (caption == flow::kPromptNewGame && phase_ == Phase::Leave) {
        MonkeyEvent e;
        exitEvent(e);
        return act(e, 100, 1000);
      }
      if (caption == flow::kPromptCasting && !hurry && rng_.chance(0.3)) return command();
      const int r = rng_.below(20);
      // The prompt is clicked with the left button 17 times in 20, right twice and middle once.
      const MouseButton b = r < 17 ? MouseButton::Left : r < 19 ? MouseButton::Right : MouseButton::Middle;
      return act(click("Form1.chkCOMENT", b), hurry ? 50 : 100, hurry ? 300 : 1500);
    }

    // Casting.
    if (s.BASS_RISING || s.BASS_LANDED) return wait(100, 600);
    // While hooked it first lets go of the right button, then clicks the playfield unless the pull
    // is out.
    if (s.BASS_HOOKED) {
      if (holding(MouseButton::Right)) return release(MouseButton::Right);
      if (s.PULL_TYPE != PullType::Out) return act(click("Form1.picP"), 30, 250);
      return wait(50, 300);
    }
    if (s.LURE_IN_WATER) {
      if (s.REELING_IN) return wait(100, 500);
      if (holding(MouseButton::Right)) return release(MouseButton::Right);
      // The water map decides whether the lure lies in a bass's zone.
      const bool inZone = g.f1.water.read(s.LURE_X, s.LURE_Y) != core::kNoBass;
      if (inZone) {
        if (holding(MouseButton::Left)) return release(MouseButton::Left);
        // In a zone it releases the left button and right-clicks the playfield.
        return act(click("Form1.picP", MouseButton::Right), 0, hurry ? 50 : 300);
      }
      if (holding(MouseButton::Left)) {
        if (h_.now() >= retrieveUntil_) return release(MouseButton::Left);
        return wait(20, 200);
      }
      const int r = rng_.below(10);
      // A hurried monkey, or two times in ten a calm one, presses right; two times in ten it
      // waits; otherwise it holds left until retrieveUntil_.
      if (hurry || r < 2) return act(down("Form1.picP", MouseButton::Right), 0, 300);
      if (r < 4) return wait(200, 1500);
      // Holds left for 300 to 3000 ms of simulated time.
      retrieveUntil_ = h_.now() + rng_.between(300, 3000);
      return act(down("Form1.picP", MouseButton::Left), 0, 300);
    }
    if (s.CAST_SWING) {
      // Marks when this swing was first seen, for the eight-second check below.
      if (swingSince_ == 0) swingSince_ = h_.now();
      // A swing pending on a held left button starts when it is let go.
      if (holding(MouseButton::Left) && !holding(MouseButton::Right))
        return release(MouseButton::Left);
      // The right press the swing planned comes at rightAt_; until then an empty step is scheduled
      // for that time.
      if (!holding(MouseButton::Right) && rightAt_ > 0) {
        if (h_.now() >= rightAt_) {
          rightAt_ = 0;
          return act(down("Form1.picP", MouseButton::Right), 0, 0);
        }
        return schedule(rightAt_, {});
      }
      // A swing that stays pending (a further press kept its release from
      // starting it): a right click releases the line or cancels it.
      if (h_.now() - swingSince_ > 8000) {
        // The clock restarts, so the check fires only once every eight seconds.
        swingSince_ = h_.now();
        if (holding(MouseButton::Right)) return release(MouseButton::Right);
        return act(click("Form1.picP", MouseButton::Right), 0, 300);
      }
      return wait(50, 200);
    }
    // Zero marks that no swing is pending.
    swingSince_ = 0;
    if (!held_.empty()) return act(up(held_.begin()->first, held_.begin()->second), 0, 100);
    // Swing: a left click, then the line released in the forward swing (or,
    // in a hurry, at once, which ends the cast quickly).
    const std::int64_t t = h_.now() + rng_.between(30, hurry ? 200 : 800);
    // The right press follows the click by 120 to 450 ms when hurried and 650 to 1750 ms
    // otherwise: with t at 1300, a calm swing presses between 1950 and 3050.
    rightAt_ = t + (hurry ? rng_.between(120, 450) : rng_.between(650, 1750));
    MonkeyEvent e = click("Form1.picP");
    e.time = t;
    // Scheduled directly at t, since a click leaves nothing held.
    schedule(t, {e});
  }

  // One of the commands of the ready state.
  void command() {
    // Weights: the first three commands 20% each, search 15%, help 20%, and a right press on
    // lblCAST 5%.
    const int r = rng_.below(100);
    if (r < 20) return act(click("Form1.cmdING"), 100, 1200);
    if (r < 40) return act(click("Form1.cmdRUAR"), 100, 1200);
    if (r < 60) return act(click("Form1.cmdPLACE"), 100, 1200);
    if (r < 75) {
      // Counted only when the search button is enabled.
      if (h_.game.f1.cmdSERCH->enabled()) ++report_.searches;
      return act(click("Form1.cmdSERCH"), 100, 1200);
    }
    if (r < 95) return act(click("Form1.cmdHELP"), 100, 1200);
    return act(down("Form1.lblCAST", MouseButton::Right), 100, 1200);
  }

  std::string folder_;
  std::uint64_t seed_;
  MonkeyReport& report_;
  const MonkeyOptions& options_;
  long gamesWanted_;
  // The monkey's own random stream, separate from the simulation's.
  Rng rng_;

 public:
  // Public so runMonkey can read the simulated time, the dropped inputs and the final state.
  Rig h_;

 private:
  // Every step scheduled in drive, in order; writeFailure saves them as the script.
  std::vector<Step> steps_;
  // The script being replayed; set only by replay.
  const std::vector<Step>* replaySteps_ = nullptr;
  bool replayDone_ = false;
  std::string finalState_;  // at the last step of a replay
  // How many message boxes the start showed; check reports any beyond that.
  std::size_t messagesSeen_ = 0;
  // Simulated time of the last step; the minute checks compare it before and after running.
  std::int64_t lastStep_ = -1;

  Phase phase_ = Phase::Random;
  bool inGame_ = false;
  bool gameStarted_ = false;
  // Starts false, so the first observe after the start cannot count a game.
  bool sawNoGame_ = false;
  bool lureLost_ = false;
  bool nameAwaited_ = false;
  // Games started in this session, compared with gamesWanted_ when a game ends.
  long gamesStarted_ = 0;
  int randomLeft_ = 0;
  double smartness_ = 0.5;
  std::int64_t finishSince_ = 0;
  std::int64_t retrieveUntil_ = 0;
  // Zero means no right press is pending.
  std::int64_t rightAt_ = 0;
  std::int64_t swingSince_ = 0;
  int landed_ = 0;
  // Held mouse buttons as target and button pairs; several targets may hold the same button.
  std::set<std::pair<std::string, MouseButton>> held_;
  // Keys pressed and not yet let go, by key code.
  std::set<int> heldKeys_;
};

}  // namespace
}  // namespace tomiro::reliability

namespace tomiro::reliability {
namespace {

// The folder is named after the session seed, inside base or the current folder. It holds
// seed.txt, the ranking file as it was before the session, and script.txt with an "@due" line for
// each step followed by its event lines, which replayMonkey reads back.
std::string writeFailure(const std::string& base, std::uint64_t seed, const FileCopy& ranking,
                         const std::vector<Session::Step>& steps) {
  const std::string dir =
      (base.empty() ? fs::current_path().string() : base) + "/monkey-failure-" + std::to_string(seed);
  fs::create_directories(dir);
  std::ofstream(dir + "/seed.txt") << seed << "\n";
  // The ranking saved is the copy taken before the session, so a replay starts from the same file.
  restore(ranking, dataPath(dir));
  std::ofstream script(dir + "/script.txt");
  for (const auto& step : steps) {
    script << "@" << step.due << "\n";
    for (const auto& e : step.events) script << e.line() << "\n";
  }
  return dir;
}

// The last count event lines across all steps, each indented by two spaces, with step boundaries
// dropped.
std::string scriptTail(const std::vector<Session::Step>& steps, std::size_t count) {
  std::vector<std::string> lines;
  for (const auto& step : steps)
    for (const auto& e : step.events) lines.push_back(e.line());
  std::string out;
  // With fewer than count lines, all of them are given.
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    out += "  " + lines[i] + "\n";
  return out;
}

}  // namespace

MonkeyReport runMonkey(const MonkeyOptions& given) {
  MonkeyReport report;
  const auto started = std::chrono::steady_clock::now();
  MonkeyOptions options = given;
  // The wrapper records the elapsed seconds before summarising, so each progress line shows a
  // current rate.
  if (given.progress)
    options.progress = [&report, &given, started](const std::string&) {
      report.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      given.progress(report.summary());
    };
  // A temporary folder is made only when none is given, and it lasts for the whole run.
  std::optional<testing::TempDir> own;
  std::string folder = options.folder;
  if (folder.empty()) {
    own.emplace();
    folder = own->path();
  }
  // A separate stream sizes the sessions, so session lengths do not shift with the monkey's
  // choices.
  Rng sizes(raster::mixSeed(options.seed, 0x73657373ULL));
  // Starts follow one another until enough games are counted; each start's seed is mixed from the
  // run seed and the start's index.
  for (long index = 0; report.games < options.games; ++index) {
    const std::uint64_t seed = raster::mixSeed(options.seed, static_cast<std::uint64_t>(index));
    // Each start wants 1 to 8 games, capped at what is left: with games 10, 7 already played and a
    // draw of 5, it wants min(3, 6) = 3.
    const long wanted = std::min<long>(options.games - report.games, 1 + sizes.below(8));
    // Now and then the player deletes the ranking file, which is how a
    // ranking is cleared: the start makes a fresh one without a word, and
    // the games after it have places to take.
    if (index % 8 == 7) restore(FileCopy{}, dataPath(folder));
    // Taken after any deletion, so a failure folder holds exactly the file this session started
    // with.
    const FileCopy ranking = snapshot(dataPath(folder));
    Session session(folder, seed, report, options, wanted);
    std::string failure;
    try {
      session.drive();
    } catch (const Broken& b) {
      failure = b.what;
    } catch (const std::exception& e) {
      failure = std::string("an exception: ") + e.what();
    }
    // Simulated time adds up over the sessions, including a failing one.
    report.virtualMs += session.h_.now();
    report.droppedInputs += static_cast<long>(session.h_.sim.dropped().size());
    if (!failure.empty()) {
      report.failureState = session.state();
      report.failureDir = writeFailure(options.failureDir, seed, ranking, session.steps());
      std::ostringstream s;
      s << "MONKEY FAILURE: " << failure << "\n"
        << "  run seed " << options.seed << ", start " << index + 1 << " (session seed " << seed
        << "), game " << report.games << "\n"
        << "  state: " << report.failureState << "\n"
        << "  last inputs of the session (time kind target button / key / hex text):\n"
        << scriptTail(session.steps(), 40)
        << "  whole session saved in " << report.failureDir << "\n"
        << "  replay it: monkey --replay " << report.failureDir << "\n"
        << "  or run the same monkey again: monkey --seed " << options.seed << " --games "
        << options.games << "\n";
      report.failure = s.str();
      // The run stops at the first failure.
      break;
    }
  }
  report.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

ReplayResult replayMonkey(const std::string& dir) {
  ReplayResult result;
  std::uint64_t seed = 0;
  {
    std::ifstream in(dir + "/seed.txt");
    // A missing or unreadable seed ends the replay with a message and no state.
    if (!(in >> seed)) return {"no seed.txt in " + dir, {}};
  }
  std::vector<Session::Step> steps;
  std::ifstream in(dir + "/script.txt");
  if (!in) return {"no script.txt in " + dir, {}};
  // An "@" line opens a step at that due time and each event line joins the latest step; an event
  // before any "@" line is rejected.
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '@') {
      steps.push_back({std::stoll(line.substr(1)), {}});
      continue;
    }
    const auto e = MonkeyEvent::parse(line);
    if (!e || steps.empty()) return {"bad script line: " + line, {}};
    steps.back().events.push_back(*e);
  }
  // The replay runs on a fresh temporary folder holding the saved ranking file, leaving the
  // failure folder as it was.
  testing::TempDir folder;
  restore(snapshot(dataPath(dir)), dataPath(folder.path()));
  MonkeyReport report;
  MonkeyOptions options;
  // Default options and no wanted games: replay schedules steps from the script, so the monkey
  // never chooses.
  Session session(folder.path(), seed, report, options, 0);
  try {
    session.replay(steps);
  } catch (const Broken& b) {
    result.failure = b.what;
  } catch (const std::exception& e) {
    result.failure = std::string("an exception: ") + e.what();
  }
  // The state at the last step, or wherever the replay failed.
  result.state = session.replayState();
  return result;
}

}  // namespace tomiro::reliability
