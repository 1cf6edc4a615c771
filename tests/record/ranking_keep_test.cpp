// Nothing a player earned is lost to the ranking file's own checks or to a
// second run: the lock beside the ranking, the rejected file kept aside, a
// file that cannot be read left alone, a whole new file adopted, and a save
// that finds another run's places in the file.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "record/record_fixture.h"

namespace tomiro {
namespace {

using sim::SimPlatform;
using testing::BootedGame;
using testing::datPath;
using testing::newPath;
using testing::registerAfter;
using testing::row;
using testing::TempDir;
using FileOp = SimPlatform::FileOp;

// The warning expected when the file fails its checks on mode or time: the writable file and the
// file whose time was moved both give it.
const std::string kInvalid = "釣果保存ファイル不正！　　　　";
// The warning expected when the contents fail to parse, as the case cut to five lines shows.
const std::string kReadError = "ファイル読み込みエラー！　初期化します　　　　";
// Three weighted places and two fresh ones. row() adds the quotes and CR LF, and seedRankingFile
// appends the stamp line.
const std::string kPlayedRows =
    row(432, "ACE") + row(300, "* * *") + row(123, "B") + row(0, "- - -") + row(0, "- - -");

// Names in `folder` that begin with `prefix`, sorted.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
  // A folder that cannot be opened yields an empty list.
  std::vector<std::string> out;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      // rfind with position 0 can only match at the start, so this is a prefix test.
      if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    ::closedir(d);
  }
  // Sorting makes the result match the order the aside files were created in. The bare name is a
  // prefix of its "-2" form and sorts first, and "-2" sorts before "-3".
  std::sort(out.begin(), out.end());
  return out;
}

// rows holds places 1 to 5 at indices 0 to 4.
void expectRanking(const GameState& s, const std::vector<std::pair<int, std::string>>& rows) {
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(s.RANK_KG[i], rows[static_cast<std::size_t>(i - 1)].first) << "place " << i;
    EXPECT_EQ(s.RANK_NAME[i], rows[static_cast<std::size_t>(i - 1)].second) << "place " << i;
  }
}

std::string rowsOf(const std::vector<std::pair<int, std::string>>& rows) {
  std::string s;
  for (const auto& [kg, name] : rows) s += row(kg, name);
  return s;
}

const std::vector<std::pair<int, std::string>> kFresh(5, {0, "- - -"});
const std::vector<std::pair<int, std::string>> kPlayed = {
    {432, "ACE"}, {300, "* * *"}, {123, "B"}, {0, "- - -"}, {0, "- - -"}};

// ------------------------------------------------------------ the lock

TEST(RankingLock, TheLockLiesBesideTheRankingFromTheFirstStartOn) {
  struct Case {
    const char* what;
    bool installed;
  };
  // Runs the same checks for a program folder the player can write and for a read-only program
  // folder with a separate data folder.
  for (const Case& c : {Case{"a game in a folder of the player's", false}, Case{"an installed game", true}}) {
    SCOPED_TRACE(c.what);
    testing::ReadOnlyFolder readOnly;
    TempDir writable, home;
    const std::string program = c.installed ? readOnly.path() : writable.path();
    const std::string data = home.path() + "/share/tomiro";
    BootedGame b(program, testing::installed(program, data));
    // Installed, the lock and DATA_PATH go in the data folder. Otherwise they go beside the
    // program.
    const std::string folder = c.installed ? data : program;
    EXPECT_EQ(b.h.sim.lockPath(), folder + "/tomiro.lock");
    EXPECT_EQ(b.h.st().DATA_PATH, folder + "/");
    // The data folder is made first of all, before the ranking is read.
    const auto& calls = b.h.sim.fileCalls();
    ASSERT_FALSE(calls.empty());
    // Only the installed case can check this: share/tomiro under the new home does not exist yet,
    // so the first file call must create it.
    if (c.installed) {
      EXPECT_EQ(calls.front().op, FileOp::MakeFolder);
      EXPECT_EQ(calls.front().path, data + "/");
    }
    // fileMessages leaves out the sound bank's box, so an empty list means a first start with no
    // ranking file says nothing.
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
  }
}

// ------------------------------------------------------------ a reset keeps the file

TEST(RankingReset, EachRejectedFileIsKeptAsideUnderANameOfItsOwn) {
  TempDir dir;
  SimPlatform::Options o;
  o.wallClock = 1765667106;  // 2025/12/13 23:05:06 UTC
  // The first aside name: the rejected prefix followed by the date and time of o.wallClock.
  const std::string aside = "tomiro.dat.rejected-20251213-230506";
  struct Reset {
    const char* what;
    std::function<void(const std::string& path)> damage;
    std::string message;
    std::string keptAs;
  };
  // All three resets use the same folder and the same clock second. The second and third aside
  // names therefore get "-2" and "-3" instead of overwriting the first.
  const std::vector<Reset> resets = {
      {"made writable", [](const std::string& path) { ::chmod(path.c_str(), 0644); }, kInvalid,
       aside},
      {"cut to five lines, in the same second",
       [](const std::string& path) {
         // writeBytes makes the file writable and moves its time. Setting the old time back and
         // chmod 0444 restore both, so only the missing stamp line is wrong.
         const std::int64_t t = testing::mtimeOf(path);
         testing::writeBytes(path, kPlayedRows);
         testing::setMtime(path, t);
         ::chmod(path.c_str(), 0444);
       },
       kReadError, aside + "-2"},
      {"copied without its time, a third in that second",
       [](const std::string& path) { testing::setMtime(path, testing::mtimeOf(path) + 3600); },
       kInvalid, aside + "-3"},
  };
  std::vector<std::pair<std::string, std::string>> kept;  // name, bytes
  // Each round reseeds the path over the fresh file the previous boot wrote, while the earlier
  // aside files stay.
  for (const Reset& r : resets) {
    SCOPED_TRACE(r.what);
    testing::seedRankingFile(dir.path(), kPlayedRows);
    r.damage(datPath(dir.path()));
    // Captured before the boot so the aside copy can be compared with exactly what was rejected.
    const std::string damaged = testing::readBytes(datPath(dir.path()));
    const unsigned mode = testing::modeOf(datPath(dir.path()));
    BootedGame b(dir.path(), o);
    const auto m = testing::fileMessages(b.h.sim);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, r.message);
    EXPECT_EQ(m[0].title, "警告！");
    EXPECT_EQ(m[0].icon, sim::Icon::Warning);
    // After each reset, memory holds a fresh ranking and the file is rewritten fresh, stamped with
    // its own modification time.
    expectRanking(b.h.st(), kFresh);
    EXPECT_EQ(testing::readBytes(datPath(dir.path())),
              testing::expectedFile(testing::freshRows(), datPath(dir.path())));
    // Kept as it was, marks and all; the ones kept before are untouched.
    EXPECT_EQ(testing::modeOf(dir.path() + "/" + r.keptAs), mode);
    kept.emplace_back(r.keptAs, damaged);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : kept) {
      names.push_back(name);
      EXPECT_EQ(testing::readBytes(dir.path() + "/" + name), bytes) << name;
    }
    // On disk there are exactly the aside files kept so far, nothing more.
    EXPECT_EQ(namesStartingWith(dir.path(), "tomiro.dat.rejected-"), names);
  }
}

// When moving the file aside fails, the run neither resets nor rewrites the file, even after a
// registration, and the next start tries again.
TEST(RankingReset, AFileThatCannotBePutAsideStaysAndThisRunLeavesItAlone) {
  TempDir dir;
  testing::seedRankingFile(dir.path(), kPlayedRows);
  ::chmod(datPath(dir.path()).c_str(), 0644);
  const std::string damaged = testing::readBytes(datPath(dir.path()));
  {
    SimPlatform::Options o;
    o.folder = dir.path();
    testing::GameHarness h(o);
    // Only the first KeepAside call fails, with that description.
    h.sim.failFileOperation(FileOp::KeepAside, 1, "Operation not permitted");
    h.boot();
    const auto m = testing::fileMessages(h.sim);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, kInvalid);
    expectRanking(h.st(), kFresh);
    // The registration takes place 1 in memory as "CC", upper-cased. No second message appears and
    // the file bytes and mode stay as they were.
    registerAfter(h, 200, "cc", [] {});
    EXPECT_EQ(testing::fileMessages(h.sim).size(), 1u);
    EXPECT_EQ(h.st().RANK_NAME[1], "CC");
    EXPECT_EQ(testing::readBytes(datPath(dir.path())), damaged);
    EXPECT_EQ(testing::modeOf(datPath(dir.path())), 0644u);
  }
  // The next start says so again, and this time it goes aside.
  BootedGame next(dir.path());
  ASSERT_EQ(testing::fileMessages(next.h.sim).size(), 1u);
  EXPECT_EQ(testing::fileMessages(next.h.sim)[0].text, kInvalid);
  const auto aside = namesStartingWith(dir.path(), "tomiro.dat.rejected-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(testing::readBytes(dir.path() + "/" + aside[0]), damaged);
}

// ------------------------------------------------------------ a read that fails

TEST(RankingRead, AFileThatCannotBeReadIsReportedOnceAndLeftAloneForTheRun) {
  struct Failing {
    const char* what;
    FileOp op;
    std::string description;
  };
  // Not even whether it is there can be told: never taken for a missing
  // file, which would be written over.
  const std::vector<Failing> cases = {
      {"permission refused", FileOp::Load, "Permission denied"},
      {"an I/O error", FileOp::Load, "Input/output error"},
      {"a handle gone stale", FileOp::Load, "Stale file handle"},
  };
  // Each case fails the second Load. The box then shows the platform's description under the
  // program title with no icon, and the run goes on with a fresh ranking.
  for (const Failing& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing::seedRankingFile(dir.path(), kPlayedRows);
    const std::string before = testing::readBytes(datPath(dir.path()));
    const std::int64_t time = testing::mtimeOf(datPath(dir.path()));
    {
      SimPlatform::Options o;
      o.folder = dir.path();
      testing::GameHarness h(o);
      // The first load looks for a new file a cut save left; the second is the ranking's.
      h.sim.failFileOperation(c.op, 2, c.description);
      h.boot();
      const auto m = testing::fileMessages(h.sim);
      ASSERT_EQ(m.size(), 1u);
      EXPECT_EQ(m[0].text, c.description);
      EXPECT_EQ(m[0].title, platform::kProgramTitle);
      EXPECT_EQ(m[0].icon, sim::Icon::None);
      expectRanking(h.st(), kFresh);
      EXPECT_EQ(h.sim.control("Form4.lblNAME1")->text(), "- - -");
      // The game plays on; a registration stays on screen, silently unsaved.
      registerAfter(h, 250, "dd", [] {});
      EXPECT_EQ(testing::fileMessages(h.sim).size(), 1u);
      EXPECT_EQ(h.sim.control("Form4.lblNAME1")->text(), "DD");
      // Every file call in the run is a Load: nothing is written, moved or created.
      for (const auto& call : h.sim.fileCalls())
        EXPECT_TRUE(call.op == FileOp::Load) << call.path;
    }
    // After the run the bytes, the modification time and mode 0444 are unchanged, and no
    // tomiro.dat.* file exists beside the ranking.
    EXPECT_EQ(testing::readBytes(datPath(dir.path())), before);
    EXPECT_EQ(testing::mtimeOf(datPath(dir.path())), time);
    EXPECT_EQ(testing::modeOf(datPath(dir.path())), 0444u);
    EXPECT_TRUE(namesStartingWith(dir.path(), "tomiro.dat.").empty());
    // An unhindered start then reads the played ranking back silently.
    BootedGame next(dir.path());
    EXPECT_TRUE(testing::fileMessages(next.h.sim).empty());
    expectRanking(next.h.st(), kPlayed);
  }
}

// ------------------------------------------------------------ a new file left by a save

TEST(RankingAdoption, AWholeNewFileIsAdoptedAndAnythingElseDiscarded) {
  // The ranking the new file carries, with one place above kPlayed.
  const std::vector<std::pair<int, std::string>> newer = {
      {500, "NEW"}, {432, "ACE"}, {300, "* * *"}, {123, "B"}, {0, "- - -"}};
  // A genuine new file, as a save completes it, in `folder`.
  auto whole = [&](const std::string& folder) {
    // Seeding in a subfolder and renaming gives tomiro.dat.new the mode and matching stamp of a
    // genuine file.
    const std::string other = folder + "/made";
    ::mkdir(other.c_str(), 0755);
    testing::seedRankingFile(other, rowsOf(newer));
    ::rename(datPath(other).c_str(), newPath(folder).c_str());
    ::rmdir(other.c_str());
  };
  struct Case {
    const char* what;
    bool ranking;  // a genuine ranking file beside it
    std::function<void(const std::string& folder)> leave;
    bool adopted;
  };
  // Only a whole file, read-only with its time in the same second as its stamp, is adopted. It is
  // adopted even when no ranking file is beside it.
  const std::vector<Case> cases = {
      {"whole", true, whole, true},
      {"whole, the ranking file gone", false, whole, true},
      {"whole but writable",
       true, [&](const std::string& f) { whole(f); ::chmod(newPath(f).c_str(), 0644); }, false},
      {"whole but stamped another second",
       true,
       [&](const std::string& f) { whole(f); testing::setMtime(newPath(f), testing::mtimeOf(newPath(f)) + 1); },
       false},
      {"torn after its rows", true,
       [](const std::string& f) {
         // The five rows without a stamp line, made read-only.
         testing::writeBytes(newPath(f), rowsOf({{500, "NEW"}, {432, "ACE"}, {300, "* * *"}, {123, "B"}, {0, "- - -"}}));
         ::chmod(newPath(f).c_str(), 0444);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.ranking) testing::seedRankingFile(dir.path(), kPlayedRows);
    c.leave(dir.path());
    // Read before the boot so an adopted file can be compared byte for byte.
    const std::string leftBytes = testing::readBytes(newPath(dir.path()));
    BootedGame b(dir.path());
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
    // The new file is gone after every boot, whether adopted or discarded.
    EXPECT_FALSE(testing::fileExists(newPath(dir.path())));
    if (c.adopted) {
      expectRanking(b.h.st(), newer);
      // Adoption keeps the new file's bytes, stamp line included, as the ranking file.
      EXPECT_EQ(testing::readBytes(datPath(dir.path())), leftBytes);
    } else {
      // A discarded new file leaves the existing ranking, or a fresh one where there was none.
      expectRanking(b.h.st(), c.ranking ? kPlayed : kFresh);
    }
    EXPECT_EQ(b.h.sim.control("Form4.lblNAME1")->text(), b.h.st().RANK_NAME[1]);
  }
}

// ------------------------------------------------------------ a save after another run

TEST(RankingMerge, ASaveKeepsThePlacesAnotherRunWroteMeanwhile) {
  struct Case {
    const char* what;
    // What the file holds when the name is registered; empty: as loaded.
    std::vector<std::pair<int, std::string>> meanwhile;
    int total;
    std::vector<std::pair<int, std::string>> after;  // in the file, memory and window
    int pos;
  };
  // The boot loads kPlayed, then the file may be replaced before the save. With "CC" at 200 in
  // place 3, the new 200 goes below it to place 4. With five places all above 200, it gets no
  // place.
  const std::vector<Case> cases = {
      {"nobody else wrote", {}, 200,
       {{432, "ACE"}, {300, "* * *"}, {200, "ZZ"}, {123, "B"}, {0, "- - -"}}, 3},
      {"another run added a place above",
       {{500, "BB"}, {432, "ACE"}, {300, "* * *"}, {123, "B"}, {0, "- - -"}}, 200,
       {{500, "BB"}, {432, "ACE"}, {300, "* * *"}, {200, "ZZ"}, {123, "B"}}, 4},
      {"another run's equal total stays above",
       {{432, "ACE"}, {300, "* * *"}, {200, "CC"}, {123, "B"}, {0, "- - -"}}, 200,
       {{432, "ACE"}, {300, "* * *"}, {200, "CC"}, {200, "ZZ"}, {123, "B"}}, 4},
      {"another run filled every place above it",
       {{900, "A"}, {800, "B"}, {700, "C"}, {600, "D"}, {500, "E"}}, 200,
       {{900, "A"}, {800, "B"}, {700, "C"}, {600, "D"}, {500, "E"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing::seedRankingFile(dir.path(), kPlayedRows);
    {
      BootedGame b(dir.path());
      auto& h = b.h;
      // The arm callback runs at t0+150, after the name is typed and before Enter, so the save
      // reads the file as another run left it.
      registerAfter(h, c.total, "zz", [&] {
        if (!c.meanwhile.empty()) testing::seedRankingFile(dir.path(), rowsOf(c.meanwhile));
      });
      EXPECT_TRUE(testing::fileMessages(h.sim).empty());
      expectRanking(h.st(), c.after);
      // RANK_POS follows the merged file, not the loaded one: 3, 4, 4, then 0.
      EXPECT_EQ(h.st().RANK_POS, c.pos);
      for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(h.sim.control("Form4.lblNAME" + std::to_string(i))->text(), c.after[i - 1].second);
    }
    // Checked after the game is gone: the rows are the merged ones and the stamp matches the mtime
    // the save left.
    EXPECT_EQ(testing::readBytes(datPath(dir.path())),
              testing::expectedFile(rowsOf(c.after), datPath(dir.path())));
    // A later start reads the merged ranking without a message.
    BootedGame next(dir.path());
    EXPECT_TRUE(testing::fileMessages(next.h.sim).empty());
    expectRanking(next.h.st(), c.after);
  }
}

// The replacement has no stamp line and is left writable, so the save ignores it. It writes the
// loaded ranking with "ZZ" in place 3.
TEST(RankingMerge, AFileThatIsNotGenuineAtTheSaveIsWrittenOverAsBefore) {
  TempDir dir;
  testing::seedRankingFile(dir.path(), kPlayedRows);
  BootedGame b(dir.path());
  registerAfter(b.h, 200, "zz", [&] {
    testing::writeBytes(datPath(dir.path()), rowsOf({{900, "X"}, {0, "- - -"}, {0, "- - -"}, {0, "- - -"}, {0, "- - -"}}));
  });
  EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
  const std::string rows =
      row(432, "ACE") + row(300, "* * *") + row(200, "ZZ") + row(123, "B") + row(0, "- - -");
  EXPECT_EQ(testing::readBytes(datPath(dir.path())), testing::expectedFile(rows, datPath(dir.path())));
}

}  // namespace
}  // namespace tomiro
