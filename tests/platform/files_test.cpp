// Real files: permission bits as marks, new files made whole before they are
// seen, whole-second stamps, replacing, and the simulation's injected failures.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/raster/files.h"
#include "platform/sim/sim_platform.h"

namespace tomiro {
namespace {

namespace fs = std::filesystem;
using platform::Bytes;

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

struct stat statOf(const std::string& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st;
}

unsigned modeOf(const std::string& p) { return statOf(p).st_mode & 07777; }

class RealFilesTest : public ::testing::Test {
 protected:
  RealFilesTest() {
    std::string pattern = (fs::temp_directory_path() / "tomiro-files-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir = pattern;
  }
  ~RealFilesTest() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
  raster::RealFileSystem files;
};

TEST_F(RealFilesTest, ASaveTakesTheSystemsTimeAndIsSetBackToTheWholeSecond) {
  const std::string p = path("tomiro.dat");
  auto begun = files.beginSave(p);
  ASSERT_TRUE(begun) << begun.error();
  auto save = std::move(begun).value();
  ASSERT_EQ(save->write(bytes("rows")).error(), "");
  const auto written = save->modificationTime();
  ASSERT_TRUE(written) << written.error();
  EXPECT_NEAR(static_cast<double>(written.value()), static_cast<double>(std::time(nullptr)), 60);
  const std::int64_t stamp = 1700000000;  // 2023-11-14
  ASSERT_EQ(save->setModificationTime(stamp).error(), "");
  ASSERT_EQ(save->commit().error(), "");
  EXPECT_EQ(statOf(p).st_mtim.tv_sec, stamp);
  EXPECT_EQ(statOf(p).st_mtim.tv_nsec, 0);
}

// A disk that fills up during a write: Qt answers the part it wrote as a
// success and would commit the file cut short.
TEST_F(RealFilesTest, ASaveThatCannotWriteEverythingFailsAndLeavesNothing) {
  struct rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 10000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  {
    auto begun = files.beginSave(path("tomiro.dat"));
    if (begun) error = std::move(begun).value()->write(Bytes(100000, 'x')).error();
    else error = "beginSave: " + begun.error();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, "File too large");
  EXPECT_TRUE(namesIn(dir).empty());
}

// Qt's QSaveFile refuses to replace a file the player may not write, and the
// ranking file is read-only: a player's save makes a new file under another
// name and renames it over the ranking. Run as a player even under root.
void saveAsAPlayer(const std::string& folder) {
  if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                           ::setresuid(65534, 65534, 65534) != 0)) {
    std::perror("becoming nobody");
    std::exit(2);
  }
  raster::RealFileSystem files;
  const std::string target = folder + "/tomiro.dat";
  const std::string fresh = folder + "/tomiro.dat.new";
  auto fail = [](const std::string& what, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), why.c_str());
    std::exit(1);
  };
  auto begun = files.beginSave(fresh);
  if (!begun) fail("beginSave", begun.error());
  auto save = std::move(begun).value();
  if (auto wrote = save->write(bytes("new")); !wrote) fail("write", wrote.error());
  if (auto marked = save->setReadOnly(); !marked) fail("setReadOnly", marked.error());
  if (auto committed = save->commit(); !committed) fail("commit", committed.error());
  if (auto swapped = files.replace(fresh, target); !swapped) fail("replace", swapped.error());
  if (contents(target) != "new" || modeOf(target) != 0444) fail("result", contents(target));
  std::exit(0);
}

TEST_F(RealFilesTest, APlayerSavesANewFileAndSwapsItOverTheReadOnlyRanking) {
  // The child must work in this test's folder, not in one of its own.
  GTEST_FLAG_SET(death_test_style, "fast");
  writeFile(path("tomiro.dat"), "old");
  ::chmod(path("tomiro.dat").c_str(), 0444);
  ::chmod(dir.c_str(), 0777);
  EXPECT_EXIT(saveAsAPlayer(dir), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(contents(path("tomiro.dat")), "new");
}

TEST_F(RealFilesTest, ReadRefusesAFileLargerThanTheLimit) {
  const std::string p = path("big");
  writeFile(p, std::string(101, 'a'));
  EXPECT_EQ(files.read(p, 100).error(), "File too large");
  const auto whole = files.read(p, 101);
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(whole.value().size(), 101u);
  writeFile(p, "");
  const auto empty = files.read(p, 0);
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty.value().empty());
}

TEST_F(RealFilesTest, FailuresAnswerTheSystemsDescription) {
  const std::string missing = path("missing");
  const std::string none = "No such file or directory";
  EXPECT_EQ(files.read(missing, 10).error(), none);
  EXPECT_EQ(files.marks(missing).error(), none);
  EXPECT_EQ(files.clearMarks(missing).error(), none);
  EXPECT_EQ(files.setReadOnly(missing).error(), none);
  EXPECT_EQ(files.modificationTime(missing).error(), none);
  EXPECT_EQ(files.remove(missing).error(), none);
  EXPECT_EQ(files.replace(missing, path("other")).error(), none);
  EXPECT_EQ(files.beginSave(path("no/folder/file")).error(), none);
  EXPECT_EQ(files.read(dir, 10).error(), "Is a directory");
}

TEST_F(RealFilesTest, MarksAreThePermissionBits) {
  const std::string p = path("tomiro.dat");
  writeFile(p, "x");
  struct Case {
    fs::perms perms;
    bool readOnly;
    bool other;
  };
  using P = fs::perms;
  const Case cases[] = {
      {P::owner_read | P::owner_write | P::group_read | P::others_read, false, false},
      {P::owner_read | P::group_read | P::others_read, true, false},
      {P::owner_read, true, false},
      {P::owner_read | P::group_write, false, false},  // any write bit: writable
      {P::owner_read | P::owner_exec, true, true},
      {P::owner_read | P::owner_write | P::others_exec, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.perms));
    fs::permissions(p, c.perms);
    const auto m = files.marks(p);
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m.value(), (platform::FileMarks{c.readOnly, c.other}));
  }
  ASSERT_EQ(files.setReadOnly(p).error(), "");
  EXPECT_EQ(modeOf(p), 0444u);
  ASSERT_EQ(files.clearMarks(p).error(), "");
  EXPECT_EQ(modeOf(p), 0644u);
}

TEST_F(RealFilesTest, FormatTimeIsDateBlankTimeInUniversalTimeWhateverTheZone) {
  const char* oldZone = std::getenv("TZ");
  const std::optional<std::string> saved = oldZone ? std::optional<std::string>(oldZone) : std::nullopt;
  std::vector<std::string> seen;
  // A zone with summer time on both sides of its switch, and one far away.
  for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/New_York"}) {
    setenv("TZ", zone, 1);
    tzset();
    seen.push_back(files.formatTime(1700000000));
    seen.push_back(files.formatTime(1711846800));  // 2024-03-31 01:00 UTC, Berlin's switch
  }
  if (saved) setenv("TZ", saved->c_str(), 1);
  else unsetenv("TZ");
  tzset();
  for (std::size_t i = 0; i < seen.size(); i += 2) {
    EXPECT_EQ(seen[i], "2023/11/14 22:13:20");
    EXPECT_EQ(seen[i + 1], "2024/03/31 01:00:00");
  }
  EXPECT_EQ(files.formatTime(0), "1970/01/01 00:00:00");
}

TEST_F(RealFilesTest, ReplaceTakesThePlaceOfTheOldFileInOneStep) {
  const std::string target = path("tomiro.dat");
  const std::string temp = path("tomiro.dat.new");
  writeFile(target, "old");
  ASSERT_EQ(files.setReadOnly(target).error(), "");
  writeFile(temp, "new");
  ASSERT_EQ(files.replace(temp, target).error(), "");
  EXPECT_FALSE(files.exists(temp));
  const auto got = files.read(target, 10);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got.value(), bytes("new"));
  ASSERT_EQ(files.remove(target).error(), "");
  EXPECT_FALSE(files.exists(target));
}

TEST_F(RealFilesTest, AFolderIsWritableOnlyWithAWriteBitWhoeverAsks) {
  const std::string file = path("tomiro.dat");
  writeFile(file, "x");
  struct Case {
    const char* what;
    std::string folder;
    unsigned mode;  // 0: left as it is
    bool writable;
  };
  const std::vector<Case> cases = {
      {"a folder of the player's", path("open"), 0755, true},
      {"a private folder", path("private"), 0700, true},
      {"no write bit at all, even for root", path("locked"), 0555, false},
      {"a file", file, 0, false},
      {"nothing there", path("missing"), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.mode != 0) {
      ASSERT_TRUE(fs::create_directory(c.folder));
      ::chmod(c.folder.c_str(), c.mode);
    }
    EXPECT_EQ(files.folderWritable(c.folder), c.writable);
    EXPECT_EQ(files.folderWritable(c.folder + "/"), c.writable);
    if (c.mode != 0) ::chmod(c.folder.c_str(), 0755);
  }
}

TEST_F(RealFilesTest, MakeFolderMakesTheMissingPartsPrivateAndTakesWhatIsThere) {
  const std::string deep = path("home/.local/share/tomiro/");
  ASSERT_EQ(files.makeFolder(deep).error(), "");
  for (const char* part : {"home", "home/.local", "home/.local/share", "home/.local/share/tomiro"}) {
    EXPECT_TRUE(fs::is_directory(path(part))) << part;
    EXPECT_EQ(modeOf(path(part)), 0700u) << part;
  }
  // Already there, with whatever mode the player gave it.
  ::chmod(path("home").c_str(), 0755);
  EXPECT_EQ(files.makeFolder(path("home")).error(), "");
  EXPECT_EQ(modeOf(path("home")), 0755u);
  // A file in the way.
  writeFile(path("plain"), "x");
  EXPECT_EQ(files.makeFolder(path("plain")).error(), "Not a directory");
  EXPECT_EQ(files.makeFolder(path("plain/tomiro")).error(), "Not a directory");
  EXPECT_FALSE(fs::exists(path("plain/tomiro")));
}

// ---------------------------------------------------------------- simulation

class SimFilesTest : public ::testing::Test {
 protected:
  sim::SimPlatform sim{sim::SimPlatform::Options{}};
  std::string file = sim.programFolder() + "tomiro.dat";
};

TEST_F(SimFilesTest, TheProgramFolderIsARealPrivateFolderEndingInASlash) {
  const std::string folder = sim.programFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(fs::is_directory(folder));
  writeFile(file, "x");
  EXPECT_TRUE(sim.files().exists(file));
}

TEST_F(SimFilesTest, AGivenFolderIsUsedAndKept) {
  std::string kept;
  {
    std::string pattern = (fs::temp_directory_path() / "tomiro-given-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    kept = pattern;
    sim::SimPlatform::Options o;
    o.folder = kept;
    sim::SimPlatform s{o};
    EXPECT_EQ(s.programFolder(), kept + "/");
  }
  EXPECT_TRUE(fs::is_directory(kept));
  fs::remove_all(kept);
}

TEST_F(SimFilesTest, TheDataFolderIsPrivateMadeOnlyByTheGameAndRemovedWithThePlatform) {
  std::string root;
  {
    sim::SimPlatform s{sim::SimPlatform::Options{}};
    const std::string data = s.userDataFolder();
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), '/');
    EXPECT_EQ(s.userDataFolder(), data);
    EXPECT_NE(data.rfind(s.programFolder(), 0), 0u) << "inside the program's folder";
    EXPECT_FALSE(fs::exists(data));
    ASSERT_EQ(s.files().makeFolder(data).error(), "");
    EXPECT_TRUE(fs::is_directory(data));
    root = fs::path(data).parent_path().parent_path().string();
  }
  EXPECT_FALSE(fs::exists(root));

  // A given one is used as it is.
  std::string given = (fs::temp_directory_path() / "tomiro-given-XXXXXX").string();
  ASSERT_NE(mkdtemp(given.data()), nullptr);
  {
    sim::SimPlatform::Options o;
    o.dataFolder = given + "/tomiro";
    sim::SimPlatform s{o};
    EXPECT_EQ(s.userDataFolder(), given + "/tomiro/");
  }
  EXPECT_TRUE(fs::is_directory(given));
  fs::remove_all(given);
}

// A save of `text` to `file`, as far as it gets: the failure of its first
// failing step, if any.
std::string saveThrough(platform::FileSystem& files, const std::string& file,
                        const std::string& text) {
  auto begun = files.beginSave(file);
  if (!begun) return begun.error();
  auto save = std::move(begun).value();
  if (auto wrote = save->write(bytes(text)); !wrote) return wrote.error();
  return save->commit().error();
}

TEST_F(SimFilesTest, TheNthCallOfAnOperationFailsWithTheGivenDescription) {
  using Op = sim::SimPlatform::FileOp;
  auto& files = sim.files();
  sim.failFileOperation(Op::Commit, 2, "No space left on device");
  ASSERT_EQ(saveThrough(files, file, "first"), "");
  EXPECT_EQ(saveThrough(files, file, "second"), "No space left on device");
  const auto got = files.read(file, 100);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got.value(), bytes("first"));  // the failed call left the disk alone
  EXPECT_EQ(namesIn(sim.programFolder()), std::set<std::string>{"tomiro.dat"});

  using Call = std::pair<Op, std::string>;
  std::vector<Call> calls;
  for (const auto& c : sim.fileCalls()) {
    EXPECT_EQ(c.path, file);
    calls.emplace_back(c.op, c.error);
  }
  const std::vector<Call> expected = {
      {Op::BeginSave, ""}, {Op::Write, ""}, {Op::Commit, ""},
      {Op::BeginSave, ""}, {Op::Write, ""}, {Op::Commit, "No space left on device"},
      {Op::Read, ""}};
  EXPECT_EQ(calls, expected);
}

TEST_F(SimFilesTest, FaultsCountFromWhenTheyAreSetAndOnlyTheirOperation) {
  using Op = sim::SimPlatform::FileOp;
  auto& files = sim.files();
  writeFile(file, "x");
  ASSERT_EQ(files.clearMarks(file).error(), "");
  sim.failFileOperation(Op::Write, 1, "Input/output error");
  sim.failFileOperation(Op::SetReadOnly, 1, "Operation not permitted");
  sim.failFileOperation(Op::Exists, 1, "ignored");
  EXPECT_EQ(files.clearMarks(file).error(), "");
  EXPECT_EQ(saveThrough(files, file, "y"), "Input/output error");
  EXPECT_EQ(files.setReadOnly(file).error(), "Operation not permitted");
  const auto m = files.marks(file);
  ASSERT_TRUE(m) << m.error();
  EXPECT_FALSE(m.value().readOnly);
  EXPECT_FALSE(files.exists(file));  // a failing exists() answers false
  EXPECT_TRUE(files.exists(file));
  EXPECT_EQ(saveThrough(files, file, "z"), "");
  EXPECT_EQ(contents(file), "z");
}

}  // namespace
}  // namespace tomiro
