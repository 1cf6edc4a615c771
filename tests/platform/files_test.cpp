// Real files: permission bits as marks, synced writes, whole-second stamps,
// replacing, and the simulation's injected failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/raster/files.h"
#include "platform/sim/sim_platform.h"

namespace tomiro {
namespace {

namespace fs = std::filesystem;
using platform::Bytes;

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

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
  static unsigned mode(const std::string& p) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return 0xffff;
    return st.st_mode & 07777;
  }

  std::string dir;
  raster::RealFileSystem files;
};

TEST_F(RealFilesTest, WriteTruncatesAppendAddsAndReadGivesItBack) {
  const std::string p = path("tomiro.dat");
  EXPECT_FALSE(files.exists(p));
  ASSERT_EQ(files.write(p, bytes("0,\"- - -\"\r\nlonger line\r\n")), "");
  ASSERT_EQ(files.write(p, bytes("125,\"ABC\"\r\n")), "");
  ASSERT_EQ(files.append(p, bytes("\"2024/01/02 03:04:05\"\r\n")), "");
  EXPECT_TRUE(files.exists(p));
  Bytes got;
  ASSERT_EQ(files.read(p, 4096, got), "");
  EXPECT_EQ(got, bytes("125,\"ABC\"\r\n\"2024/01/02 03:04:05\"\r\n"));
  EXPECT_EQ(mode(p), 0644u);
}

TEST_F(RealFilesTest, AppendCreatesAMissingFile) {
  const std::string p = path("new.txt");
  ASSERT_EQ(files.append(p, bytes("x")), "");
  Bytes got;
  ASSERT_EQ(files.read(p, 10, got), "");
  EXPECT_EQ(got, bytes("x"));
}

TEST_F(RealFilesTest, ReadRefusesAFileLargerThanTheLimit) {
  const std::string p = path("big");
  ASSERT_EQ(files.write(p, Bytes(101, 'a')), "");
  Bytes got{1, 2, 3};
  EXPECT_EQ(files.read(p, 100, got), "File too large");
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(files.read(p, 101, got), "");
  EXPECT_EQ(got.size(), 101u);
  ASSERT_EQ(files.write(p, {}), "");
  EXPECT_EQ(files.read(p, 0, got), "");
  EXPECT_TRUE(got.empty());
}

TEST_F(RealFilesTest, FailuresAnswerTheSystemsDescription) {
  const std::string missing = path("missing");
  Bytes got;
  std::int64_t t = 0;
  platform::FileMarks m;
  EXPECT_EQ(files.read(missing, 10, got), "No such file or directory");
  EXPECT_EQ(files.marks(missing, m), "No such file or directory");
  EXPECT_EQ(files.clearMarks(missing), "No such file or directory");
  EXPECT_EQ(files.modificationTime(missing, t), "No such file or directory");
  EXPECT_EQ(files.remove(missing), "No such file or directory");
  EXPECT_EQ(files.replace(missing, path("other")), "No such file or directory");
  EXPECT_EQ(files.write(path("no/folder/file"), bytes("x")), "No such file or directory");
  EXPECT_EQ(files.read(dir, 10, got), "Is a directory");
}

TEST_F(RealFilesTest, MarksAreThePermissionBits) {
  const std::string p = path("tomiro.dat");
  ASSERT_EQ(files.write(p, bytes("x")), "");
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
    platform::FileMarks m;
    ASSERT_EQ(files.marks(p, m), "");
    EXPECT_EQ(m.readOnly, c.readOnly);
    EXPECT_EQ(m.other, c.other);
  }
  ASSERT_EQ(files.setReadOnly(p), "");
  EXPECT_EQ(mode(p), 0444u);
  ASSERT_EQ(files.clearMarks(p), "");
  EXPECT_EQ(mode(p), 0644u);
}

TEST_F(RealFilesTest, StampsAreSetAndReadToTheSecond) {
  const std::string p = path("tomiro.dat");
  ASSERT_EQ(files.write(p, bytes("x")), "");
  const std::int64_t stamp = 1700000000;  // 2023-11-14
  ASSERT_EQ(files.setModificationTime(p, stamp), "");
  std::int64_t got = 0;
  ASSERT_EQ(files.modificationTime(p, got), "");
  EXPECT_EQ(got, stamp);
  EXPECT_EQ(files.formatTime(got), files.formatTime(stamp));
  // Appending moves the stamp on; setting it back restores the same text.
  ASSERT_EQ(files.append(p, bytes("y")), "");
  ASSERT_EQ(files.modificationTime(p, got), "");
  EXPECT_NE(got, stamp);
  ASSERT_EQ(files.setModificationTime(p, stamp), "");
  ASSERT_EQ(files.modificationTime(p, got), "");
  EXPECT_EQ(got, stamp);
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
  ASSERT_EQ(files.write(target, bytes("old")), "");
  ASSERT_EQ(files.setReadOnly(target), "");
  ASSERT_EQ(files.write(temp, bytes("new")), "");
  ASSERT_EQ(files.replace(temp, target), "");
  EXPECT_FALSE(files.exists(temp));
  Bytes got;
  ASSERT_EQ(files.read(target, 10, got), "");
  EXPECT_EQ(got, bytes("new"));
  ASSERT_EQ(files.remove(target), "");
  EXPECT_FALSE(files.exists(target));
}

TEST_F(RealFilesTest, AFolderIsWritableOnlyWithAWriteBitWhoeverAsks) {
  const std::string file = path("tomiro.dat");
  ASSERT_EQ(files.write(file, bytes("x")), "");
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
  ASSERT_EQ(files.makeFolder(deep), "");
  for (const char* part : {"home", "home/.local", "home/.local/share", "home/.local/share/tomiro"}) {
    EXPECT_TRUE(fs::is_directory(path(part))) << part;
    EXPECT_EQ(mode(path(part)), 0700u) << part;
  }
  // Already there, with whatever mode the player gave it.
  ::chmod(path("home").c_str(), 0755);
  EXPECT_EQ(files.makeFolder(path("home")), "");
  EXPECT_EQ(mode(path("home")), 0755u);
  // A file in the way.
  ASSERT_EQ(files.write(path("plain"), bytes("x")), "");
  EXPECT_EQ(files.makeFolder(path("plain")), "Not a directory");
  EXPECT_EQ(files.makeFolder(path("plain/tomiro")), "Not a directory");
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
  ASSERT_EQ(sim.files().write(file, bytes("x")), "");
  EXPECT_TRUE(fs::exists(file));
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
    ASSERT_EQ(s.files().makeFolder(data), "");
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

TEST_F(SimFilesTest, TheNthCallOfAnOperationFailsWithTheGivenDescription) {
  using Op = sim::SimPlatform::FileOp;
  auto& files = sim.files();
  sim.failFileOperation(Op::Write, 2, "No space left on device");
  ASSERT_EQ(files.write(file, bytes("first")), "");
  EXPECT_EQ(files.write(file, bytes("second")), "No space left on device");
  Bytes got;
  ASSERT_EQ(files.read(file, 100, got), "");
  EXPECT_EQ(got, bytes("first"));  // the failed call left the disk alone
  EXPECT_EQ(files.write(file, bytes("third")), "");

  const auto& calls = sim.fileCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].op, Op::Write);
  EXPECT_EQ(calls[1].path, file);
  EXPECT_EQ(calls[1].error, "No space left on device");
  EXPECT_EQ(calls[2].op, Op::Read);
  EXPECT_EQ(calls[3].error, "");
}

TEST_F(SimFilesTest, FaultsCountFromWhenTheyAreSetAndOnlyTheirOperation) {
  using Op = sim::SimPlatform::FileOp;
  auto& files = sim.files();
  ASSERT_EQ(files.write(file, bytes("x")), "");
  sim.failFileOperation(Op::Append, 1, "Input/output error");
  sim.failFileOperation(Op::SetReadOnly, 1, "Operation not permitted");
  sim.failFileOperation(Op::Exists, 1, "ignored");
  EXPECT_EQ(files.write(file, bytes("y")), "");
  EXPECT_EQ(files.append(file, bytes("z")), "Input/output error");
  EXPECT_EQ(files.append(file, bytes("z")), "");
  EXPECT_EQ(files.setReadOnly(file), "Operation not permitted");
  platform::FileMarks m;
  ASSERT_EQ(files.marks(file, m), "");
  EXPECT_FALSE(m.readOnly);
  EXPECT_FALSE(files.exists(file));  // a failing exists() answers false
  EXPECT_TRUE(files.exists(file));
}

}  // namespace
}  // namespace tomiro
