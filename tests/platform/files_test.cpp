// Real files: whole-file loads and saves, permission bits as marks,
// whole-second stamps, keeping aside, replacing, and the simulation's
// injected failures.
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
#include <functional>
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

// Copies the characters byte for byte, with no text conversion.
Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Binary mode and truncation, so the file holds exactly the given characters and nothing of an
// earlier content.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Comparing this set against {"tomiro.dat"} is how the tests prove that no temporary or leftover
// file stayed in the folder.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// If stat fails, the zero-initialized struct is returned as it is, so a missing file reads as mode
// 0 and stamp 0.
struct stat statOf(const std::string& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st;
}

// The mask keeps the permission bits plus setuid, setgid and sticky, and drops the file-type bits.
unsigned modeOf(const std::string& p) { return statOf(p).st_mode & 07777; }

// Each test gets its own fresh folder, made with mkdtemp, and the folder is removed when the test
// ends. files is a default-constructed RealFileSystem working on real paths.
class RealFilesTest : public ::testing::Test {
 protected:
  RealFilesTest() {
    std::string pattern = (fs::temp_directory_path() / "tomiro-files-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the string's own buffer, which is why pattern.data() is
    // passed. A failure throws, which fails the test before it runs.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir = pattern;
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~RealFilesTest() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
  raster::RealFileSystem files;
};

// By default the image is marked read-only and not "other", at a fixed whole-second stamp.
platform::FileImage image(const std::string& text, std::int64_t stamp = 1700000000,
                          platform::FileMarks marks = {true, false}) {
  return platform::FileImage{bytes(text), stamp, marks};
}

TEST_F(RealFilesTest, ASaveIsWholeStampedAndMarkedAndLoadsBackAsItWasSaved) {
  const std::string p = path("tomiro.dat");
  struct Case {
    platform::FileMarks marks;
    unsigned mode;
  };
  // Marks map to modes: read-only drops every write bit, and "other" adds the exec bits. For
  // example, {true, true} gives 0555 and {false, false} gives 0644.
  const Case cases[] = {
      {{true, false}, 0444}, {{false, false}, 0644}, {{true, true}, 0555}, {{false, true}, 0755}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Adding the mode to the stamp gives each case a distinct time, so a stamp left over from the
    // previous case would show.
    const platform::FileImage saved = image("rows\r\n\"stamp\"\r\n", 1700000000 + c.mode, c.marks);
    ASSERT_EQ(files.save(p, saved).error(), "");
    EXPECT_EQ(contents(p), "rows\r\n\"stamp\"\r\n");
    EXPECT_EQ(modeOf(p), c.mode);
    EXPECT_EQ(statOf(p).st_mtim.tv_sec, 1700000000 + c.mode);
    EXPECT_EQ(statOf(p).st_mtim.tv_nsec, 0);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"tomiro.dat"});
    // There are two checks: the outer result says the load did not fail, and the inner value says
    // a file was there at all.
    const auto loaded = files.load(p, 100);
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(loaded.value());
    EXPECT_EQ(*loaded.value(), saved);
  }
}

// A disk that fills up during the write: the old file stays, and nothing
// else is left.
TEST_F(RealFilesTest, ASaveThatCannotWriteEverythingFailsAndLeavesTheOldFile) {
  ASSERT_EQ(files.save(path("tomiro.dat"), image("old")).error(), "");
  // The file-size limit is lowered to 10000 bytes, so the 100000-byte write is cut short. SIGXFSZ
  // is ignored because its default action would kill the test process; the write then fails with
  // EFBIG instead.
  struct rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 10000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = files.save(path("tomiro.dat"), image(std::string(100000, 'x'))).error();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(contents(path("tomiro.dat")), "old");
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"tomiro.dat"});
}

// A read-only tomiro.dat.new is left as if a save had been killed. The save must still succeed and
// leave only tomiro.dat, so it reuses that name for its temporary file.
TEST_F(RealFilesTest, ASaveTakesTheTemporaryNameFromALeftOverOfACutSave) {
  writeFile(path("tomiro.dat.new"), "half");
  ::chmod(path("tomiro.dat.new").c_str(), 0444);
  ASSERT_EQ(files.save(path("tomiro.dat"), image("new")).error(), "");
  EXPECT_EQ(contents(path("tomiro.dat")), "new");
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"tomiro.dat"});
}

// Runs `body` in a child as a player, even under root (whom no permission
// stops); exits with its status.
[[noreturn]] void asAPlayer(const std::function<int()>& body) {
  // Supplementary groups, then the group, then the user are dropped to 65534, in that order, since
  // once the uid is no longer root the group can no longer be changed. The function always exits,
  // so it runs only in an EXPECT_EXIT child.
  if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                           ::setresuid(65534, 65534, 65534) != 0)) {
    std::perror("becoming nobody");
    std::exit(2);
  }
  std::exit(body());
}

// The ranking file is read-only: the player's save replaces it all the same,
// as a rename needs no write permission on the file it replaces.
TEST_F(RealFilesTest, APlayerSavesOverTheReadOnlyRanking) {
  // The child must work in this test's folder, not in one of its own.
  GTEST_FLAG_SET(death_test_style, "fast");
  writeFile(path("tomiro.dat"), "old");
  ::chmod(path("tomiro.dat").c_str(), 0444);
  ::chmod(dir.c_str(), 0777);
  // The child saves with its own RealFileSystem. Any error text goes to stderr, and the exit code
  // 1 is what fails the check.
  EXPECT_EXIT(asAPlayer([&] {
                raster::RealFileSystem player;
                const auto saved = player.save(path("tomiro.dat"), image("new"));
                if (!saved) std::fprintf(stderr, "save: %s\n", saved.error().c_str());
                return saved ? 0 : 1;
              }),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(contents(path("tomiro.dat")), "new");
  // The replaced file keeps mode 0444, because the image's default marks are read-only.
  EXPECT_EQ(modeOf(path("tomiro.dat")), 0444u);
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"tomiro.dat"});
}

// Only a file that is not there loads as absent: one the player may not
// look at is a failure in the system's words, never taken for none.
TEST_F(RealFilesTest, LoadAnswersAbsentOnlyWhenNothingIsThere) {
  GTEST_FLAG_SET(death_test_style, "fast");
  writeFile(path("plain"), "x");
  ASSERT_TRUE(fs::create_directory(path("shut")));
  writeFile(path("shut/tomiro.dat"), "x");
  writeFile(path("unreadable"), "x");
  ::chmod(path("unreadable").c_str(), 0);
  ::chmod(path("shut").c_str(), 0600);  // no search permission
  ::chmod(dir.c_str(), 0777);
  struct Case {
    std::string path;
    std::string answer;  // "absent", or the failure
  };
  // A path that runs through a regular file fails with ENOTDIR, which still counts as absent. A
  // file with mode 0, a folder without search permission and the folder itself each give the
  // system's own error text instead.
  const std::vector<Case> cases = {
      {path("missing"), "absent"},
      {path("no/folder/file"), "absent"},
      {path("plain/tomiro.dat"), "absent"},  // a file where the folder should be
      {path("unreadable"), "Permission denied"},
      {path("shut/tomiro.dat"), "Permission denied"},
      {dir, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EXIT(asAPlayer([&] {
                  raster::RealFileSystem player;
                  const auto loaded = player.load(c.path, 100);
                  // The result is turned into one word, so a single comparison covers failure,
                  // presence and absence.
                  const std::string answer =
                      !loaded ? loaded.error() : loaded.value() ? "a file" : "absent";
                  if (answer != c.answer) std::fprintf(stderr, "answered %s\n", answer.c_str());
                  return answer == c.answer ? 0 : 1;
                }),
                ::testing::ExitedWithCode(0), "");
  }
  ::chmod(path("shut").c_str(), 0755);
}

// The limit is inclusive: 101 bytes fail against 100 but load against 101. An empty file with
// limit 0 loads as present with no bytes, not as absent.
TEST_F(RealFilesTest, LoadRefusesAFileLargerThanTheLimit) {
  const std::string p = path("big");
  writeFile(p, std::string(101, 'a'));
  EXPECT_EQ(files.load(p, 100).error(), "File too large");
  const auto whole = files.load(p, 101);
  ASSERT_TRUE(whole) << whole.error();
  ASSERT_TRUE(whole.value());
  EXPECT_EQ(whole.value()->bytes.size(), 101u);
  writeFile(p, "");
  const auto empty = files.load(p, 0);
  ASSERT_TRUE(empty) << empty.error();
  ASSERT_TRUE(empty.value());
  EXPECT_TRUE(empty.value()->bytes.empty());
}

// Each operation on a missing path reports the system's ENOENT text. The save into a missing
// folder creates nothing, so the folder stays empty.
TEST_F(RealFilesTest, FailuresAnswerTheSystemsDescription) {
  const std::string missing = path("missing");
  const std::string none = "No such file or directory";
  EXPECT_EQ(files.remove(missing).error(), none);
  EXPECT_EQ(files.replace(missing, path("other")).error(), none);
  EXPECT_EQ(files.keepAside(missing, path("aside")).error(), none);
  EXPECT_EQ(files.save(path("no/folder/file"), image("x")).error(), none);
  EXPECT_TRUE(namesIn(dir).empty());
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
  // Read-only means no write bit for owner, group or others. "Other" means any exec bit. So
  // owner_read plus group_write is writable, and owner_read plus owner_exec is read-only and
  // "other".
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
    const auto loaded = files.load(p, 10);
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(loaded.value());
    EXPECT_EQ(loaded.value()->marks, (platform::FileMarks{c.readOnly, c.other}));
  }
}

// keepAside tries the given name first, then the name with -2, -3 and so on, and renames into the
// first one no file has. Here the base and -2 are taken, so the file lands at -3.
TEST_F(RealFilesTest, KeepAsideTakesTheFirstNameNoFileHasAndNeverReplacesOne) {
  const std::string aside = path("tomiro.dat.rejected-20261214-030000");
  writeFile(aside, "first");
  writeFile(aside + "-2", "second");
  writeFile(path("tomiro.dat"), "third");
  ASSERT_EQ(files.keepAside(path("tomiro.dat"), aside).error(), "");
  EXPECT_EQ(contents(aside), "first");
  EXPECT_EQ(contents(aside + "-2"), "second");
  EXPECT_EQ(contents(aside + "-3"), "third");
  EXPECT_FALSE(fs::exists(path("tomiro.dat")));

  // With every suffix up to -999 taken, the call fails with EEXIST and the source stays where it
  // was. No name past -999 is tried, since the call does not succeed.
  for (int n = 4; n <= 999; ++n) writeFile(aside + "-" + std::to_string(n), "taken");
  writeFile(path("tomiro.dat"), "last");
  EXPECT_EQ(files.keepAside(path("tomiro.dat"), aside).error(), "File exists");
  EXPECT_EQ(contents(path("tomiro.dat")), "last");
  EXPECT_EQ(contents(aside + "-999"), "taken");
}

TEST_F(RealFilesTest, FormatTimeIsDateBlankTimeInUniversalTimeWhateverTheZone) {
  // TZ is saved and restored with tzset, so the zone changes made here do not leak into other
  // tests.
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
  // The two stamps from each zone must read the same in every zone, which shows the formatting
  // uses universal time and not the local zone.
  for (std::size_t i = 0; i < seen.size(); i += 2) {
    EXPECT_EQ(seen[i], "2023/11/14 22:13:20");
    EXPECT_EQ(seen[i + 1], "2024/03/31 01:00:00");
  }
  EXPECT_EQ(files.formatTime(0), "1970/01/01 00:00:00");
}

// The temporary file is renamed over the read-only target, leaving only the target name with the
// new content. remove then deletes it.
TEST_F(RealFilesTest, ReplaceTakesThePlaceOfTheOldFileInOneStep) {
  const std::string target = path("tomiro.dat");
  const std::string temp = path("tomiro.dat.new");
  writeFile(target, "old");
  ::chmod(target.c_str(), 0444);
  writeFile(temp, "new");
  ASSERT_EQ(files.replace(temp, target).error(), "");
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"tomiro.dat"});
  EXPECT_EQ(contents(target), "new");
  ASSERT_EQ(files.remove(target).error(), "");
  EXPECT_TRUE(namesIn(dir).empty());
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
  // A mode of 0 means the case uses an existing file or no path at all. The answer must not depend
  // on a trailing slash, and a 0555 folder is refused even when run as root, so the check looks at
  // the mode bits rather than at what access the caller has.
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
    // The mode is set back to 0755 so the fixture's cleanup can get into the folder.
    if (c.mode != 0) ::chmod(c.folder.c_str(), 0755);
  }
}

// Every missing part of the path is created with mode 0700. An existing folder is taken as it is,
// mode included. A file in the way gives ENOTDIR, whether it is the last part or a parent, and
// nothing is created under it.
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
  // sim is declared before file, so it already exists when file asks for the program folder.
  std::string file = sim.ask(platform::ProgramFolder{}) + "tomiro.dat";
};

TEST_F(SimFilesTest, TheProgramFolderIsARealPrivateFolderEndingInASlash) {
  const std::string folder = sim.ask(platform::ProgramFolder{});
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(fs::is_directory(folder));
  // The file is written straight to the disk, and the simulation's file system sees it, which
  // shows the folder is a real one.
  writeFile(file, "x");
  const auto loaded = sim.files().load(file, 10);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_TRUE(loaded.value());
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
    // The given folder comes back with a slash added, and the folder is still there after the
    // platform is destroyed.
    EXPECT_EQ(s.ask(platform::ProgramFolder{}), kept + "/");
  }
  EXPECT_TRUE(fs::is_directory(kept));
  fs::remove_all(kept);
}

TEST_F(SimFilesTest, TheDataFolderIsPrivateMadeOnlyByTheGameAndRemovedWithThePlatform) {
  std::string root;
  {
    sim::SimPlatform s{sim::SimPlatform::Options{}};
    const std::string data = s.ask(platform::DataFolder{});
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), '/');
    EXPECT_EQ(s.ask(platform::DataFolder{}), data);
    // rfind with position 0 tests for a prefix, so the data folder must not start with the program
    // folder's path.
    EXPECT_NE(data.rfind(s.ask(platform::ProgramFolder{}), 0), 0u) << "inside the program's folder";
    EXPECT_FALSE(fs::exists(data));
    ASSERT_EQ(s.files().makeFolder(data).error(), "");
    EXPECT_TRUE(fs::is_directory(data));
    // data ends in a slash, so the first parent_path only drops the empty last part. root is
    // therefore the folder holding the data folder, and it must be gone once the platform is
    // destroyed.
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
    EXPECT_EQ(s.ask(platform::DataFolder{}), given + "/tomiro/");
  }
  EXPECT_TRUE(fs::is_directory(given));
  fs::remove_all(given);
}

// Returns the save's error text, which is empty on success.
std::string saveThrough(platform::FileSystem& files, const std::string& file,
                        const std::string& text) {
  return files.save(file, image(text)).error();
}

TEST_F(SimFilesTest, TheNthCallOfAnOperationFailsWithTheGivenDescription) {
  using Op = sim::SimPlatform::FileOp;
  auto& files = sim.files();
  // The fault hits only the second Save call. The failed call leaves the first content on disk,
  // and every call, failed or not, is logged in order with its operation, path and error.
  sim.failFileOperation(Op::Save, 2, "No space left on device");
  ASSERT_EQ(saveThrough(files, file, "first"), "");
  EXPECT_EQ(saveThrough(files, file, "second"), "No space left on device");
  const auto got = files.load(file, 100);
  ASSERT_TRUE(got && got.value()) << got.error();
  EXPECT_EQ(got.value()->bytes, bytes("first"));  // the failed call left the disk alone
  EXPECT_EQ(namesIn(sim.ask(platform::ProgramFolder{})), std::set<std::string>{"tomiro.dat"});

  using Call = std::pair<Op, std::string>;
  std::vector<Call> calls;
  for (const auto& c : sim.fileCalls()) {
    EXPECT_EQ(c.path, file);
    calls.emplace_back(c.op, c.error);
  }
  const std::vector<Call> expected = {
      {Op::Save, ""}, {Op::Save, "No space left on device"}, {Op::Load, ""}};
  EXPECT_EQ(calls, expected);
}

TEST_F(SimFilesTest, FaultsCountFromWhenTheyAreSetAndOnlyTheirOperation) {
  using Op = sim::SimPlatform::FileOp;
  auto& files = sim.files();
  ASSERT_EQ(saveThrough(files, file, "x"), "");
  // Faults count from when they are set. keepAside and replace use none of the Save, Remove or
  // Load faults, and each fault fires once: the next load and the next save succeed. The failed
  // load is reported as an error, never as absent.
  sim.failFileOperation(Op::Save, 1, "Input/output error");
  sim.failFileOperation(Op::Remove, 1, "Operation not permitted");
  sim.failFileOperation(Op::Load, 1, "Stale file handle");
  EXPECT_EQ(files.keepAside(file, file + ".aside").error(), "");
  EXPECT_EQ(files.replace(file + ".aside", file).error(), "");
  EXPECT_EQ(saveThrough(files, file, "y"), "Input/output error");
  EXPECT_EQ(files.remove(file).error(), "Operation not permitted");
  EXPECT_EQ(files.load(file, 10).error(), "Stale file handle");  // a failure, never "absent"
  const auto loaded = files.load(file, 10);
  ASSERT_TRUE(loaded && loaded.value()) << loaded.error();
  EXPECT_EQ(loaded.value()->bytes, bytes("x"));
  EXPECT_EQ(saveThrough(files, file, "z"), "");
  EXPECT_EQ(contents(file), "z");
}

}  // namespace
}  // namespace tomiro
