// The journal on disk: which old runs the pruning keeps (the newest and
// those whose game still holds a place), and a run that dies of a signal.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/journal/file_calls.h"
#include "platform/journal/journal_file.h"
#include "support/harness.h"

namespace tomiro::journal {
namespace {

const std::string kFresh = "0,\"- - -\"";

KeepPolicy policy(int runs = 20) {
  KeepPolicy keep;
  keep.runs = runs;
  keep.rankingName = "tomiro.dat";
  keep.isPlace = [](std::string_view row) { return !row.empty() && row[0] >= '1' && row[0] <= '9'; };
  return keep;
}

std::string rows(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\r\n";
  return s;
}

// A load or save of a read-only file with this content, as the recorder
// writes it down (an empty content with no marks byte: a load that found
// nothing).
Record fileCall(FileOp op, const std::string& key, const std::string& content, std::string error = {}) {
  Record r;
  r.kind = Kind::File;
  r.a = static_cast<std::int64_t>(op);
  r.text = key;
  r.data = content.empty() ? std::string() : "\x01" + content;
  r.error = std::move(error);
  return r;
}

std::string journalOf(const std::vector<Record>& records) {
  Bytes out;
  Encoder::header(out, "test");
  Encoder e;
  for (const Record& r : records) e.encode(r, out);
  return std::string(out.begin(), out.end());
}

const std::vector<std::string> kBefore = {"100,\"AAA\"", "90,\"BBB\"", kFresh, kFresh, kFresh,
                                          "\"2026/12/13 10:00:00\""};

TEST(JournalPruning, ARunHoldsTheRowsItWroteThatTheRankingStillHolds) {
  const std::string added = "95,\"NEW\"";
  const std::vector<std::string> after = {"100,\"AAA\"", added, "90,\"BBB\"", kFresh, kFresh};
  const std::vector<std::string> pushedOut = {"300,\"X\"", "200,\"Y\"", "150,\"Z\"", "120,\"W\"",
                                              "100,\"AAA\""};
  const struct {
    const char* name;
    std::vector<Record> run;
    std::vector<std::string> ranking;
    std::vector<std::string> held;
  } cases[] = {
      {"a registered total still ranked",
       {fileCall(FileOp::Load, "P:tomiro.dat", rows(kBefore)),
        fileCall(FileOp::Save, "P:tomiro.dat", rows(after))},
       after,
       {added}},
      {"a registered total pushed out since",
       {fileCall(FileOp::Load, "D:tomiro.dat", rows(kBefore)),
        fileCall(FileOp::Save, "D:tomiro.dat", rows(after))},
       pushedOut,
       {}},
      {"a fresh file holds no place",
       {fileCall(FileOp::Load, "P:tomiro.dat", ""),
        fileCall(FileOp::Save, "P:tomiro.dat", rows({kFresh, kFresh, kFresh, kFresh, kFresh}))},
       {kFresh, kFresh, kFresh, kFresh, kFresh},
       {}},
      {"a write that failed",
       {fileCall(FileOp::Load, "P:tomiro.dat", rows(kBefore)),
        fileCall(FileOp::Save, "P:tomiro.dat", rows(after), "No space left on device")},
       after,
       {}},
      {"a new file a cut save left, adopted, then a save",
       {fileCall(FileOp::Load, "P:tomiro.dat.new", rows(kBefore)),
        fileCall(FileOp::Save, "P:tomiro.dat", rows(after))},
       after,
       {added}},
      {"another file's lines",
       {fileCall(FileOp::Save, "P:other.dat", rows(after))},
       after,
       {}},
      {"two games, the first pushed out by the second run's own",
       {fileCall(FileOp::Load, "P:tomiro.dat", rows({kFresh, kFresh, kFresh, kFresh, kFresh})),
        fileCall(FileOp::Save, "P:tomiro.dat", rows({"50,\"ONE\"", kFresh, kFresh, kFresh, kFresh})),
        fileCall(FileOp::Save, "P:tomiro.dat",
                 rows({"300,\"X\"", "200,\"Y\"", "150,\"Z\"", "120,\"W\"", "60,\"TWO\""}))},
       {"300,\"X\"", "200,\"Y\"", "150,\"Z\"", "120,\"W\"", "60,\"TWO\""},
       {"300,\"X\"", "200,\"Y\"", "150,\"Z\"", "120,\"W\"", "60,\"TWO\""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(placesHeld(journalOf(c.run), policy(), rows(c.ranking)), c.held) << c.name;
  EXPECT_TRUE(placesHeld("not a journal", policy(), rows(after)).empty());
}

TEST(JournalPruning, KeepsTheNewestRunsAndThoseHoldingAPlace) {
  testing::TempDir dir;
  const std::string folder = dir.path() + "/journal/";
  std::filesystem::create_directories(folder);
  const std::string place = "95,\"NEW\"";
  std::ofstream(dir.path() + "/tomiro.dat", std::ios::binary)
      << rows({"100,\"AAA\"", place, "90,\"BBB\"", kFresh, kFresh, "\"2026/12/13 10:00:00\""});
  const std::string ranked = journalOf({fileCall(FileOp::Load, "P:tomiro.dat", rows(kBefore)),
                                        fileCall(FileOp::Save, "P:tomiro.dat",
                                                 rows({"100,\"AAA\"", place, "90,\"BBB\"", kFresh, kFresh}))});
  std::vector<std::string> names;
  for (int i = 10; i < 40; ++i) {
    names.push_back("202612" + std::to_string(i) + "-100000.000.journal");
    std::ofstream(folder + names.back(), std::ios::binary) << (i == 12 ? ranked : journalOf({}));
  }
  std::ofstream(folder + "notes.txt") << "not ours";
  // The run going on now is among the oldest names (a clock set back).
  pruneRuns(folder, names[0], policy(5));

  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {names[0], names[2]};
  expected.insert(expected.end(), names.end() - 4, names.end());
  expected.push_back("notes.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Only what the game named and wrote is pruned: each of these would go if it
// were taken for an old run holding no place.
TEST(JournalPruning, FilesTheGameDidNotWriteStay) {
  testing::TempDir dir;
  namespace fs = std::filesystem;
  const std::string folder = dir.path() + "/journal/";
  fs::create_directories(folder);
  const std::string journal = journalOf({});
  std::ofstream(dir.path() + "/elsewhere.journal") << journal;
  const struct {
    std::string name;
    std::function<void(const std::string& path)> make;
    bool stays;
  } cases[] = {
      {"20261201-100000.000.journal", [](const std::string& p) { std::ofstream(p) << "not a journal"; }, true},
      {"20261202-100000.000.journal",
       [](const std::string& p) { std::ofstream(p) << "tomiro journal 1\ngame 1.0\n"; }, true},
      {"20261203-100000.000.journal", [](const std::string& p) { fs::create_directory(p); }, true},
      {"20261204-100000.000.journal",
       [&](const std::string& p) { fs::create_symlink(dir.path() + "/elsewhere.journal", p); }, true},
      {"20261205-100000.000.journal.bak", [&](const std::string& p) { std::ofstream(p) << journal; }, true},
      {"my20261206-100000.000.journal", [&](const std::string& p) { std::ofstream(p) << journal; }, true},
      {"20261207-100000.000-1.journal", [&](const std::string& p) { std::ofstream(p) << journal; }, true},
      {"20261207-100000.000-100.journal", [&](const std::string& p) { std::ofstream(p) << journal; }, true},
      {"20261207-1000.000.journal", [&](const std::string& p) { std::ofstream(p) << journal; }, true},
      {"notes.txt", [](const std::string& p) { std::ofstream(p) << "mine"; }, true},
      {"20261208-100000.000-2.journal", [&](const std::string& p) { std::ofstream(p) << journal; }, false},
      {"20261209-100000.000.journal", [&](const std::string& p) { std::ofstream(p) << journal; }, false},
      {"20261229-100000.000.journal", [&](const std::string& p) { std::ofstream(p) << journal; }, true},
  };
  std::vector<std::string> expected = {"20261230-100000.000.journal"};
  std::ofstream(folder + expected[0]) << journal;
  for (const auto& c : cases) {
    c.make(folder + c.name);
    if (c.stays) expected.push_back(c.name);
  }
  pruneRuns(folder, expected[0], policy(2));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(folder), expected);
  EXPECT_TRUE(fs::exists(dir.path() + "/elsewhere.journal"));
}

// No ranking: no run holds a place. A ranking that is there but cannot be
// read: no run can be shown to hold none.
TEST(JournalPruning, NothingIsPrunedWhileTheRankingCannotBeRead) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    std::function<void(const std::string& path)> ranking;
    bool pruned;
  } cases[] = {
      {"no ranking", [](const std::string&) {}, true},
      {"a ranking", [](const std::string& p) { std::ofstream(p) << rows(kBefore); }, true},
      {"a folder in its place", [](const std::string& p) { fs::create_directory(p); }, false},
      {"far larger than a ranking",
       [](const std::string& p) { std::ofstream(p) << std::string(1 << 20, '1'); }, false},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    const std::string folder = dir.path() + "/journal/";
    fs::create_directories(folder);
    c.ranking(dir.path() + "/tomiro.dat");
    const std::vector<std::string> names = {"20261210-100000.000.journal", "20261211-100000.000.journal"};
    for (const std::string& name : names) std::ofstream(folder + name) << journalOf({});
    pruneRuns(folder, names[1], policy(1));
    EXPECT_EQ(namesIn(folder), c.pruned ? std::vector<std::string>{names[1]} : names) << c.what;
  }
}

// A journal begun with its header in `folder`, its crashes reported.
bool openWithCrashesReported(JournalFile& file, const std::string& folder) {
  Bytes header;
  Encoder::header(header, "test");
  file.append(header);
  const bool opened = file.open(folder, policy());
  file.reportCrashes();
  return opened;
}

// Run in a child that dies of the signal: what it held is on disk, the run's
// end names the signal, and standard error names the file.
void dieWithJournal(const std::string& folder, int signal) {
  JournalFile file;
  openWithCrashesReported(file, folder);
  Record tick;
  tick.kind = Kind::Tick;
  tick.object = 1;
  Bytes bytes;
  Encoder().encode(tick, bytes);
  file.append(bytes);  // held, not flushed
  ::raise(signal);
}

TEST(JournalCrash, ASignalClosesTheJournalWithItsNumberAndPrintsThePath) {
  // Signals no sanitizer takes over: under one, a SEGV ends in its report.
  for (int signal : {SIGABRT, SIGQUIT, SIGSYS}) {
    testing::TempDir dir;
    const std::string folder = dir.path() + "/journal";
    EXPECT_EXIT(dieWithJournal(folder, signal), ::testing::KilledBySignal(signal),
                "tomiro: the journal of this run, to attach to a report: .*/journal/.*\\.journal");
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(readJournalFile(files[0].string(), bytes, error)) << error;
    const std::string text(bytes.begin(), bytes.end());
    Decoder d(text);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
    std::vector<Record> records;
    while (auto r = d.next()) records.push_back(*r);
    EXPECT_EQ(d.damage(), "");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, Kind::Tick);
    EXPECT_EQ(records[1].kind, Kind::End);
    EXPECT_EQ(records[1].b, signal);
    EXPECT_EQ(records[1].a, 128 + signal);
  }
}

Bytes encoded(const Record& r) {
  Bytes out;
  Encoder().encode(r, out);
  return out;
}

Record tickRecord() {
  Record tick;
  tick.kind = Kind::Tick;
  tick.object = 1;
  return tick;
}

struct Read {
  Bytes bytes;
  std::vector<Record> records;
  std::string damage;
  std::int64_t stopped = 0;
  std::size_t end = 0;  // where the last record handed out ends
};

Read readOnly(const std::string& folder) {
  Read out;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
  EXPECT_EQ(files.size(), 1u);
  if (files.size() != 1) return out;
  std::string error;
  EXPECT_TRUE(readJournalFile(files[0].string(), out.bytes, error)) << error;
  const std::string text(out.bytes.begin(), out.bytes.end());
  Decoder d(text);
  EXPECT_EQ(d.readHeader(), Decoder::Header::Ok);
  while (auto r = d.next()) out.records.push_back(std::move(*r));
  out.damage = d.damage();
  out.stopped = d.stopped();
  out.end = d.recordEnd();
  return out;
}

// The Stop and End the reader keeps to itself, as the writer must have put them.
void expectClosing(const Read& read, StopReason reason, int status, int signal) {
  Record stop;
  stop.kind = Kind::Stop;
  stop.a = static_cast<int>(reason);
  Record end;
  end.kind = Kind::End;
  end.a = status;
  end.b = signal;
  Bytes expected = encoded(stop);
  const Bytes e = encoded(end);
  expected.insert(expected.end(), e.begin(), e.end());
  // After the last record, the check of its block when that was full.
  std::size_t at = read.end;
  if (at < read.bytes.size() && read.bytes[at] == static_cast<std::uint8_t>(Kind::Check))
    for (++at; at < read.bytes.size() && (read.bytes[at++] & 0x80) != 0;) {
    }
  ASSERT_GE(read.bytes.size(), at + expected.size());
  EXPECT_EQ(Bytes(read.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  read.bytes.begin() + static_cast<std::ptrdiff_t>(at + expected.size())),
            expected);
}

// In a child whose files may not grow past `limit` (the kernel refuses as
// on a full disk): ticks until the journal stops, then the run's end.
constexpr rlim_t kFileLimit = 300 * 1024;

void fillTheDisk(const std::string& folder, int signal) {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{kFileLimit, kFileLimit};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  JournalFile file;
  if (!openWithCrashesReported(file, folder)) std::_Exit(2);
  const Bytes tick = encoded(tickRecord());
  for (int i = 0; i < 1000000 && !file.off(); ++i) file.append(tick);
  if (signal != 0) ::raise(signal);
  file.close(3);
  std::_Exit(file.off() ? 0 : 1);
}

TEST(JournalFullDisk, RecordsStopButTheRunStillEndsWithItsCheck) {
  const struct {
    int signal;
    int status;
  } cases[] = {{0, 3}, {SIGABRT, 128 + SIGABRT}, {SIGQUIT, 128 + SIGQUIT}};
  for (const auto& c : cases) {
    testing::TempDir dir;
    const std::string folder = dir.path() + "/journal";
    if (c.signal == 0) {
      EXPECT_EXIT(fillTheDisk(folder, 0), ::testing::ExitedWithCode(0), "");
    } else {
      EXPECT_EXIT(fillTheDisk(folder, c.signal), ::testing::KilledBySignal(c.signal), "tomiro: the journal");
    }
    const Read read = readOnly(folder);
    EXPECT_EQ(read.damage, "") << c.signal;
    EXPECT_EQ(read.stopped, static_cast<int>(StopReason::NoRoom)) << c.signal;
    // The first step of the file held these; no more was reserved.
    EXPECT_GT(read.records.size(), 40000u) << c.signal;
    EXPECT_LE(read.bytes.size(), 256u * 1024u);
    expectClosing(read, StopReason::NoRoom, c.status, c.signal);
  }
}

// The largest records the writer takes, until the journal is as large as a
// reader takes: each comes back whole, and the journal still ends.
TEST(JournalLimits, TheLargestRecordsComeBackWholeUpToTheLargestJournal) {
  testing::TempDir dir;
  const std::string folder = dir.path() + "/journal";
  Record big;
  big.kind = Kind::File;
  big.a = static_cast<std::int64_t>(FileOp::Save);
  big.b = -1;
  big.text = std::string(kMaxTextBytes, 't');
  big.data = std::string(kMaxTextBytes, '\xff');
  big.error = std::string(kMaxTextBytes, 'e');
  std::size_t appended = 0;
  {
    JournalFile file;
    Bytes bytes;
    Encoder::header(bytes, "test");
    file.append(bytes);
    ASSERT_TRUE(file.open(folder, policy()));
    const Bytes record = encoded(big);
    for (; appended < kMaxJournalBytes / record.size() + 2 && !file.off(); ++appended) file.append(record);
    EXPECT_TRUE(file.off());
    file.close(0);
  }
  const Read read = readOnly(folder);
  EXPECT_LE(read.bytes.size(), kMaxJournalBytes);
  EXPECT_EQ(read.damage, "");
  EXPECT_EQ(read.stopped, static_cast<int>(StopReason::TooLarge));
  ASSERT_EQ(read.records.size(), appended - 1);  // the last one did not fit
  for (const Record& r : read.records) {
    ASSERT_EQ(r.text, big.text);
    ASSERT_EQ(r.data, big.data);
    ASSERT_EQ(r.error, big.error);
  }
  expectClosing(read, StopReason::TooLarge, 0, 0);
}

std::uintmax_t sizeOf(const std::string& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) return e.file_size();
  return 0;
}

// The only journal in `folder` holds two ticks and the run's end, whole.
void expectTwoTicksThenTheEnd(const std::string& folder, int status, int signal) {
  const Read read = readOnly(folder);
  EXPECT_EQ(read.damage, "");
  ASSERT_EQ(read.records.size(), 3u);
  EXPECT_EQ(read.records[0].kind, Kind::Tick);
  EXPECT_EQ(read.records[1].kind, Kind::Tick);
  EXPECT_EQ(read.records[2].kind, Kind::End);
  EXPECT_EQ(read.records[2].a, status);
  EXPECT_EQ(read.records[2].b, signal);
}

// In a child started with `signal` ignored, as nohup starts a program: the
// signal stays ignored, and when it comes the journal is neither cut nor
// ended; the run goes on and ends as usual.
void ignoredAtTheStart(const std::string& folder, int signal) {
  ::signal(signal, SIG_IGN);
  JournalFile file;
  openWithCrashesReported(file, folder);
  file.append(encoded(tickRecord()));
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  if (now.sa_handler != SIG_IGN || (now.sa_flags & SA_SIGINFO)) std::_Exit(3);
  const std::uintmax_t before = sizeOf(folder);
  ::raise(signal);
  if (sizeOf(folder) < before) std::_Exit(4);
  file.append(encoded(tickRecord()));
  file.close(0);
  std::_Exit(0);
}

TEST(JournalCrash, ASignalIgnoredAtTheStartStaysIgnoredAndTheRunGoesOn) {
  for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGABRT, SIGSEGV}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    testing::TempDir dir;
    const std::string folder = dir.path() + "/journal";
    EXPECT_EXIT(ignoredAtTheStart(folder, signal), ::testing::ExitedWithCode(0), "");
    expectTwoTicksThenTheEnd(folder, 0, 0);
  }
}

// The program's requests to end are its own to answer as an ordinary exit:
// the journal leaves them as they were.
void requestsLeftAlone() {
  testing::TempDir dir;
  JournalFile file;
  openWithCrashesReported(file, dir.path() + "/journal");
  int code = 0;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    ++code;
    if (now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO)) std::_Exit(code);
  }
  std::_Exit(0);
}

TEST(JournalCrash, TheRequestsToEndAreLeftToTheProgram) {
  // Defaults in the child whatever this test was started with.
  EXPECT_EXIT(
      {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
        requestsLeftAlone();
      },
      ::testing::ExitedWithCode(0), "");
}

// In a child whose writing thread holds SIGQUIT off while another thread
// takes it from outside: the writer gets it once it lets it in, after the
// record it appended meanwhile. Taken on the other thread, the end would cut
// the journal under the writer.
void quitFromOutsideOnAnotherThread(const std::string& folder) {
  JournalFile file;
  openWithCrashesReported(file, folder);
  file.append(encoded(tickRecord()));
  std::thread([] {
    for (;;) ::pause();
  }).detach();
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGQUIT);
  pthread_sigmask(SIG_BLOCK, &quit, nullptr);
  const pid_t me = ::getpid();
  const pid_t sender = ::fork();
  if (sender == 0) {
    ::kill(me, SIGQUIT);
    std::_Exit(0);
  }
  ::waitpid(sender, nullptr, 0);
  const std::uintmax_t before = sizeOf(folder);
  // Handed on to this thread: pending here, held off.
  for (int i = 0; i < 1000; ++i) {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGQUIT)) break;
    ::usleep(10000);
  }
  if (sizeOf(folder) != before) std::_Exit(5);
  file.append(encoded(tickRecord()));
  pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
  std::_Exit(6);
}

TEST(JournalCrash, ASignalFromOutsideIsTakenByTheWritingThread) {
  testing::TempDir dir;
  const std::string folder = dir.path() + "/journal";
  EXPECT_EXIT(quitFromOutsideOnAnotherThread(folder), ::testing::KilledBySignal(SIGQUIT),
              "tomiro: the journal of this run");
  expectTwoTicksThenTheEnd(folder, 128 + SIGQUIT, SIGQUIT);
}


}  // namespace
}  // namespace tomiro::journal
