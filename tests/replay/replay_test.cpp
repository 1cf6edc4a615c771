// The whole game replayed from journals: a short game as recorded, cut at
// every byte, and random bytes. Whatever the input, the replay ends with 0,
// 1 or 2 and a reason, never with a crash (tools/sanitize.sh runs this under
// the sanitizers).
#include <gtest/gtest.h>

#include <signal.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/journal/format.h"
#include "platform/journal/journal_file.h"
#include "platform/journal/recorder.h"
#include "record/ranking_file.h"
#include "replay/replay.h"
#include "support/harness.h"
#include "replay/journaled_game.h"

namespace tomiro {
namespace {

using platform::Bytes;
using platform::MouseButton;
using testing::GameHarness;
using testing::journaled;

struct ShortGame {
  Bytes journal;
  std::vector<std::string> log;  // the record window's cast lines
  int total = 0;
};

// A cast spent: a swing, and the line let go `press` ms after it began.
void spendACast(GameHarness& h, int press) {
  h.startCasting();
  const std::int64_t t = h.now() + 200;
  h.sim.click(t, "Form1.picP");
  h.sim.mouseDown(t + press, "Form1.picP", MouseButton::Right);
  h.sim.mouseUp(t + press + 200, "Form1.picP", MouseButton::Right);
  h.run(3000);
  h.clickPrompt();
  h.run(500);
}

// A new game, two casts spent (an early press, a swing without a throw and
// a late one), the record looked at, then Esc and the farewell box.
ShortGame playShortGame() {
  ShortGame out;
  {
    GameHarness h({}, journaled(out.journal));
    h.newGame();
    for (int press : {300, 1650}) spendACast(h, press);
    testing::readTheRecordAndLeave(h, out.log, out.total);
  }
  return out;
}

const ShortGame& shortGame() {
  static const ShortGame game = playShortGame();
  return game;
}

replay::Result replayed(const Bytes& journal) {
  sim::SimPlatform simulation(testing::suiteOptions());
  return replay::replayJournal(journal, simulation);
}

TEST(ReplayedGame, AShortGameReplaysToItsLogAndTotal) {
  const ShortGame& game = shortGame();
  ASSERT_EQ(game.log.size(), 2u);
  const replay::Result r = replayed(game.journal);
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(r.lines, game.log);
  EXPECT_EQ(r.total, game.total);
}

// The system asks the game to end after a cast: in the middle of the next
// swing (a pump of the swing's), or with the record window open (its modal
// loop). The program ends with 128 + the signal, its journal ends naming
// the signal, and it replays to the cast and total it had, with status 0.
TEST(ReplayedGame, ARunAskedToEndReplaysToWhereItWas) {
  const struct {
    int signal;
    bool inTheRecordWindow;
  } cases[] = {{SIGTERM, false}, {SIGINT, true}, {SIGHUP, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal));
    Bytes journal;
    int total = -1;
    {
      GameHarness h({}, journaled(journal));
      h.newGame();
      spendACast(h, 300);
      if (c.inTheRecordWindow) {
        h.sim.terminate(h.now() + 1000, c.signal);
        h.click("cmdING");
      } else {
        h.startCasting();
        const std::int64_t t = h.now() + 200;
        h.sim.click(t, "Form1.picP");
        h.sim.terminate(t + 700, c.signal);
      }
      h.run(3000);
      ASSERT_EQ(h.sim.exitStatus(), 128 + c.signal);
      total = h.game.st.TOTAL_KG;
    }
    const std::string text(journal.begin(), journal.end());
    journal::Decoder d(text);
    ASSERT_EQ(d.readHeader(), journal::Decoder::Header::Ok);
    std::optional<journal::Record> last;
    while (auto r = d.next()) last = r;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->kind, journal::Kind::End);
    EXPECT_EQ(last->a, 128 + c.signal);
    EXPECT_EQ(last->b, c.signal);
    const replay::Result r = replayed(journal);
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_NE(r.message.find("ended by signal " + std::to_string(c.signal)), std::string::npos)
        << r.message;
    EXPECT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.total, total);
  }
}

TEST(ReplayedGame, CutAtEveryByteItStopsWithOneOrTwoAndSaysWhere) {
  const Bytes& whole = shortGame().journal;
  int cutShort = 0, damaged = 0, refused = 0;
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const replay::Result r = replayed(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    ASSERT_TRUE(r.status == 1 || r.status == 2) << "cut at " << cut << ": " << r.status;
    ASSERT_FALSE(r.message.empty()) << "cut at " << cut;
    if (r.status == 2) ++refused;
    else if (r.message.find("cut short after record") != std::string::npos) ++cutShort;
    else if (r.message.find("damaged at record") != std::string::npos) ++damaged;
    else ADD_FAILURE() << "cut at " << cut << ": " << r.message;
  }
  // Every cut inside the header is no journal; between records a cut, inside one damage.
  EXPECT_GT(refused, 10);
  EXPECT_GT(cutShort, 50);
  EXPECT_GT(damaged, 50);
}

// Each block of records carries its checksum: a changed bit is damage (or
// no journal), never a whole run and never the game departing.
TEST(ReplayedGame, AFlippedBitIsNeverReplayedAsWholeNorTakenForADeparture) {
  const Bytes& whole = shortGame().journal;
  const std::size_t bits = whole.size() * 8, flips = 700;
  int damaged = 0;
  for (std::size_t i = 0; i < flips; ++i) {
    const std::size_t bit = i * bits / flips;
    Bytes flipped = whole;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    const replay::Result r = replayed(flipped);
    ASSERT_NE(r.status, 0) << "bit " << bit << " replays as whole";
    EXPECT_EQ(r.message.find("departure"), std::string::npos) << "bit " << bit << ": " << r.message;
    if (r.message.find("damaged at record") != std::string::npos) ++damaged;
  }
  // Only the header's flips are refused, and only a flip of the last check's
  // kind leaves a tail that reads as a run cut short.
  EXPECT_GT(damaged, static_cast<int>(flips) * 9 / 10);
}

TEST(ReplayedGame, RandomBytesAreRefusedOrStopWithAReason) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 300; ++round) {
    Bytes bytes;
    // Half of them behind a proper header, some after a piece of a real journal.
    if (round % 2 == 0) journal::Encoder::header(bytes, "1.0");
    if (round % 3 == 0) {
      const Bytes& real = shortGame().journal;
      bytes.assign(real.begin(), real.begin() + static_cast<std::ptrdiff_t>(random() % real.size()));
    }
    const std::size_t n = random() % 300;
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
    const replay::Result r = replayed(bytes);
    EXPECT_TRUE(r.status == 1 || r.status == 2) << "round " << round << ": " << r.message;
    EXPECT_FALSE(r.message.empty()) << "round " << round;
  }
}

}  // namespace
}  // namespace tomiro
