// The journal on disk: which old runs the pruning keeps (the newest and
// those whose game still holds a place), and a run that dies of a signal.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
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
  for (int signal : {SIGTERM, SIGABRT}) {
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

}  // namespace
}  // namespace tomiro::journal
