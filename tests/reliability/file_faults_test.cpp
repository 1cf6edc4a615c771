// Every file operation of loading, creating and saving the ranking failing in
// turn, one run per operation and occurrence: the message the player gets,
// the ranking left in memory, the file left on disk (the old one or a whole
// new one, never a torn one) and what the next start finds.
#include <gtest/gtest.h>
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
  static const char* names[] = {"Exists",    "Marks", "ClearMarks",          "SetReadOnly",
                                "Read",      "ModificationTime", "BeginSave", "Write",
                                "SetModificationTime", "Commit", "Replace",   "Remove",
                                "MakeFolder"};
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

// The disk before the phase, how it ends without a fault, and the damage
// message that a start shows for the file as it was (none for a genuine one).
struct Scenario {
  const char* name;
  std::function<void(const std::string& folder)> prepare;
  Phase phase;
  std::vector<Message> messages;  // without a fault
  Ranking ranking;                // in memory and on disk, without a fault
  bool oldGenuine;                // the file before the phase loads silently
};

void seedPlayed(const std::string& folder) { testing::seedRankingFile(folder, rowsOf(kPlayed)); }

std::vector<Scenario> scenarios() {
  auto damaged = [](std::function<void(const std::string&)> damage) {
    return [damage](const std::string& folder) {
      seedPlayed(folder);
      damage(datPath(folder));
    };
  };
  return {
      {"the first start", [](const std::string&) {}, Phase::Start, {}, kFresh, false},
      {"a start with a genuine file", seedPlayed, Phase::Start, {}, kPlayed, true},
      {"a start beside a half-written new file",
       [](const std::string& folder) {
         seedPlayed(folder);
         testing::writeBytes(newPath(folder), "500,\"AB\"\r\n432,");
       },
       Phase::Start, {}, kPlayed, true},
      {"a start with a file made writable",
       damaged([](const std::string& path) { ::chmod(path.c_str(), 0644); }), Phase::Start,
       {warning(kInvalid)}, kFresh, false},
      {"a start with a file of five lines",
       damaged([](const std::string& path) {
         const std::int64_t t = testing::mtimeOf(path);
         testing::writeBytes(path, rowsOf(kPlayed));
         testing::setMtime(path, t);
         ::chmod(path.c_str(), 0444);
       }),
       Phase::Start, {warning(kReadError)}, kFresh, false},
      {"a start with a file rewritten later",
       damaged([](const std::string& path) {
         testing::setMtime(path, testing::mtimeOf(path) + 61);
       }),
       Phase::Start, {warning(kInvalid)}, kFresh, false},
      {"a save after a registration", seedPlayed, Phase::Save, {}, kSaved, true},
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
// messages, the ranking in memory, and whether the disk keeps the old file.
struct Expected {
  std::vector<Message> messages;
  Ranking ranking;
  bool keepsOld = false;  // else the file holds `ranking`, whole
};

Expected expectedFor(const Scenario& s, const SimPlatform::FileCall& call,
                     const std::string& folder, const std::string& description) {
  const bool onNew = call.path.rfind(newPath(folder), 0) == 0;
  const Expected unchanged{s.messages, s.ranking, false};
  if (call.op == FileOp::Exists && onNew) return unchanged;  // a left-over not seen
  // Cleaning up a left-over, and setting the mark again after a good load,
  // fail without a word.
  if (call.op == FileOp::ClearMarks || call.op == FileOp::Remove) return unchanged;
  if (call.op == FileOp::SetReadOnly && !onNew) return unchanged;
  // Making the data folder comes first: without it nothing is written.
  if (onNew || call.op == FileOp::Replace || call.op == FileOp::MakeFolder) {
    // The writer: the old file stays, the intended ranking stays in memory.
    Expected e{s.messages, s.ranking, true};
    e.messages.push_back(bare(s.phase == Phase::Save ? description : "エラー！＝" + description));
    return e;
  }
  if (s.phase == Phase::Save) {
    // Checking the old file before the write: reported, the write goes on.
    Expected e{{bare(description)}, s.ranking, false};
    return e;
  }
  // The loader on the ranking file itself: it cannot be seen, read or timed.
  switch (call.op) {
    case FileOp::Exists: return {{}, kFresh, false};
    case FileOp::Marks:
    case FileOp::Read: return {{warning(kReadError)}, kFresh, false};
    case FileOp::ModificationTime: return {{warning(kInvalid)}, kFresh, false};
    default: ADD_FAILURE() << "no rule for " << opName(call.op) << " " << call.path; return unchanged;
  }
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
      Played run;
      play(run, s, dir.path(), program, [](SimPlatform&) {});
      const auto& all = run.h().sim.fileCalls();
      calls.assign(all.begin() + static_cast<std::ptrdiff_t>(run.firstCall), all.end());
      for (auto& c : calls) c.path = c.path.substr(dir.path().size() + 1);
      EXPECT_EQ(messagesOf(run.h().sim), s.messages) << describe(messagesOf(run.h().sim));
      EXPECT_EQ(inMemory(run.h().st()), s.ranking);
      EXPECT_EQ(genuine(datPath(dir.path())), s.ranking);
    }
    ASSERT_FALSE(calls.empty());

    std::map<FileOp, int> seen;
    for (const auto& baseline : calls) {
      const int nth = ++seen[baseline.op];
      const std::string description =
          std::string("Injected failure of ") + opName(baseline.op) + " #" + std::to_string(nth);
      SCOPED_TRACE(std::string(opName(baseline.op)) + " #" + std::to_string(nth) + " on " +
                   baseline.path);
      ++runs;
      TempDir dir;
      s.prepare(dir.path());
      const std::string oldBytes = testing::readBytes(datPath(dir.path()));
      const bool oldExists = testing::fileExists(datPath(dir.path()));
      SimPlatform::FileCall call = baseline;
      call.path = dir.path() + "/" + baseline.path;
      const Expected e = expectedFor(s, call, dir.path(), description);
      {
        Played run;
        play(run, s, dir.path(), program, [&](SimPlatform& sim) {
          sim.failFileOperation(baseline.op, nth, description);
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
      // The disk: the old file byte for byte, or a whole file of the new ranking.
      const std::string path = datPath(dir.path());
      if (e.keepsOld) {
        EXPECT_EQ(testing::fileExists(path), oldExists);
        EXPECT_EQ(testing::readBytes(path), oldBytes);
      } else {
        EXPECT_EQ(genuine(path), e.ranking) << testing::readBytes(path);
      }
      // The next start finds the old ranking or the new one.
      const SimPlatform::Options again = layout(dir.path(), program);
      BootedGame next(again.folder, again);
      const auto messages = messagesOf(next.h.sim);
      if (e.keepsOld && !s.oldGenuine) {
        // The damaged file is still there, its marks removed before the
        // fresh one failed to take its place: the next start says so again.
        EXPECT_EQ(messages, oldExists ? std::vector<Message>{warning(kInvalid)}
                                      : std::vector<Message>{})
            << describe(messages);
        EXPECT_EQ(inMemory(next.h.st()), kFresh);
      } else {
        EXPECT_EQ(messages, std::vector<Message>{}) << describe(messages);
        EXPECT_EQ(inMemory(next.h.st()), e.keepsOld ? kPlayed : e.ranking);
      }
      EXPECT_TRUE(genuine(path)) << "after the next start";
      EXPECT_FALSE(testing::fileExists(newPath(dir.path())));
    }
  }
  EXPECT_GE(runs, 40);
}

TEST(FileFaults, EveryOperationOfStartingAndSavingFailingInTurn) { everyOperationFailingInTurn({}); }

TEST(FileFaults, EveryOperationFailingInTurnForAnInstalledGame) {
  testing::ReadOnlyFolder program;
  everyOperationFailingInTurn(program.path());
}

}  // namespace
}  // namespace tomiro
