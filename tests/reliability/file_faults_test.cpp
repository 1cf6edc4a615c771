// Every file operation of loading, creating and saving the ranking failing in
// turn, one run per operation and occurrence: the message the player gets,
// the ranking left in memory, the file left on disk (the old one or a whole
// new one, never a torn one) and what the next start finds.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/turn_cycle.h"
#include "platform/raster/shared.h"
#include "record/record_fixture.h"
#include "record/record_window.h"
#include "core/game.h"

namespace tomiro {
namespace {

using sim::SimPlatform;
using testing::BootedGame;
using testing::datPath;
using testing::GameHarness;
using testing::newPath;
using testing::row;
using testing::TempDir;
using FileOp = SimPlatform::FileOp;

const std::string kInvalid = "釣果保存ファイル不正！　　　　";
const std::string kReadError = "ファイル読み込みエラー！　初期化します　　　　";

const char* opName(FileOp op) {
  static const char* names[] = {"Load", "Save", "KeepAside", "Replace", "Remove", "MakeFolder"};
  static_assert(std::size(names) == static_cast<std::size_t>(FileOp::MakeFolder) + 1);
  return names[static_cast<int>(op)];
}

struct Ranking {
  std::array<int, 6> kg{};
  std::array<std::string, 6> name{};
  friend bool operator==(const Ranking&, const Ranking&) = default;
};

Ranking inMemory(const GameState& s) {
  Ranking r;
  for (int i = 1; i <= 5; ++i) {
    r.kg[i] = s.RANK_KG[i];
    r.name[i] = s.RANK_NAME[i];
  }
  return r;
}

Ranking fromRows(const std::vector<std::pair<int, std::string>>& rows) {
  Ranking r;
  for (int i = 1; i <= 5; ++i) {
    r.kg[i] = rows[static_cast<std::size_t>(i - 1)].first;
    r.name[i] = rows[static_cast<std::size_t>(i - 1)].second;
  }
  return r;
}

std::string rowsOf(const Ranking& r) {
  std::string s;
  for (int i = 1; i <= 5; ++i) s += row(r.kg[i], r.name[i]);
  return s;
}

std::string describe(const Ranking& r) {
  std::string s;
  for (int i = 1; i <= 5; ++i) s += std::to_string(r.kg[i]) + " " + r.name[i] + "; ";
  return s;
}

const Ranking kFresh = fromRows({{0, "- - -"}, {0, "- - -"}, {0, "- - -"}, {0, "- - -"}, {0, "- - -"}});
const Ranking kPlayed = fromRows({{432, "ACE"}, {300, "* * *"}, {123, "B"}, {0, "- - -"}, {0, "- - -"}});
// kPlayed after a game of 50.0 kg registered as "AB".
const Ranking kSaved = fromRows({{500, "AB"}, {432, "ACE"}, {300, "* * *"}, {123, "B"}, {0, "- - -"}});

// The ranking a start would load from this file, if it is a whole, genuine
// one: complete, stamped with its own time, read-only.
std::optional<Ranking> genuine(const std::string& path) {
  if (!testing::fileExists(path) || (testing::modeOf(path) & 0333) != 0) return std::nullopt;
  const std::string bytes = testing::readBytes(path);
  std::string stamp;
  const auto parsed = record::parseFile(
      platform::Bytes(bytes.begin(), bytes.end()),
      [](const platform::Bytes& b) { return raster::fromCp932(b); },
      [](const std::string& s) { return raster::toCp932(s); }, stamp);
  if (!parsed || stamp != testing::formatTime(testing::mtimeOf(path))) return std::nullopt;
  Ranking r;
  for (int i = 1; i <= 5; ++i) {
    r.kg[i] = parsed->kg[i];
    r.name[i] = parsed->name[i];
  }
  return r;
}

struct Message {
  std::string text;
  std::string title;
  sim::Icon icon;
  friend bool operator==(const Message&, const Message&) = default;
};

std::string describe(const std::vector<Message>& ms) {
  std::string s;
  for (const auto& m : ms) s += "[" + m.text + " | " + m.title + "] ";
  return s.empty() ? "(none)" : s;
}

std::vector<Message> messagesOf(const SimPlatform& sim) {
  std::vector<Message> out;
  for (const auto& m : testing::fileMessages(sim)) out.push_back({m.text, m.title, m.icon});
  return out;
}

void PrintTo(const Message& m, std::ostream* os) { *os << "[" << m.text << " | " << m.title << "]"; }
void PrintTo(const Ranking& r, std::ostream* os) { *os << describe(r); }

Message warning(const std::string& text) { return {text, "警告！", sim::Icon::Warning}; }
Message bare(const std::string& text) { return {text, platform::kProgramTitle, sim::Icon::None}; }

// ------------------------------------------------------------ scenarios

enum class Phase { Start, Save };

// The disk before the phase, how it ends without a fault, and what the
// phase does with the file it finds.
struct Scenario {
  const char* name;
  std::function<void(const std::string& folder)> prepare;
  Phase phase;
  std::vector<Message> messages;  // without a fault
  Ranking ranking;                // in memory and on disk, without a fault
  bool rejected = false;          // the file is damaged: it goes aside
  bool adopts = false;            // a whole new file is there to be adopted
};

void seedPlayed(const std::string& folder) { testing::seedRankingFile(folder, rowsOf(kPlayed)); }

// kSaved as a save completed it, left as the new file by a kill before the swap.
void leaveWholeNewFile(const std::string& folder) {
  const std::string made = folder + "/made";
  ::mkdir(made.c_str(), 0755);
  testing::seedRankingFile(made, rowsOf(kSaved));
  ::rename(datPath(made).c_str(), newPath(folder).c_str());
  ::rmdir(made.c_str());
}

std::vector<Scenario> scenarios() {
  auto damaged = [](std::function<void(const std::string&)> damage) {
    return [damage](const std::string& folder) {
      seedPlayed(folder);
      damage(datPath(folder));
    };
  };
  return {
      {"the first start", [](const std::string&) {}, Phase::Start, {}, kFresh},
      {"a start with a genuine file", seedPlayed, Phase::Start, {}, kPlayed},
      {"a start beside a half-written new file",
       [](const std::string& folder) {
         seedPlayed(folder);
         testing::writeBytes(newPath(folder), "500,\"AB\"\r\n432,");
       },
       Phase::Start, {}, kPlayed},
      {"a start beside a whole new file",
       [](const std::string& folder) {
         seedPlayed(folder);
         leaveWholeNewFile(folder);
       },
       Phase::Start, {}, kSaved, false, true},
      {"a start with a file made writable",
       damaged([](const std::string& path) { ::chmod(path.c_str(), 0644); }), Phase::Start,
       {warning(kInvalid)}, kFresh, true},
      {"a start with a file of five lines",
       damaged([](const std::string& path) {
         const std::int64_t t = testing::mtimeOf(path);
         testing::writeBytes(path, rowsOf(kPlayed));
         testing::setMtime(path, t);
         ::chmod(path.c_str(), 0444);
       }),
       Phase::Start, {warning(kReadError)}, kFresh, true},
      {"a start with a file rewritten later",
       damaged([](const std::string& path) {
         testing::setMtime(path, testing::mtimeOf(path) + 61);
       }),
       Phase::Start, {warning(kInvalid)}, kFresh, true},
      {"a save after a registration", seedPlayed, Phase::Save, {}, kSaved},
  };
}

// Where the program lies: beside its ranking (empty), or in a folder of its
// own that the player cannot write, the ranking then in the data folder.
SimPlatform::Options layout(const std::string& folder, const std::string& program) {
  if (program.empty()) {
    SimPlatform::Options o;
    o.folder = folder;
    return o;
  }
  return testing::installed(program, folder);
}

// One run of a scenario, with the faults that `arm` sets up waiting just
// before its phase. Returns the harness for inspection; the phase's file
// calls start at `firstCall`.
struct Played {
  std::unique_ptr<BootedGame> booted;  // Phase::Save
  std::unique_ptr<GameHarness> started;  // Phase::Start
  std::size_t firstCall = 0;
  GameHarness& h() { return booted ? booted->h : *started; }
};

void play(Played& run, const Scenario& s, const std::string& folder, const std::string& program,
          const std::function<void(SimPlatform&)>& arm) {
  const SimPlatform::Options o = layout(folder, program);
  if (s.phase == Phase::Start) {
    run.started = std::make_unique<GameHarness>(o);
    arm(run.started->sim);
    run.started->boot();
    return;
  }
  run.booted = std::make_unique<BootedGame>(o.folder, o);
  GameHarness& h = run.booted->h;
  h.newGame();
  h.st().CAST_NUM = kCastsPerGame;
  h.st().TOTAL_KG = 500;
  const std::int64_t t0 = h.now();
  h.sim.at(t0, [&h] { flow::runGameOver(h.game); });
  h.sim.type(t0 + 100, "ab");
  h.sim.at(t0 + 150, [&run, &h, arm] {
    run.firstCall = h.sim.fileCalls().size();
    arm(h.sim);
  });
  h.sim.key(t0 + 200, platform::kKeyEnter);
  h.sim.click(t0 + 2000, "Form4.cmdCLOSE");
  h.run(2100);
}

// What a failing call must lead to, by the rules of the ranking file: the
// messages, the ranking in memory, what the disk holds, and what the next
// start says and finds.
struct Expected {
  enum class Disk { Whole, Old, Gone };
  std::vector<Message> messages;
  Ranking ranking;
  Disk disk = Disk::Whole;  // Whole: a genuine file of `ranking`; Old: byte for byte
  bool aside = false;       // the old file kept beside, byte for byte
  std::vector<Message> next;
  Ranking nextRanking;
  std::optional<Ranking> onDisk;  // Disk::Whole, when not `ranking`
};

// The phase as it goes without a fault.
Expected baseline(const Scenario& s) {
  return {s.messages, s.ranking, Expected::Disk::Whole, s.rejected, {}, s.ranking};
}

bool isAside(const std::string& path) { return path.find(".rejected-") != std::string::npos; }

Expected startFault(const Scenario& s, const SimPlatform::FileCall& call, bool onNew, int nth,
                    const std::string& description) {
  using Disk = Expected::Disk;
  const Expected unchanged = baseline(s);
  // Making the data folder before the lock: the writer makes it again.
  if (call.op == FileOp::MakeFolder && nth == 1) return unchanged;
  // A new file that cannot be looked at is left for the next start, which
  // adopts it when it is whole.
  if (s.adopts && onNew && call.op == FileOp::Load) return {{}, kPlayed, Disk::Old, false, {}, kSaved};
  if (s.adopts && onNew)  // it cannot take the ranking's place: discarded
    return {{}, kPlayed, Disk::Old, false, {}, kPlayed};
  if (onNew) return unchanged;  // a left-over seen late, or not removed until the next start
  if (isAside(call.path)) {
    // It cannot go aside: it stays, and this run leaves it alone.
    return {s.messages, kFresh, Disk::Old, false, s.messages, kFresh};
  }
  if (call.op == FileOp::Save || call.op == FileOp::MakeFolder) {
    // The writer of the fresh file: the damaged one went aside before.
    Expected e{s.messages, kFresh, s.rejected ? Disk::Gone : Disk::Old, s.rejected, {}, kFresh};
    e.messages.push_back(bare("エラー！＝" + description));
    return e;
  }
  if (call.op == FileOp::Load) {
    // Not even whether it is there: told, and left alone for the run (after
    // adopting the new file, which is the ranking now).
    if (s.adopts) return {{bare(description)}, kFresh, Disk::Whole, false, {}, kSaved, kSaved};
    return {{bare(description)}, kFresh, Disk::Old, false, s.messages, s.ranking};
  }
  return unchanged;
}

Expected expectedFor(const Scenario& s, const SimPlatform::FileCall& call,
                     const std::string& folder, int nth, const std::string& description) {
  const bool onNew = call.path.rfind(newPath(folder), 0) == 0;
  if (s.phase == Phase::Start) return startFault(s, call, onNew, nth, description);
  if (call.op == FileOp::Save || call.op == FileOp::MakeFolder) {
    // The writer: the old file stays, the intended ranking stays in memory.
    Expected e{s.messages, s.ranking, Expected::Disk::Old, false, {}, kPlayed};
    e.messages.push_back(bare(description));
    return e;
  }
  // Reading the old file again before the write: reported, the write goes on.
  return {{bare(description)}, s.ranking, Expected::Disk::Whole, false, {}, s.ranking};
}

// Names of files kept aside in `folder`.
std::vector<std::string> asideFiles(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (isAside(e->d_name)) out.push_back(folder + "/" + e->d_name);
    ::closedir(d);
  }
  return out;
}

// The disk after the phase, then the next start.
void checkDisk(const Expected& e, const std::string& folder, const std::string& program,
               const std::string& oldBytes) {
  const std::string path = datPath(folder);
  switch (e.disk) {
    case Expected::Disk::Whole:
      EXPECT_EQ(genuine(path), e.onDisk.value_or(e.ranking)) << testing::readBytes(path);
      break;
    case Expected::Disk::Old: EXPECT_EQ(testing::readBytes(path), oldBytes); break;
    case Expected::Disk::Gone: EXPECT_FALSE(testing::fileExists(path)); break;
  }
  const auto aside = asideFiles(folder);
  ASSERT_EQ(aside.size(), e.aside ? 1u : 0u);
  if (e.aside) EXPECT_EQ(testing::readBytes(aside[0]), oldBytes);
  const SimPlatform::Options again = layout(folder, program);
  BootedGame next(again.folder, again);
  EXPECT_EQ(messagesOf(next.h.sim), e.next) << describe(messagesOf(next.h.sim));
  EXPECT_EQ(inMemory(next.h.st()), e.nextRanking);
  EXPECT_TRUE(genuine(path)) << "after the next start";
  EXPECT_FALSE(testing::fileExists(newPath(folder)));
}

void everyOperationFailingInTurn(const std::string& program) {
  int runs = 0;
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    // The calls of the phase when nothing fails.
    std::vector<SimPlatform::FileCall> calls;
    {
      TempDir dir;
      s.prepare(dir.path());
      const std::string oldBytes = testing::readBytes(datPath(dir.path()));
      Played run;
      play(run, s, dir.path(), program, [](SimPlatform&) {});
      const auto& all = run.h().sim.fileCalls();
      calls.assign(all.begin() + static_cast<std::ptrdiff_t>(run.firstCall), all.end());
      for (auto& c : calls) c.path = c.path.substr(dir.path().size() + 1);
      EXPECT_EQ(messagesOf(run.h().sim), s.messages) << describe(messagesOf(run.h().sim));
      EXPECT_EQ(inMemory(run.h().st()), s.ranking);
      checkDisk(baseline(s), dir.path(), program, oldBytes);
    }
    ASSERT_FALSE(calls.empty());

    std::map<FileOp, int> seen;
    for (const auto& baselineCall : calls) {
      const int nth = ++seen[baselineCall.op];
      const std::string description =
          std::string("Injected failure of ") + opName(baselineCall.op) + " #" + std::to_string(nth);
      SCOPED_TRACE(std::string(opName(baselineCall.op)) + " #" + std::to_string(nth) + " on " +
                   baselineCall.path);
      ++runs;
      TempDir dir;
      s.prepare(dir.path());
      const std::string oldBytes = testing::readBytes(datPath(dir.path()));
      SimPlatform::FileCall call = baselineCall;
      call.path = dir.path() + "/" + baselineCall.path;
      const Expected e = expectedFor(s, call, dir.path(), nth, description);
      {
        Played run;
        play(run, s, dir.path(), program, [&](SimPlatform& sim) {
          sim.failFileOperation(baselineCall.op, nth, description);
        });
        GameHarness& h = run.h();
        // The fault really hit this call.
        bool hit = false;
        for (const auto& c : h.sim.fileCalls()) hit = hit || c.error == description;
        EXPECT_TRUE(hit);
        EXPECT_EQ(messagesOf(h.sim), e.messages) << describe(messagesOf(h.sim));
        EXPECT_EQ(inMemory(h.st()), e.ranking) << describe(inMemory(h.st()));
        // The window shows what memory holds; the game goes on.
        EXPECT_EQ(h.sim.control("Form4.lblNAME1")->text(), e.ranking.name[1]);
        EXPECT_EQ(h.prompt(), "新規ゲーム？");
      }
      checkDisk(e, dir.path(), program, oldBytes);
    }
  }
  EXPECT_GE(runs, 20);
}

TEST(FileFaults, EveryOperationOfStartingAndSavingFailingInTurn) { everyOperationFailingInTurn({}); }

TEST(FileFaults, EveryOperationFailingInTurnForAnInstalledGame) {
  testing::ReadOnlyFolder program;
  everyOperationFailingInTurn(program.path());
}

}  // namespace
}  // namespace tomiro
