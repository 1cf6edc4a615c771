// The ranking file on real temporary folders: fresh starts, restarts, every
// row of the failure table, and saves interrupted at each step.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/turn_cycle.h"
#include "record/record_fixture.h"
#include "record/record_window.h"

namespace tomiro {
namespace {

using sim::SimPlatform;
using testing::BootedGame;
using testing::datPath;
using testing::TempDir;
using FileOp = SimPlatform::FileOp;

// Warning texts compared verbatim. In the table below kInvalid goes with changed mode or time and
// kReadError with bad contents.
const std::string kInvalid = "釣果保存ファイル不正！　　　　";
const std::string kReadError = "ファイル読み込みエラー！　初期化します　　　　";

// Checks places 1 to 5 only; index 0 of the rank arrays is never looked at.
void expectFreshRanking(const GameState& s) {
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(s.RANK_KG[i], 0) << i;
    EXPECT_EQ(s.RANK_NAME[i], "- - -") << i;
  }
}

// The file as a start leaves it: complete, stamped with its own time, read-only.
void expectGenuineFile(const std::string& folder, const std::string& rows) {
  // Compares the whole file, bytes included, with the content that expectedFile builds from the
  // rows and the path.
  const std::string path = datPath(folder);
  EXPECT_EQ(testing::readBytes(path), testing::expectedFile(rows, path));
  // The stamped second exactly, so that the test at the next start holds.
  EXPECT_EQ(testing::mtimeNanos(path), 0);
  // 0333 covers the write and execute bits for owner, group and others, so all of them must be
  // clear.
  EXPECT_EQ(testing::modeOf(path) & 0333, 0u) << std::oct << testing::modeOf(path);
  // A completed save leaves nothing under the temporary name.
  EXPECT_FALSE(testing::fileExists(testing::newPath(folder)));
}

// Weights 432, 300 and 123 followed by two empty places; "* * *" is a real name here, different
// from the empty-place name "- - -".
const std::string kPlayedRows = testing::row(432, "ACE") + testing::row(300, "* * *") +
                                testing::row(123, "B") + testing::row(0, "- - -") +
                                testing::row(0, "- - -");

// In an empty folder the first start writes a fresh file without any message and still reaches the
// new-game prompt.
TEST(RankingFile, FirstStartInAnEmptyFolderWritesAFreshFileSilently) {
  TempDir dir;
  BootedGame b(dir.path());
  EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
  expectFreshRanking(b.h.st());
  expectGenuineFile(dir.path(), testing::freshRows());
  EXPECT_EQ(b.h.prompt(), "新規ゲーム？");
}

TEST(RankingFile, TwoStartsInARowShowNoMessageAndKeepTheFile) {
  TempDir dir;
  testing::seedRankingFile(dir.path(), kPlayedRows);
  const std::string before = testing::readBytes(datPath(dir.path()));
  for (int start = 0; start < 2; ++start) {
    BootedGame b(dir.path());
    // gtest builds the streamed text only when the expectation fails, which is when the list is
    // not empty, so front() is never reached on an empty list.
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty()) << testing::fileMessages(b.h.sim).front().text;
    EXPECT_EQ(b.h.st().RANK_KG[1], 432);
    EXPECT_EQ(b.h.st().RANK_NAME[1], "ACE");
    EXPECT_EQ(b.h.st().RANK_NAME[2], "* * *");
    EXPECT_EQ(b.h.st().RANK_KG[3], 123);
    // Weights are held in tenths: 432 shows as 43．2 with the label's full-width point and trailing
    // spaces.
    EXPECT_EQ(b.h.sim.control("Form4.lblKG1")->text(), "43．2 Kg   ");
    EXPECT_EQ(b.h.sim.control("Form4.lblNAME3")->text(), "B");
    // A start reads the file without rewriting it; the bytes and the read-only mode stay as
    // seeded.
    EXPECT_EQ(testing::readBytes(datPath(dir.path())), before);
    EXPECT_EQ(testing::modeOf(datPath(dir.path())) & 0333, 0u);
  }
}

// A file exactly as the build before whole-file saves wrote it (its bytes,
// time and mode as that build's ranking maker left them): it loads
// unchanged, and this build writes the same ranking at the same second byte
// for byte, with the same time and mode, which is all that build's loader
// looks at.
TEST(RankingFile, AFileOfTheEarlierBuildLoadsUnchangedAndThisBuildWritesItTheSameWay) {
  using testing::row;
  // Five rows followed by a sixth line that holds a quoted time stamp.
  const std::string earlier = row(432, "ACE") + row(123, "B") + row(0, "- - -") + row(0, "- - -") +
                              row(0, "- - -") + "\"2026/12/14 02:55:25\"\r\n";
  // Used both as the file time set by hand in the loading block and as the simulated wall clock in
  // the writing block.
  const std::int64_t written = 1797216925;
  {
    TempDir dir;
    testing::writeBytes(datPath(dir.path()), earlier);
    testing::setMtime(datPath(dir.path()), written);
    ::chmod(datPath(dir.path()).c_str(), 0444);
    BootedGame b(dir.path());
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
    EXPECT_EQ(b.h.st().RANK_KG[1], 432);
    EXPECT_EQ(b.h.st().RANK_NAME[1], "ACE");
    EXPECT_EQ(b.h.st().RANK_KG[2], 123);
    EXPECT_EQ(b.h.st().RANK_NAME[2], "B");
    EXPECT_EQ(testing::readBytes(datPath(dir.path())), earlier);
    EXPECT_EQ(testing::mtimeOf(datPath(dir.path())), written);
  }
  // Writing half: seeded with ACE alone, registering 123 for "b" must give exactly the file above.
  // The lower-case name is stored upper-case, as in row(123, "B").
  TempDir dir;
  testing::seedRankingFile(dir.path(), row(432, "ACE") + row(0, "- - -") + row(0, "- - -") +
                                           row(0, "- - -") + row(0, "- - -"));
  SimPlatform::Options o;
  o.wallClock = written;
  BootedGame b(dir.path(), o);
  testing::registerAfter(b.h, 123, "b", [] {});
  EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
  EXPECT_EQ(testing::readBytes(datPath(dir.path())), earlier);
  EXPECT_EQ(testing::mtimeOf(datPath(dir.path())), written);
  // The time must have no fraction of a second.
  EXPECT_EQ(testing::mtimeNanos(datPath(dir.path())), 0);
  EXPECT_EQ(testing::modeOf(datPath(dir.path())), 0444u);
}

TEST(RankingFile, AFreshStartTwiceInARowShowsNoMessage) {
  TempDir dir;
  { BootedGame first(dir.path()); }
  BootedGame second(dir.path());
  EXPECT_TRUE(testing::fileMessages(second.h.sim).empty());
  expectGenuineFile(dir.path(), testing::freshRows());
}

// One way to spoil a seeded file: a label for SCOPED_TRACE, the change made at the file's path,
// and the warning text expected at the next start.
struct Damage {
  const char* what;
  std::function<void(const std::string& path)> apply;
  std::string message;  // empty: none
};

TEST(RankingFile, EveryDamagedFileIsReplacedByAFreshOneAfterItsMessage) {
  using testing::row;
  // Replaces the contents but puts back the old time and mode 0444, so only the checks on contents
  // can catch the change.
  auto rewrite = [](const std::string& bytes) {
    return [bytes](const std::string& path) {
      const std::int64_t t = testing::mtimeOf(path);
      testing::writeBytes(path, bytes);
      testing::setMtime(path, t);
      ::chmod(path.c_str(), 0444);
    };
  };
  // A stamp line in the file's own format, used as a sixth and a seventh line.
  const std::string stamp = "\"2020/01/01 00:00:00\"\r\n";
  const std::vector<Damage> cases = {
      {"missing file", [](const std::string& path) { ::unlink(path.c_str()); }, ""},
      {"made writable", [](const std::string& path) { ::chmod(path.c_str(), 0644); }, kInvalid},
      {"marked otherwise", [](const std::string& path) { ::chmod(path.c_str(), 0555); }, kInvalid},
      {"rewritten with a new time",
       [](const std::string& path) {
         // Same bytes and mode; only the time moves 61 seconds, so this case isolates the check on
         // the file time.
         const std::string bytes = testing::readBytes(path);
         testing::writeBytes(path, bytes);  // as an editor saves, unchanged
         testing::setMtime(path, testing::mtimeOf(path) + 61);
         ::chmod(path.c_str(), 0444);
       },
       kInvalid},
      {"only five lines", rewrite(testing::freshRows()), kReadError},
      {"a seventh line", rewrite(testing::freshRows() + stamp + stamp), kReadError},
      {"weight beyond 16 bits", rewrite(row(40000, "A") + row(0, "B") + row(0, "C") + row(0, "D") + row(0, "E") + stamp), kReadError},
      {"unterminated quote", rewrite("0,\"- - -\r\n" + row(0, "B") + row(0, "C") + row(0, "D") + row(0, "E") + stamp), kReadError},
      {"name of six letters", rewrite(row(10, "ABCDEF") + row(0, "B") + row(0, "C") + row(0, "D") + row(0, "E") + stamp), kReadError},
      {"binary junk", rewrite(std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)), kReadError},
      {"a huge file", rewrite(std::string(1 << 20, 'A')), kReadError},
      {"an empty file", rewrite(""), kReadError},
  };
  // Each case gets its own folder seeded with the played rows. After the damage, the start must
  // show the expected message, load a fresh ranking, go on booting and write a genuine fresh file.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    testing::seedRankingFile(dir.path(), kPlayedRows);
    k.apply(datPath(dir.path()));
    {
      BootedGame b(dir.path());
      const auto& m = testing::fileMessages(b.h.sim);
      if (k.message.empty()) {
        EXPECT_TRUE(m.empty());
      } else {
        // ASSERT stops the case when the count is wrong, so m[0] is never read from an empty list.
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].text, k.message);
        EXPECT_EQ(m[0].title, "警告！");
        EXPECT_EQ(m[0].icon, sim::Icon::Warning);
      }
      expectFreshRanking(b.h.st());
      EXPECT_EQ(b.h.sim.control("Form4.lblNAME1")->text(), "- - -");
      EXPECT_EQ(b.h.prompt(), "新規ゲーム？");  // start-up went on
      expectGenuineFile(dir.path(), testing::freshRows());
    }
    // A second start, after the first has been destroyed, must be silent; this proves the
    // replacement file passes every check.
    BootedGame again(dir.path());
    EXPECT_TRUE(testing::fileMessages(again.h.sim).empty());
  }
}

TEST(RankingFile, AFreshFileThatCannotBeWrittenIsReportedAndTheGameRunsOn) {
  TempDir dir;
  SimPlatform::Options o;
  o.folder = dir.path();
  // The harness is built without booting, so that the first Save fails when the boot writes the
  // fresh file.
  testing::GameHarness h(o);
  h.sim.failFileOperation(FileOp::Save, 1, "Permission denied");
  h.boot();
  ASSERT_EQ(testing::fileMessages(h.sim).size(), 1u);
  // The OS error text follows a fixed prefix; the message uses the program title and no icon.
  EXPECT_EQ(testing::fileMessages(h.sim)[0].text, "エラー！＝Permission denied");
  EXPECT_EQ(testing::fileMessages(h.sim)[0].title, platform::kProgramTitle);
  EXPECT_EQ(testing::fileMessages(h.sim)[0].icon, sim::Icon::None);
  expectFreshRanking(h.st());
  // Neither the ranking file nor the temporary file is left behind, yet a new game can still
  // begin.
  EXPECT_FALSE(testing::fileExists(datPath(dir.path())));
  EXPECT_FALSE(testing::fileExists(testing::newPath(dir.path())));
  h.newGame();
  EXPECT_EQ(h.prompt(), "キャスティング");
}

// ------------------------------------------------------------ saving

using testing::registerAfter;

TEST(RankingSave, ASaveThatFailsAtAnyStepKeepsTheOldRankingWhole) {
  // nth picks which occurrence of op fails; 1 is the first after the failure is armed.
  struct Step {
    const char* what;
    FileOp op;
    int nth;
  };
  // The first only reads the old file again before the save.
  const std::vector<Step> steps = {
      {"reading the old file again", FileOp::Load, 1},
      {"saving the new file", FileOp::Save, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    TempDir dir;
    testing::seedRankingFile(dir.path(), kPlayedRows);
    const std::string before = testing::readBytes(datPath(dir.path()));
    {
      BootedGame b(dir.path());
      auto& h = b.h;
      // The callback arms the failure, so it hits the file work done when 500 is registered for
      // NEW.
      registerAfter(h, 500, "new", [&] { h.sim.failFileOperation(step.op, step.nth, "No space left on device"); });
      // The player hears of it; the new ranking stays on screen and in memory.
      ASSERT_EQ(testing::fileMessages(h.sim).size(), 1u);
      EXPECT_EQ(testing::fileMessages(h.sim)[0].text, "No space left on device");
      EXPECT_EQ(testing::fileMessages(h.sim)[0].title, platform::kProgramTitle);
      EXPECT_EQ(testing::fileMessages(h.sim)[0].icon, sim::Icon::None);
      EXPECT_EQ(h.st().RANK_NAME[1], "NEW");
      EXPECT_EQ(h.sim.control("Form4.lblNAME1")->text(), "NEW");
      EXPECT_EQ(h.prompt(), "新規ゲーム？");
    }
    // A failed re-read happens before the save, so the new ranking was still written in full and
    // the next start reads NEW.
    if (step.op == FileOp::Load) {
      // Only the check failed: the new ranking was still written whole.
      BootedGame next(dir.path());
      EXPECT_TRUE(testing::fileMessages(next.h.sim).empty());
      EXPECT_EQ(next.h.st().RANK_NAME[1], "NEW");
      continue;
    }
    // A failed save leaves the old file's bytes untouched and no temporary file, so the next start
    // reads ACE on top.
    EXPECT_EQ(testing::readBytes(datPath(dir.path())), before);
    EXPECT_FALSE(testing::fileExists(testing::newPath(dir.path())));
    BootedGame next(dir.path());
    EXPECT_TRUE(testing::fileMessages(next.h.sim).empty());
    EXPECT_EQ(next.h.st().RANK_KG[1], 432);
    EXPECT_EQ(next.h.st().RANK_NAME[1], "ACE");
  }
}

TEST(RankingSave, ANewFileLeftWholeByASaveKilledBeforeItsRenameIsAdoptedAtTheNextStart) {
  // The kill: the new file was whole under its temporary name, the rename
  // never came. It holds the newest ranking.
  TempDir dir;
  // Left untouched: the old ranking beside the new file.
  testing::seedRankingFile(dir.path(), kPlayedRows);
  {
    // A second folder carries out a full save of 500 for NEW. Its finished file is then moved to
    // the first folder's temporary name, as if the rename there had never come.
    TempDir made;
    testing::seedRankingFile(made.path(), kPlayedRows);
    BootedGame b(made.path());
    registerAfter(b.h, 500, "new", [] {});
    ASSERT_EQ(::rename(datPath(made.path()).c_str(), testing::newPath(dir.path()).c_str()), 0);
  }
  BootedGame next(dir.path());
  EXPECT_TRUE(testing::fileMessages(next.h.sim).empty());
  EXPECT_EQ(next.h.st().RANK_NAME[1], "NEW");
  EXPECT_EQ(next.h.sim.control("Form4.lblNAME1")->text(), "NEW");
  // After adopting the new file, the folder holds a genuine file with NEW on top, and the
  // temporary name is gone.
  expectGenuineFile(dir.path(), testing::row(500, "NEW") + testing::row(432, "ACE") +
                                    testing::row(300, "* * *") + testing::row(123, "B") +
                                    testing::row(0, "- - -"));
}

TEST(RankingSave, ASuccessfulSaveIsReadBackAtTheNextStart) {
  TempDir dir;
  testing::seedRankingFile(dir.path(), kPlayedRows);
  {
    BootedGame b(dir.path());
    registerAfter(b.h, 300, "zz", [] {});
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
    // 300 ties place 2 and goes in below it, at place 3, pushing 123 to 4 and dropping the last
    // empty place.
    EXPECT_EQ(b.h.st().RANK_POS, 3);  // 300 ties place 2 and goes below it
  }
  const std::string rows = testing::row(432, "ACE") + testing::row(300, "* * *") +
                           testing::row(300, "ZZ") + testing::row(123, "B") +
                           testing::row(0, "- - -");
  expectGenuineFile(dir.path(), rows);
  BootedGame next(dir.path());
  EXPECT_TRUE(testing::fileMessages(next.h.sim).empty());
  EXPECT_EQ(next.h.st().RANK_NAME[3], "ZZ");
  // 300 tenths shows as 30．0.
  EXPECT_EQ(next.h.sim.control("Form4.lblKG3")->text(), "30．0 Kg   ");
}

TEST(RankingSave, AFileDeletedDuringTheGameIsReportedAndWrittenAnew) {
  TempDir dir;
  BootedGame b(dir.path());
  auto& h = b.h;
  // Before the save for 77, the callback makes the file writable and deletes it; the save must
  // report the missing file and then write a whole new one with Q on top.
  registerAfter(h, 77, "q", [&] {
    ::chmod(datPath(dir.path()).c_str(), 0644);
    ::unlink(datPath(dir.path()).c_str());
  });
  ASSERT_EQ(testing::fileMessages(h.sim).size(), 1u);
  EXPECT_EQ(testing::fileMessages(h.sim)[0].title, platform::kProgramTitle);
  EXPECT_NE(testing::fileMessages(h.sim)[0].text.find("No such file"), std::string::npos)
      << testing::fileMessages(h.sim)[0].text;
  const std::string rows = testing::row(77, "Q") + testing::row(0, "- - -") +
                           testing::row(0, "- - -") + testing::row(0, "- - -") +
                           testing::row(0, "- - -");
  expectGenuineFile(dir.path(), rows);
}

TEST(RankingFile, NamesBeyondAsciiTravelInCodePage932) {
  // A ranking left by an older version that took any character.
  TempDir dir;
  // Used only for the text conversion; the two-character name takes 4 bytes in code page 932.
  SimPlatform probe({});
  const platform::Bytes bass = probe.toCodePage932("バス");
  ASSERT_EQ(bass.size(), 4u);
  // The first row holds the raw code-page bytes between quotes.
  std::string rows = "99,\"" + std::string(bass.begin(), bass.end()) + "\"\r\n";
  for (int i = 0; i < 4; ++i) rows += testing::row(0, "- - -");
  testing::seedRankingFile(dir.path(), rows);
  {
    BootedGame b(dir.path());
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
    EXPECT_EQ(b.h.st().RANK_NAME[1], "バス");
    EXPECT_EQ(b.h.sim.control("Form4.lblNAME1")->text(), "バス");
    registerAfter(b.h, 50, "x", [] {});
  }
  // Written back in the same code page.
  const std::string path = datPath(dir.path());
  // Only the first line is compared: the old name must be written back as the same bytes. 50 for X
  // ranks below 99, so the name stays first.
  EXPECT_EQ(testing::readBytes(path).substr(0, rows.find("\r\n") + 2), rows.substr(0, rows.find("\r\n") + 2));
}

// ------------------------------------------------------------ where it lives

TEST(RankingFolder, AWritableProgramFolderKeepsTheRankingBesideTheProgram) {
  TempDir program, home;
  const std::string data = home.path() + "/share/tomiro";
  // The program folder is writable, so the ranking stays beside the program and the data folder is
  // never made.
  BootedGame b(program.path(), testing::installed(program.path(), data));
  EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
  EXPECT_EQ(b.h.st().DATA_PATH, program.path() + "/");
  expectGenuineFile(program.path(), testing::freshRows());
  EXPECT_FALSE(testing::fileExists(data));
}

TEST(RankingFolder, AnInstalledGameKeepsEachPlayersRankingInTheirDataFolder) {
  // The program folder is read-only, so the ranking goes to the data folder under the player's
  // home.
  testing::ReadOnlyFolder program;
  TempDir home;
  const std::string data = home.path() + "/.local/share/tomiro";
  const auto options = testing::installed(program.path(), data);
  {
    // The first start makes the folder, private to the player, and a fresh file.
    BootedGame b(program.path(), options);
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
    EXPECT_EQ(b.h.st().DATA_PATH, data + "/");
    EXPECT_EQ(b.h.st().APP_PATH, program.path() + "/");
    expectFreshRanking(b.h.st());
    expectGenuineFile(data, testing::freshRows());
    // The new data folder and its new parent are both made with mode 0700.
    EXPECT_EQ(testing::modeOf(data), 0700u);
    EXPECT_EQ(testing::modeOf(home.path() + "/.local"), 0700u);
    EXPECT_FALSE(testing::fileExists(datPath(program.path())));
  }
  {
    // Read again without a word; a registration is kept there.
    BootedGame b(program.path(), options);
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
    registerAfter(b.h, 250, "ab", [] {});
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
  }
  const std::string rows = testing::row(250, "AB") + testing::row(0, "- - -") +
                           testing::row(0, "- - -") + testing::row(0, "- - -") +
                           testing::row(0, "- - -");
  expectGenuineFile(data, rows);
  EXPECT_FALSE(testing::fileExists(datPath(program.path())));
  {
    BootedGame b(program.path(), options);
    EXPECT_TRUE(testing::fileMessages(b.h.sim).empty());
    EXPECT_EQ(b.h.st().RANK_NAME[1], "AB");
    EXPECT_EQ(b.h.sim.control("Form4.lblNAME1")->text(), "AB");
  }
  // The same tamper check as beside the program.
  ::chmod(datPath(data).c_str(), 0644);
  BootedGame b(program.path(), options);
  ASSERT_EQ(testing::fileMessages(b.h.sim).size(), 1u);
  EXPECT_EQ(testing::fileMessages(b.h.sim)[0].text, kInvalid);
  expectFreshRanking(b.h.st());
  expectGenuineFile(data, testing::freshRows());
}

TEST(RankingFolder, ADataFolderThatCannotBeMadeIsReportedOnceAndTheGameRunsOn) {
  testing::ReadOnlyFolder program;
  TempDir home;
  // A plain file named share blocks creation of the data folder.
  testing::writeBytes(home.path() + "/share", "a file where the folder would go");
  BootedGame b(program.path(), testing::installed(program.path(), home.path() + "/share/tomiro"));
  const auto m = testing::fileMessages(b.h.sim);
  ASSERT_EQ(m.size(), 1u);
  // The error is shown once with the OS text, and nothing is written to the program folder.
  EXPECT_EQ(m[0].text, "エラー！＝Not a directory");
  EXPECT_EQ(m[0].title, platform::kProgramTitle);
  EXPECT_EQ(m[0].icon, sim::Icon::None);
  expectFreshRanking(b.h.st());
  EXPECT_FALSE(testing::fileExists(datPath(program.path())));
  b.h.newGame();
  EXPECT_EQ(b.h.prompt(), "キャスティング");
}

TEST(RankingFolder, ADataFolderRemovedDuringTheGameIsMadeAgainByTheNextSave) {
  testing::ReadOnlyFolder program;
  TempDir home;
  const std::string data = home.path() + "/tomiro";
  BootedGame b(program.path(), testing::installed(program.path(), data));
  auto& h = b.h;
  // Before the save for 88, the callback removes both the file and its folder; the save makes the
  // folder again, reports the missing file, and writes a whole new one with R on top.
  registerAfter(h, 88, "r", [&] {
    ::chmod(datPath(data).c_str(), 0644);
    ::unlink(datPath(data).c_str());
    ::rmdir(data.c_str());
  });
  // As for a file deleted during the game: the missing file is reported and
  // a whole new one written.
  ASSERT_EQ(testing::fileMessages(h.sim).size(), 1u);
  EXPECT_NE(testing::fileMessages(h.sim)[0].text.find("No such file"), std::string::npos)
      << testing::fileMessages(h.sim)[0].text;
  const std::string rows = testing::row(88, "R") + testing::row(0, "- - -") +
                           testing::row(0, "- - -") + testing::row(0, "- - -") +
                           testing::row(0, "- - -");
  expectGenuineFile(data, rows);
}

}  // namespace
}  // namespace tomiro
