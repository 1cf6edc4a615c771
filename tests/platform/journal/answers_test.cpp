// The machine's answers through the journal: each question of the game's is
// recorded in the records it always had, replayed as the machine gave it,
// and a game that asks otherwise than the journal holds departs there.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/journal/journal_file.h"
#include "platform/journal/recorder.h"
#include "platform/journal/replayer.h"
#include "platform/sim/sim_platform.h"
#include "support/harness.h"

namespace tomiro::journal {
namespace {

using namespace platform;

using Questions = std::vector<Question>;

// Asks each question in turn, then ends; `before` comes before each.
void ask(Platform& p, Questions& questions, const std::function<void(std::size_t)>& before = {}) {
  // Each question is answered in place through the platform, so the vector handed in comes back
  // holding the answers the caller compares.
  for (std::size_t i = 0; i < questions.size(); ++i) {
    if (before) before(i);
    p.answer(questions[i]);
  }
  // Quitting with status 0 ends the run; a replay that asks one question more meets the End record
  // this leaves, which the departure test shows as End (status 0).
  p.quit(0);
}

// One recording: the questions as the machine answered them, and the journal file's bytes kept in
// a string for the decoder and the replayer.
struct Recorded {
  Questions answered;
  std::string journal;
};

// `change` changes the machine before each question.
Recorded record(sim::SimPlatform::Options machine, Questions questions,
                const std::function<void(sim::SimPlatform&, std::size_t)>& change = {}) {
  // Each recording gets its own temporary folder, which also becomes the machine's folder, so no
  // two runs share files.
  testing::TempDir dir;
  machine.folder = dir.path();
  sim::SimPlatform sim(testing::suiteOptions(machine));
  Recorder::Options o;
  o.gameVersion = "test";
  // The recorder's clock reads the simulated machine's time rather than the host's.
  o.clock = [&sim] { return sim.now(); };
  o.folder = dir.path() + "/journal";
  std::string path;
  {
    // The game's questions go to the recorder, which passes them on to the machine it wraps and
    // writes down what comes back.
    Recorder recorder(sim, o);
    sim.start([&] {
      ask(recorder, questions, [&](std::size_t i) {
        if (change) change(sim, i);
      });
    });
    // The script must run to its end within the given limit before the recorder is finished with
    // status 0 and its file's path is taken.
    EXPECT_TRUE(sim.runScript(1000));
    recorder.finish(0);
    path = recorder.path();
  }
  Bytes bytes;
  std::string error;
  // The whole file is read back as bytes; if the read fails, the reader's error is printed.
  EXPECT_TRUE(readJournalFile(path, bytes, error)) << error;
  return {std::move(questions), std::string(bytes.begin(), bytes.end())};
}

struct Replayed {
  Questions answered;
  Replayer::Outcome outcome;
};

// The replay runs on a machine with the suite's default options, not the recording machine's, so
// an answer that matches the recorded one must have come from the journal.
Replayed replay(const std::string& journal, Questions questions) {
  sim::SimPlatform sim(testing::suiteOptions());
  Replayer replayer(sim, journal, {});
  // run drives the game against the journal and reports a status, 0 for a clean replay and 1 for a
  // departure or for damage, together with a message.
  const Replayer::Outcome outcome = replayer.run([&] { ask(replayer, questions); });
  return {std::move(questions), outcome};
}

// The answers' records, the run's Seed and End left out.
std::vector<Record> answerRecords(const std::string& journal) {
  // The header must decode as Ok before any record is read; next() yields records until it has
  // none, and an empty damage() shows that the whole journal decoded.
  Decoder d(journal);
  EXPECT_EQ(d.readHeader(), Decoder::Header::Ok);
  std::vector<Record> out;
  while (auto r = d.next())
    if (r->kind != Kind::Seed && r->kind != Kind::End) out.push_back(*r);
  EXPECT_EQ(d.damage(), "");
  return out;
}

// The setting's question has no kind of its own: it is Answer number 1.
constexpr std::uint64_t kSettingCode = 1;

// Builds the record that one answer is expected to produce; only an Answer record carries the
// setting's code in object, and every other kind leaves object at 0.
Record answerOf(Kind kind, std::int64_t a, std::int64_t b = 0, std::string text = {},
                std::string data = {}) {
  Record r;
  r.kind = kind;
  if (kind == Kind::Answer) r.object = kSettingCode;
  r.a = a;
  r.b = b;
  r.text = std::move(text);
  r.data = std::move(data);
  return r;
}

// Puts every field of a record on one line, so a failed string comparison shows both records
// whole.
std::string shown(const Record& r) {
  return std::string(kindName(r.kind)) + " #" + std::to_string(r.object) + " a=" + std::to_string(r.a) + " b=" +
         std::to_string(r.b) + " text=" + r.text + " data=" + r.data;
}

// A folder's path never reaches the journal: the replay gives a made-up one
// where the machine gave one. Every other answer comes back as it was.
void expectReplayedAs(const Question& recorded, const Question& replayed) {
  // Both must hold the same question before std::get can be taken on the replayed one.
  ASSERT_EQ(recorded.index(), replayed.index());
  std::visit(
      [&]<class Q>(const Asked<Q>& r) {
        const auto& answer = std::get<Asked<Q>>(replayed).answer;
        // String answers belong to the folder questions. The replayed path must be empty exactly
        // when the recorded one was; otherwise it must differ from the recorded path and end in a
        // slash.
        if constexpr (std::is_same_v<typename Q::Answer, std::string>) {
          EXPECT_EQ(answer.empty(), r.answer.empty()) << answer;
          if (!r.answer.empty()) {
            EXPECT_NE(answer, r.answer);
            EXPECT_EQ(answer.back(), '/') << answer;
          }
        } else {
          // Every other answer (sizes, numbers, flags and optional settings) must match exactly.
          EXPECT_EQ(answer, r.answer);
        }
      },
      recorded);
}

const char* const kLock = "/elsewhere/tomiro.lock";

// Every question, the screen's twice (the second time as Again).
Questions everyQuestion() {
  // The second three screen questions find their answers unchanged, so each is written as an Again
  // record.
  return {Asked<ScreenSize>{}, Asked<ScreenDpi>{},          Asked<ColorDepth>{},
          Asked<ScreenSize>{}, Asked<ScreenDpi>{},          Asked<ColorDepth>{},
          Asked<ProgramFolder>{}, Asked<DataFolder>{},      Asked<SingleInstance>{{kLock}},
          Asked<Setting>{{"sound"}}, Asked<Setting>{{"window"}}};
}

TEST(JournalAnswers, EveryQuestionIsRecordedAsBeforeAndReplayedAsTheMachineAnswered) {
  // Each case gives a machine, its options and the records expected from everyQuestion, in order.
  // A Folder record's a is 0 for the program folder and 1 for the data folder, and b=1 means the
  // machine gave one. SingleInstance's a is 1 when the lock was free. A setting's a is 1 when the
  // setting was found, with its value in data. The second machine sets no dpi, and its record
  // shows 96.
  const struct {
    const char* machine;
    sim::SimPlatform::Options options;
    std::vector<Record> records;
  } cases[] = {
      {"a large screen, the lock free, a setting kept",
       {.screen = {1280, 1024}, .dpi = 120, .depth = 24, .settings = {{"sound", "off"}}},
       {answerOf(Kind::Screen, 1280, 1024), answerOf(Kind::Dpi, 120), answerOf(Kind::Depth, 24),
        answerOf(Kind::Again, 0), answerOf(Kind::Again, 0), answerOf(Kind::Again, 0),
        answerOf(Kind::Folder, 0, 1), answerOf(Kind::Folder, 1, 1),
        answerOf(Kind::SingleInstance, 1, 0, "?:tomiro.lock"),
        answerOf(Kind::Answer, 1, 0, "sound", "off"), answerOf(Kind::Answer, 0, 0, "window")}},
      {"a 256-colour screen, another copy running, the settings damaged",
       {.screen = {640, 480},
        .depth = 8,
        .otherCopyRunning = true,
        .settings = {{"sound", "off"}},
        .settingsDamaged = true},
       {answerOf(Kind::Screen, 640, 480), answerOf(Kind::Dpi, 96), answerOf(Kind::Depth, 8),
        answerOf(Kind::Again, 0), answerOf(Kind::Again, 0), answerOf(Kind::Again, 0),
        answerOf(Kind::Folder, 0, 1), answerOf(Kind::Folder, 1, 1),
        answerOf(Kind::SingleInstance, 0, 0, "?:tomiro.lock"),
        answerOf(Kind::Answer, 0, 0, "sound"), answerOf(Kind::Answer, 0, 0, "window")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    // Recorded on the case's machine, with every question asked once, in order.
    const Recorded recorded = record(c.options, everyQuestion());
    // The records of each question, as the format has them.
    const std::vector<Record> records = answerRecords(recorded.journal);
    // Asserted, because the loop below indexes both vectors.
    ASSERT_EQ(records.size(), c.records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(shown(records[i]), shown(c.records[i])) << "answer " << i;

    // Fresh, unanswered questions, answered this time only from the journal.
    const Replayed replayed = replay(recorded.journal, everyQuestion());
    EXPECT_EQ(replayed.outcome.status, 0) << replayed.outcome.message;
    ASSERT_EQ(replayed.answered.size(), recorded.answered.size());
    for (std::size_t i = 0; i < recorded.answered.size(); ++i) {
      SCOPED_TRACE("question " + std::to_string(i));
      expectReplayedAs(recorded.answered[i], replayed.answered[i]);
    }
  }
}

// Again stands for the last answer only while the machine gives it.
TEST(JournalAnswers, AnAnswerThatChangedIsWrittenAnew) {
  // Each case changes the screen before the second of three size questions and gives the record
  // expected for that second answer. The default screen is 1024×768, so changing either side
  // writes a new Screen record, while setting the same size keeps Again.
  const struct {
    platform::Size changed;
    Record second;
  } cases[] = {
      {{1024, 600}, answerOf(Kind::Screen, 1024, 600)},
      {{800, 768}, answerOf(Kind::Screen, 800, 768)},
      {{1024, 768}, answerOf(Kind::Again, 0)},
  };
  const Questions asked(3, Asked<ScreenSize>{});
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.second));
    // i == 1 means just before the second question; the first question is always answered with the
    // default size.
    const Recorded recorded = record({}, asked, [&](sim::SimPlatform& sim, std::size_t i) {
      if (i == 1) sim.changeScreen(c.changed);
    });
    const std::vector<Record> records = answerRecords(recorded.journal);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(shown(records[0]), shown(answerOf(Kind::Screen, 1024, 768)));
    EXPECT_EQ(shown(records[1]), shown(c.second));
    // The third answer repeats the second, whether the second was written anew or as Again.
    EXPECT_EQ(shown(records[2]), shown(answerOf(Kind::Again, 0)));
    const Replayed replayed = replay(recorded.journal, asked);
    EXPECT_EQ(replayed.outcome.status, 0) << replayed.outcome.message;
    // Both later answers replay as the changed size, so Again in a replay repeats the latest
    // recorded answer, not the first.
    EXPECT_EQ(std::get<Asked<ScreenSize>>(replayed.answered[1]).answer, c.changed);
    EXPECT_EQ(std::get<Asked<ScreenSize>>(replayed.answered[2]).answer, c.changed);
  }
}

// The question that departs gets what a stopped replay gives.
TEST(JournalAnswers, AnotherQuestionThanTheJournalHoldsDepartsThere) {
  // One recording serves every case; each case changes one question of the replay.
  const Questions asked = {Asked<ScreenSize>{}, Asked<ProgramFolder>{},
                           Asked<SingleInstance>{{kLock}}, Asked<Setting>{{"sound"}}};
  const Recorded recorded = record({.settings = {{"sound", "off"}}}, asked);
  // at is the question's index, instead is what the game asks there, message is part of the
  // expected departure text, and gets is the answer that question must receive. Record numbers
  // count the whole journal, so the first answer is record 2.
  const struct {
    std::size_t at;
    Question instead;
    const char* message;
    Question gets;
  } cases[] = {
      {0, Asked<ScreenDpi>{}, "record 2 (Screen): the game asks for the screen's density",
       Asked<ScreenDpi>{{}, 96}},
      {0, Asked<ColorDepth>{}, "the game asks for the colour depth", Asked<ColorDepth>{{}, 32}},
      // Of the same kind as the one recorded: told apart by its a.
      {1, Asked<DataFolder>{}, "record 3 (Folder): the game asks for the player's data folder",
       Asked<DataFolder>{{}, ""}},
      {2, Asked<SingleInstance>{{"/elsewhere/other.lock"}},
       "record 4 (SingleInstance): the game asks for the lock ?:other.lock instead of ?:tomiro.lock",
       Asked<SingleInstance>{{"/elsewhere/other.lock"}, false}},
      {3, Asked<Setting>{{"window"}}, "the game asks for the setting window instead of sound",
       Asked<Setting>{{"window"}, std::nullopt}},
      {3, Asked<ScreenSize>{}, "(Answer to question 1): the game asks for the screen's size in the main event loop",
       Asked<ScreenSize>{{}, {0, 0}}},
      // One question more than the run asked.
      {4, Asked<Setting>{{"sound"}}, "(End (status 0)): the game asks for the setting sound",
       Asked<Setting>{{"sound"}, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // An index equal to the question count appends, so the replay asks once more than the
    // recording did.
    Questions changed = asked;
    if (c.at < changed.size())
      changed[c.at] = c.instead;
    else
      changed.push_back(c.instead);
    const Replayed replayed = replay(recorded.journal, changed);
    // A departure ends the replay with status 1, and its message contains departure at record.
    EXPECT_EQ(replayed.outcome.status, 1);
    EXPECT_NE(replayed.outcome.message.find("departure at record"), std::string::npos)
        << replayed.outcome.message;
    EXPECT_NE(replayed.outcome.message.find(c.message), std::string::npos)
        << replayed.outcome.message;
    // Questions before the departing one still get their recorded answers.
    for (std::size_t i = 0; i < c.at; ++i) expectReplayedAs(recorded.answered[i], replayed.answered[i]);
    // The departing question gets the stopped replay's answer given in gets: 96 dpi, depth 32, no
    // folder, false for the lock, no setting, or a 0×0 screen.
    expectReplayedAs(c.gets, replayed.answered[c.at]);
  }
}

// A journal that holds what no machine answers is damaged there; the
// question gets what a stopped replay gives.
TEST(JournalAnswers, AnAnswerNoMachineGivesIsDamage) {
  // An empty message marks an answer the replay must accept; otherwise message is part of the
  // expected damage text. The cases bound what is accepted: a 100000×0 screen and 10000 dpi pass,
  // while a negative side, a height of 100001, 0 dpi, depths of 65 or more, and an Again with no
  // earlier answer are damage.
  const struct {
    Record answer;
    Question question;
    const char* message;  // empty: replayed
    Question gets;
  } cases[] = {
      {answerOf(Kind::Screen, -1, 600), Asked<ScreenSize>{}, "a screen of -1×600",
       Asked<ScreenSize>{{}, {0, 0}}},
      {answerOf(Kind::Screen, 800, 100001), Asked<ScreenSize>{}, "a screen of 800×100001",
       Asked<ScreenSize>{{}, {0, 0}}},
      {answerOf(Kind::Screen, 100000, 0), Asked<ScreenSize>{}, "", Asked<ScreenSize>{{}, {100000, 0}}},
      {answerOf(Kind::Dpi, 0), Asked<ScreenDpi>{}, "a density of 0 dpi", Asked<ScreenDpi>{{}, 96}},
      {answerOf(Kind::Dpi, 10000), Asked<ScreenDpi>{}, "", Asked<ScreenDpi>{{}, 10000}},
      {answerOf(Kind::Depth, 65), Asked<ColorDepth>{}, "a colour depth of 65", Asked<ColorDepth>{{}, 32}},
      {answerOf(Kind::Depth, 1LL << 40), Asked<ColorDepth>{}, "a colour depth of 1099511627776",
       Asked<ColorDepth>{{}, 32}},
      {answerOf(Kind::Again, 0), Asked<ColorDepth>{}, "as before, which was never given",
       Asked<ColorDepth>{{}, 32}},
      // A folder the machine did not give comes back as none.
      {answerOf(Kind::Folder, 1, 0), Asked<DataFolder>{}, "", Asked<DataFolder>{{}, ""}},
      {answerOf(Kind::SingleInstance, 7, 0, "?:tomiro.lock"), Asked<SingleInstance>{{kLock}}, "",
       Asked<SingleInstance>{{kLock}, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.answer));
    // A journal built by hand that holds only the case's answer and an End with status 0, so the
    // answer is record 1.
    const Bytes bytes = encodeJournal("test", {c.answer, answerOf(Kind::End, 0)});
    const Replayed replayed = replay(std::string(bytes.begin(), bytes.end()), {c.question});
    // An empty message means the record must replay cleanly.
    if (*c.message == '\0') {
      EXPECT_EQ(replayed.outcome.status, 0) << replayed.outcome.message;
    } else {
      EXPECT_EQ(replayed.outcome.status, 1);
      // Damage ends the replay with status 1 and names record 1.
      EXPECT_NE(replayed.outcome.message.find("damaged at record 1: "), std::string::npos)
          << replayed.outcome.message;
      EXPECT_NE(replayed.outcome.message.find(c.message), std::string::npos)
          << replayed.outcome.message;
    }
    // In either branch the one question gets the case's expected answer.
    expectReplayedAs(c.gets, replayed.answered[0]);
  }
}

// Questions without a kind of their own share the Answer record, told
// apart by their code: an answer to another question is a departure.
TEST(JournalAnswers, AnAnswerToAnotherQuestionDepartsThere) {
  Record other = answerOf(Kind::Answer, 1, 0, "sound", "off");
  // The same record as a setting's answer, but with the next code, so it answers another question.
  other.object = kSettingCode + 1;
  const Bytes bytes = encodeJournal("test", {other, answerOf(Kind::End, 0)});
  const Replayed replayed = replay(std::string(bytes.begin(), bytes.end()), {Asked<Setting>{{"sound"}}});
  EXPECT_EQ(replayed.outcome.status, 1);
  EXPECT_NE(replayed.outcome.message.find(
                "departure at record 1 (Answer to question 2): the game asks for the setting sound"),
            std::string::npos)
      << replayed.outcome.message;
  // The departing setting gets no value.
  expectReplayedAs(Asked<Setting>{{"sound"}, std::nullopt}, replayed.answered[0]);
}

}  // namespace
}  // namespace tomiro::journal
