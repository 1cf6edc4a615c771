// The golden scenario: a whole scripted game on the simulation whose log,
// ranking file, final state and transcript must match the expected files in
// this folder byte for byte.
//
// After an intended change of behaviour, rewrite the expected files with
//   TOMIRO_UPDATE_GOLDEN=1 ./test_scenarios
// and read the diff before committing it. In the expected files the log and
// the ranking file have one line per line (their CR LF ends are checked here,
// not stored), and the ranking file's stamp line, which depends on the real
// file time, stands as its shape "<YYYY/MM/DD hh:mm:ss>".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/journal/journal_file.h"
#include "platform/journal/recorder.h"
#include "record/ranking_file.h"
#include "replay/replay.h"
#include "support/harness.h"
#include "support/case_names.h"
#include "whole_game.h"

namespace tomiro::scenario {
namespace {

constexpr std::uint64_t kSeed = 20240611;

std::string expectedPath(const std::string& name) {
  return std::string(TOMIRO_SCENARIO_DIR) + "/" + name;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool updating() {
  const char* v = std::getenv("TOMIRO_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

// Compares with the expected file, or rewrites it when asked to and `writer`
// (only the plain game played with the mouse writes: every other way of
// playing it must match what that wrote).
void matchesExpected(const std::string& name, const std::string& actual, bool writer) {
  const std::string path = expectedPath(name);
  if (updating() && writer) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
    std::cout << "rewrote " << path << "\n";
    return;
  }
  const std::string expected = readText(path);
  ASSERT_FALSE(expected.empty()) << path << " is missing; TOMIRO_UPDATE_GOLDEN=1 writes it";
  if (expected == actual) return;
  // The lines that differ, and the whole actual text beside the test for a diff.
  std::filesystem::create_directories("golden-actual");
  const std::string kept = std::filesystem::absolute("golden-actual/" + name).string();
  std::ofstream(kept, std::ios::binary | std::ios::trunc) << actual;
  std::istringstream e(expected), a(actual);
  std::string le, la, report;
  int differences = 0;
  for (int n = 1; (std::getline(e, le) ? 1 : 0) | (std::getline(a, la) ? 1 : 0); ++n) {
    if (le != la && ++differences <= 8)
      report += "  line " + std::to_string(n) + ":\n    expected: " + le + "\n    actual:   " + la +
                "\n";
    le.clear();
    la.clear();
  }
  ADD_FAILURE() << path << " differs in " << differences << " lines:\n"
                << report << "whole actual text: " << kept;
}

// CR LF lines as plain lines; fails on a lone CR or LF.
std::vector<std::string> splitCrLf(const std::string& text, bool lastHasEnd) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      EXPECT_FALSE(lastHasEnd) << "the last line has no CR LF: " << text.substr(from);
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  for (const std::string& line : lines)
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in: " << line;
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The same scripted game played with the mouse and with the keys alone: both
// must give the expected files.
class WholeGame : public ::testing::TestWithParam<Input> {
 protected:
  static void TearDownTestSuite() {
    for (auto& played : games_) {
      delete played.second.result;
      delete played.second.dir;
    }
    games_.clear();
  }
  // Played once for every test of its input.
  const WholeGameResult& r() const {
    Played& played = games_[GetParam()];
    if (!played.result) {
      played.dir = new testing::TempDir();
      played.result = new WholeGameResult(playWholeGame(played.dir->path(), kSeed, GetParam()));
    }
    return *played.result;
  }
  void matches(const std::string& name, const std::string& actual) const {
    matchesExpected(name, actual, GetParam() == Input::Mouse);
  }
  bool transcriptHas(const std::string& part) const {
    for (const std::string& line : r().transcript)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  struct Played {
    testing::TempDir* dir = nullptr;
    WholeGameResult* result = nullptr;
  };
  static std::map<Input, Played> games_;
};
std::map<Input, WholeGame::Played> WholeGame::games_;

TEST_P(WholeGame, LogMatchesTheExpectedFile) {
  // Cast lines end in CR LF, the summary after the empty line does not.
  const std::vector<std::string> lines = splitCrLf(r().log, false);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_LE(lines.size(), std::size_t(kCastsPerGame + 2)) << "a line a cast, the empty line and the summary";
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back().rfind("　計　", 0), 0u) << lines.back();
  matches("whole_game_log.txt", joined(lines));
}

TEST_P(WholeGame, RankingFileMatchesTheExpectedFile) {
  std::vector<std::string> lines = splitCrLf(r().rankingFile, true);
  ASSERT_EQ(lines.size(), 6u);
  static const std::regex stamp(R"("\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}")");
  EXPECT_TRUE(std::regex_match(lines[5], stamp)) << lines[5];
  lines[5] = "\"<YYYY/MM/DD hh:mm:ss>\"";
  matches("whole_game_ranking.txt", joined(lines));
}

TEST_P(WholeGame, FinalStateMatchesTheExpectedFile) {
  matches("whole_game_state.txt", joined(r().state));
}

TEST_P(WholeGame, TranscriptMatchesTheExpectedFile) {
  matches("whole_game_transcript.txt", joined(r().transcript));
}

// What the script must have gone through, whatever the expected files say:
// a rewritten golden cannot quietly lose a stage of the game (every stage
// the README names: help, record, lure change, change of place, searches,
// every cast with the swings failed each way, retrieves, reel-ins, a snag,
// fights landed and lost, a lost lure, name entry, farewell, a second start).
TEST_P(WholeGame, WentThroughEveryStageOfAGame) {
  const std::string stages[] = {
      "new game: prompt キャスティング", "help ルール: ＜ルール　及び　仕様＞",
      "help キャスト操作: ", "help ルアー操作: ", "help ヒット操作: ", "help その他: ＜その他＞",
      "record: ", "lure change: lure 4", "change of place: place 1", "search: ",
      "cast " + std::to_string(kCastsPerGame) + ": ", "failed: クラッシュ！（押早）",
      "failed: クラッシュ！（押遅）", "failed: クラッシュ！（離早）", "swing without a throw",
      "retrieved;", "reeled in;", "stuck at ", "bite at ", "strike: ", "landed: ", "lost: バラシ！",
      "lost lure acknowledged: ", "name entry: box \"GOLDE\", close button disabled",
      "registered: place 1 \"GOLDE\"", "game over: prompt 新規ゲーム？, record \"投了！\"",
      "farewell: お疲れさま．．．終了します。", "exit: "};
  for (const std::string& stage : stages)
    EXPECT_TRUE(transcriptHas(stage)) << "no step with \"" << stage << "\"";
  const auto& s = r().state;
  auto has = [&](const std::string& line) {
    return std::find(s.begin(), s.end(), line) != s.end();
  };
  EXPECT_TRUE(has("CAST_NUM=" + std::to_string(kCastsPerGame)));
  EXPECT_TRUE(has("exitStatus=0"));
  EXPECT_TRUE(has("RANK_NAME(1)=GOLDE")) << "the only total of a fresh ranking takes place 1";
  EXPECT_TRUE(has("secondStart.messageBoxes=0"));
  EXPECT_TRUE(has("secondStart.prompt=新規ゲーム？"));
  EXPECT_TRUE(has("secondStart.Form4.lblNAME1=GOLDE"));
}

INSTANTIATE_TEST_SUITE_P(ByMouseAndByKeys, WholeGame,
                         ::testing::Values(Input::Mouse, Input::Keys),
                         tomiro::testing::byCaseName);

// The same game with the journal between the game and the simulation (the
// simulation's own numbers passed through), by mouse and by keys: the journal
// changes nothing the game does, and the game replayed from it on a fresh
// simulation writes the same log, total and ranking.
class JournaledWholeGame : public ::testing::TestWithParam<Input> {
 protected:
  struct Journaled {
    testing::TempDir* dir = nullptr;
    WholeGameResult* result = nullptr;
    std::string journalPath;
  };
  static void TearDownTestSuite() {
    for (auto& [input, played] : games_) {
      delete played.result;
      delete played.dir;
    }
    games_.clear();
  }
  // Played once for every test of its input.
  const Journaled& played() const {
    Journaled& j = games_[GetParam()];
    if (!j.result) {
      j.dir = new testing::TempDir();
      std::string* path = &j.journalPath;
      j.result = new WholeGameResult(
          playWholeGame(j.dir->path(), kSeed, GetParam(), [path](sim::SimPlatform& s) {
            journal::Recorder::Options o;
            o.gameVersion = "golden";
            o.clock = [&s] { return s.now(); };
            o.ownRandom = false;
            o.anchorName = record::kRankingFileName;
            auto recorder = std::make_unique<journal::Recorder>(s, o);
            journal::Recorder* r = recorder.get();
            return testing::GameHarness::Wrapped{std::move(recorder), [r, path](int status) {
                                                   r->finish(status);
                                                   *path = r->path();
                                                 }};
          }));
    }
    return j;
  }
  const WholeGameResult& r() const { return *played().result; }
  // "NAME=value" of the recorded game's final state.
  std::string stateOf(const std::string& name) const {
    for (const std::string& line : r().state)
      if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    return "?";
  }

 private:
  static std::map<Input, Journaled> games_;
};
std::map<Input, JournaledWholeGame::Journaled> JournaledWholeGame::games_;

TEST_P(JournaledWholeGame, PlaysExactlyTheGoldenGame) {
  std::vector<std::string> ranking = splitCrLf(r().rankingFile, true);
  ASSERT_EQ(ranking.size(), 6u);
  ranking[5] = "\"<YYYY/MM/DD hh:mm:ss>\"";
  matchesExpected("whole_game_log.txt", joined(splitCrLf(r().log, false)), false);
  matchesExpected("whole_game_ranking.txt", joined(ranking), false);
  matchesExpected("whole_game_state.txt", joined(r().state), false);
  matchesExpected("whole_game_transcript.txt", joined(r().transcript), false);
}

TEST_P(JournaledWholeGame, ReplaysToTheSameLogTotalAndRanking) {
  const std::string& journalPath = played().journalPath;
  const std::string folder = played().dir->path();
  ASSERT_FALSE(journalPath.empty()) << "no journal beside the ranking file";
  EXPECT_EQ(journalPath.rfind(folder + "/journal/", 0), 0u) << journalPath;
  platform::Bytes bytes;
  std::string error;
  ASSERT_TRUE(journal::readJournalFile(journalPath, bytes, error)) << error;

  std::vector<std::string> state;
  sim::SimPlatform simulation(testing::suiteOptions());
  replay::Options options;
  options.atEnd = [&state](Game& g) {
    const auto& st = g.st;
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, int>>{{"CAST_NUM", st.CAST_NUM}, {"GET_NUM", st.GET_NUM},
                                                  {"TOTAL_KG", st.TOTAL_KG}, {"MAX_CM", st.MAX_CM},
                                                  {"BIG_GET", st.BIG_GET}, {"PLACE_NUM", st.PLACE_NUM},
                                                  {"LURE_NUM", st.LURE_NUM}, {"SERCH_NUM", st.SERCH_NUM},
                                                  {"RANK_POS", st.RANK_POS}})
      state.push_back(name + "=" + std::to_string(value));
    for (int i = 1; i <= 5; ++i) {
      const auto k = static_cast<std::size_t>(i);
      state.push_back("RANK_KG(" + std::to_string(i) + ")=" + std::to_string(st.RANK_KG[k]));
      state.push_back("RANK_NAME(" + std::to_string(i) + ")=" + st.RANK_NAME[k]);
    }
  };
  const replay::Result replayed = replay::replayJournal(bytes, simulation, options);
  EXPECT_EQ(replayed.status, 0) << replayed.message;

  // The record window's cast lines: the log without the empty line and the summary.
  std::vector<std::string> casts = splitCrLf(r().log, false);
  ASSERT_GE(casts.size(), 2u);
  casts.resize(casts.size() - 2);
  EXPECT_EQ(replayed.lines, casts);
  EXPECT_EQ(std::to_string(replayed.total), stateOf("TOTAL_KG"));
  for (const std::string& line : state) {
    const std::string name = line.substr(0, line.find('='));
    EXPECT_EQ(line, name + "=" + stateOf(name));
  }
  std::cout << "journal: " << bytes.size() << " bytes for " << r().virtualMs << " ms of play ("
            << bytes.size() * 60000 / std::max<std::int64_t>(1, r().virtualMs) << " bytes a minute)\n";
}

INSTANTIATE_TEST_SUITE_P(ByMouseAndByKeys, JournaledWholeGame,
                         ::testing::Values(Input::Mouse, Input::Keys),
                         tomiro::testing::byCaseName);

TEST(WholeGameRepeat, TheSameSeedPlaysTheSameGame) {
  testing::TempDir a, b;
  const WholeGameResult first = playWholeGame(a.path(), kSeed);
  const WholeGameResult second = playWholeGame(b.path(), kSeed);
  EXPECT_EQ(first.transcript, second.transcript);
  EXPECT_EQ(first.log, second.log);
  EXPECT_EQ(first.state, second.state);
  EXPECT_EQ(first.virtualMs, second.virtualMs);
}

}  // namespace
}  // namespace tomiro::scenario
