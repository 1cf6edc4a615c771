// The journal on disk: which old runs the pruning keeps (the newest and
// those whose game still holds a place), and a run that dies of a signal.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

Record fileCall(FileOp op, const std::string& key, const std::string& data, std::string error = {}) {
  Record r;
  r.kind = Kind::File;
  r.a = static_cast<std::int64_t>(op);
  r.text = key;
  r.data = data;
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
       {fileCall(FileOp::Read, "P:tomiro.dat", rows(kBefore)),
        fileCall(FileOp::Write, "P:tomiro.dat.new", rows(after))},
       after,
       {added}},
      {"a registered total pushed out since",
       {fileCall(FileOp::Read, "D:tomiro.dat", rows(kBefore)),
        fileCall(FileOp::Write, "D:tomiro.dat.new", rows(after))},
       pushedOut,
       {}},
      {"a fresh file holds no place",
       {fileCall(FileOp::Write, "P:tomiro.dat.new", rows({kFresh, kFresh, kFresh, kFresh, kFresh}))},
       {kFresh, kFresh, kFresh, kFresh, kFresh},
       {}},
      {"a write that failed",
       {fileCall(FileOp::Read, "P:tomiro.dat", rows(kBefore)),
        fileCall(FileOp::Write, "P:tomiro.dat.new", rows(after), "No space left on device")},
       after,
       {}},
      {"another file's lines",
       {fileCall(FileOp::Write, "P:other.dat", rows(after))},
       after,
       {}},
      {"two games, the first pushed out by the second run's own",
       {fileCall(FileOp::Read, "P:tomiro.dat", rows({kFresh, kFresh, kFresh, kFresh, kFresh})),
        fileCall(FileOp::Write, "P:tomiro.dat.new", rows({"50,\"ONE\"", kFresh, kFresh, kFresh, kFresh})),
        fileCall(FileOp::Write, "P:tomiro.dat.new",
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
  const std::string ranked = journalOf({fileCall(FileOp::Read, "P:tomiro.dat", rows(kBefore)),
                                        fileCall(FileOp::Write, "P:tomiro.dat.new",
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

// Run in a child that dies of the signal: what it held is on disk, the run's
// end names the signal, and standard error names the file.
void dieWithJournal(const std::string& folder, int signal) {
  JournalFile file;
  Bytes bytes;
  Encoder::header(bytes, "test");
  file.append(bytes);
  file.open(folder, policy());
  file.reportCrashes();
  Record tick;
  tick.kind = Kind::Tick;
  tick.object = 1;
  bytes.clear();
  Encoder().encode(tick, bytes);
  file.append(bytes);  // held, not flushed
  ::raise(signal);
}

TEST(JournalCrash, ASignalClosesTheJournalWithItsNumberAndPrintsThePath) {
  for (int signal : {SIGSEGV, SIGABRT, SIGQUIT}) {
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

std::vector<Record> recordsOfTheOnlyJournal(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
  EXPECT_EQ(files.size(), 1u);
  if (files.size() != 1) return {};
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(readJournalFile(files[0].string(), bytes, error)) << error;
  const std::string text(bytes.begin(), bytes.end());
  Decoder d(text);
  EXPECT_EQ(d.readHeader(), Decoder::Header::Ok);
  std::vector<Record> records;
  while (auto r = d.next()) records.push_back(*r);
  EXPECT_EQ(d.damage(), "");
  return records;
}

Bytes tickBytes() {
  Record tick;
  tick.kind = Kind::Tick;
  tick.object = 1;
  Bytes bytes;
  Encoder().encode(tick, bytes);
  return bytes;
}

std::uintmax_t sizeOf(const std::string& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) return e.file_size();
  return 0;
}

// In a child started with `signal` ignored, as nohup starts a program: the
// signal stays ignored, and when it comes the journal is neither cut nor
// ended; the run goes on and ends as usual.
void ignoredAtTheStart(const std::string& folder, int signal) {
  ::signal(signal, SIG_IGN);
  JournalFile file;
  Bytes bytes;
  Encoder::header(bytes, "test");
  file.append(bytes);
  file.open(folder, policy());
  file.reportCrashes();
  file.append(tickBytes());
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  if (now.sa_handler != SIG_IGN || (now.sa_flags & SA_SIGINFO)) std::_Exit(3);
  const std::uintmax_t before = sizeOf(folder);
  ::raise(signal);
  if (sizeOf(folder) < before) std::_Exit(4);
  file.append(tickBytes());
  Record end;
  end.kind = Kind::End;
  bytes.clear();
  Encoder().encode(end, bytes);
  file.close(bytes);
  std::_Exit(0);
}

TEST(JournalCrash, ASignalIgnoredAtTheStartStaysIgnoredAndTheRunGoesOn) {
  for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGABRT, SIGSEGV}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    testing::TempDir dir;
    const std::string folder = dir.path() + "/journal";
    EXPECT_EXIT(ignoredAtTheStart(folder, signal), ::testing::ExitedWithCode(0), "");
    const std::vector<Record> records = recordsOfTheOnlyJournal(folder);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, Kind::Tick);
    EXPECT_EQ(records[1].kind, Kind::Tick);
    EXPECT_EQ(records[2].kind, Kind::End);
    EXPECT_EQ(records[2].a, 0);
    EXPECT_EQ(records[2].b, 0);
  }
}

// The program's requests to end are its own to answer as an ordinary exit:
// the journal leaves them as they were.
void requestsLeftAlone() {
  testing::TempDir dir;
  JournalFile file;
  Bytes bytes;
  Encoder::header(bytes, "test");
  file.append(bytes);
  file.open(dir.path() + "/journal", policy());
  file.reportCrashes();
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
  Bytes bytes;
  Encoder::header(bytes, "test");
  file.append(bytes);
  file.open(folder, policy());
  file.reportCrashes();
  file.append(tickBytes());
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
  file.append(tickBytes());
  pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
  std::_Exit(6);
}

TEST(JournalCrash, ASignalFromOutsideIsTakenByTheWritingThread) {
  testing::TempDir dir;
  const std::string folder = dir.path() + "/journal";
  EXPECT_EXIT(quitFromOutsideOnAnotherThread(folder), ::testing::KilledBySignal(SIGQUIT),
              "tomiro: the journal of this run");
  const std::vector<Record> records = recordsOfTheOnlyJournal(folder);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].kind, Kind::Tick);
  EXPECT_EQ(records[1].kind, Kind::Tick);
  EXPECT_EQ(records[2].kind, Kind::End);
  EXPECT_EQ(records[2].b, SIGQUIT);
}

}  // namespace
}  // namespace tomiro::journal
