// What the replayer takes from a journal it cannot trust: names only as the
// recorder gives them (so a journal cannot make the replay hold more than
// the game ever had), and --watch's waiting for any time a journal holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/journal/replayer.h"
#include "platform/sim/sim_platform.h"
#include "support/harness.h"

namespace tomiro::journal {
namespace {

Record name(std::uint64_t object, std::string text) {
  Record r;
  r.kind = Kind::Name;
  r.object = object;
  r.text = std::move(text);
  return r;
}

Record delivery(Kind kind, std::uint64_t object) {
  Record r;
  r.kind = kind;
  r.object = object;
  return r;
}

Record end() {
  Record r;
  r.kind = Kind::End;
  return r;
}

std::string journalOf(const std::vector<Record>& records) {
  const Bytes out = encodeJournal("test", records);
  return std::string(out.begin(), out.end());
}

// A window W with a button b; its click and Esc end the program.
Replayer::Outcome replay(const std::string& journal, std::vector<std::string>* trace = nullptr) {
  sim::SimPlatform sim(testing::suiteOptions());
  Replayer replayer(sim, journal, {});
  std::unique_ptr<platform::Window> window;
  return replayer.run([&] {
    platform::WindowDesign d;
    d.name = "W";
    d.clientSize = {200, 100};
    window = replayer.createWindow(d, nullptr);
    auto& b = window->add(platform::ControlKind::Button, "b", {0, 0, 50, 20});
    window->onKeyDown = [trace](int key) {
      if (trace) trace->push_back("key " + std::to_string(key));
    };
    b.onClick = [&replayer, trace] {
      if (trace) trace->push_back("click");
      replayer.quit(0);
    };
    window->show();
  });
}

TEST(ReplayedNames, AreTakenOnlyAsTheRecorderNumbersThem) {
  const struct {
    std::vector<Record> records;
    const char* damage;
  } cases[] = {
      {{name(2, "W"), delivery(Kind::KeyDown, 2)}, "a Name numbered 2 where the next is 1"},
      {{name(0, "W"), delivery(Kind::KeyDown, 0)}, "a Name numbered 0 where the next is 1"},
      {{name(1, "W"), delivery(Kind::KeyDown, 1), name(1, "W.b"), delivery(Kind::Click, 1)},
       "a Name numbered 1 where the next is 2"},
      {{name(1, "W"), delivery(Kind::KeyDown, 1), name(2, "W"), delivery(Kind::KeyDown, 2)},
       "a second Name for W"},
      {{name(1, ""), delivery(Kind::KeyDown, 1)}, "an empty Name"},
      {{name(1, "W"), name(2, "W.b"), delivery(Kind::Click, 2)},
       "a Name where the object named before it should get its delivery"},
      {{name(1, "W"), end()}, "the object named in record 1 gets no delivery next"},
      {{name(1, "W"), name(2, "W.b")}, "should get its delivery"},
      {{name(1, "W"), delivery(Kind::KeyDown, 1), name(2, "W.b"), delivery(Kind::KeyDown, 1)},
       "the object named in record 3 gets no delivery next"},
  };
  for (const auto& c : cases) {
    const Replayer::Outcome out = replay(journalOf(c.records));
    EXPECT_EQ(out.status, 1) << c.damage;
    EXPECT_NE(out.message.find("the journal is damaged at record"), std::string::npos) << out.message;
    EXPECT_NE(out.message.find(c.damage), std::string::npos) << out.message;
  }
}

TEST(ReplayedNames, NamesInTheRecordersOrderReachTheGame) {
  std::vector<std::string> trace;
  const Replayer::Outcome out = replay(journalOf({name(1, "W"), delivery(Kind::KeyDown, 1),
                                                  name(2, "W.b"), delivery(Kind::Click, 2), end()}),
                                       &trace);
  EXPECT_EQ(out.status, 0) << out.message;
  EXPECT_EQ(trace, (std::vector<std::string>{"key 0", "click"}));
}

// A journal of nothing but names stops at its second: nothing is held for
// the rest of the file, however large.
TEST(ReplayedNames, AJournalOfNamesStopsAtTheSecond) {
  std::vector<Record> records;
  for (std::uint64_t n = 1; n <= 50000; ++n) records.push_back(name(n, "W.c" + std::to_string(n)));
  const Replayer::Outcome out = replay(journalOf(records));
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.message.find("damaged at record 2 "), std::string::npos) << out.message;
}

// Deliveries by name, each object named before its first, as the recorder does.
std::string journalTo(const std::vector<std::pair<std::string, Record>>& deliveries) {
  std::vector<Record> records;
  std::vector<std::string> named;
  for (const auto& [object, r] : deliveries) {
    auto it = std::find(named.begin(), named.end(), object);
    if (it == named.end()) {
      named.push_back(object);
      records.push_back(name(named.size(), object));
      it = named.end() - 1;
    }
    records.push_back(r);
    records.back().object = static_cast<std::uint64_t>(it - named.begin()) + 1;
  }
  // The run ended by a signal where the game waits: a whole replay ends there.
  records.push_back(end());
  records.back().a = 128 + 15;
  records.back().b = 15;
  return journalOf(records);
}

Record input(Kind kind, std::int64_t a = 0, std::string text = {}) {
  Record r;
  r.kind = kind;
  r.a = a;
  r.text = std::move(text);
  return r;
}

struct Box {
  bool focused = true;
  bool enabled = true;
  bool shown = true;
};

// A window W with a text box t: what reached the game, and how the replay ended.
Replayer::Outcome replayToBox(const std::string& journal, Box box, std::vector<std::string>& trace) {
  sim::SimPlatform sim(testing::suiteOptions());
  Replayer replayer(sim, journal, {});
  std::unique_ptr<platform::Window> window;
  return replayer.run([&] {
    platform::WindowDesign d;
    d.name = "W";
    d.clientSize = {200, 100};
    window = replayer.createWindow(d, nullptr);
    window->add(platform::ControlKind::Label, "l", {0, 30, 80, 20});
    auto& t = window->add(platform::ControlKind::TextBox, "t", {0, 0, 80, 20});
    window->onKeyDown = [&trace](int key) { trace.push_back("W key " + std::to_string(key)); };
    t.onKeyDown = [&trace](int key) { trace.push_back("t key " + std::to_string(key)); };
    t.onTextChanged = [&trace, &t] { trace.push_back("t text " + t.text()); };
    t.setInputFilter([&trace](const std::string& text, int&) {
      trace.push_back("t filter " + text);
      return text;
    });
    window->show();
    if (box.focused) t.setFocus();
    t.setEnabled(box.enabled);
    t.setVisible(box.shown);
  });
}

// As both platforms hand input on: a key to the control that had the focus
// when it was pressed (its window heard it first), typing to the one with
// the focus, nothing to a control hidden or disabled.
TEST(ReplayedInput, KeysAndTextReachOnlyTheControlWithTheFocus) {
  using D = std::vector<std::pair<std::string, Record>>;
  const struct {
    D deliveries;
    Box box;
    const char* departure;  // none: replayed whole
    std::vector<std::string> trace;
  } cases[] = {
      {D{{"W", input(Kind::KeyDown, 65)}, {"W.t", input(Kind::KeyDown, 65)},
         {"W.t", input(Kind::Filter, 1, "A")}, {"W.t", input(Kind::TextChanged, 1, "A")}},
       {}, "", {"W key 65", "t key 65", "t filter A", "t text A"}},
      {D{{"W.t", input(Kind::TextChanged, 1, "A")}}, {.focused = false}, "W.t does not have the focus", {}},
      // A window made active with nothing focused focuses its first control
      // that takes the focus, as the real program's toolkit does.
      {D{{"W", input(Kind::Activate)}, {"W", input(Kind::KeyDown, 65)}, {"W.t", input(Kind::KeyDown, 65)}},
       {.focused = false}, "", {"W key 65", "t key 65"}},
      {D{{"W", input(Kind::Activate)}, {"W", input(Kind::KeyDown, 65)}, {"W.t", input(Kind::KeyDown, 65)}},
       {.focused = false, .enabled = false}, "W.t is disabled", {"W key 65"}},
      {D{{"W.t", input(Kind::Filter, 1, "A")}}, {.focused = false}, "W.t does not have the focus", {}},
      {D{{"W.t", input(Kind::TextChanged, 1, "A")}}, {.enabled = false}, "W.t is disabled", {}},
      {D{{"W.t", input(Kind::TextChanged, 1, "A")}}, {.shown = false}, "W.t is hidden", {}},
      {D{{"W", input(Kind::KeyDown, 65)}, {"W.t", input(Kind::KeyDown, 65)}}, {.shown = false},
       "W.t is hidden", {"W key 65"}},
      // A key to a control without its press, or after another key's.
      {D{{"W.t", input(Kind::KeyDown, 65)}}, {}, "W.t did not have the focus when the key was pressed", {}},
      {D{{"W", input(Kind::KeyDown, 65)}, {"W.t", input(Kind::KeyDown, 66)}}, {},
       "did not have the focus when the key was pressed", {"W key 65"}},
      {D{{"W", input(Kind::KeyDown, 65)}, {"W.t", input(Kind::KeyDown, 65)}, {"W.t", input(Kind::KeyDown, 65)}},
       {}, "did not have the focus when the key was pressed", {"W key 65", "t key 65"}},
      {D{{"W", input(Kind::KeyDown, 65)}, {"W.t", input(Kind::KeyDown, 65)}}, {.focused = false},
       "did not have the focus when the key was pressed", {"W key 65"}},
      {D{{"W.t", input(Kind::KeyRepeat, 65)}}, {}, "W.t hears no repeat or release of a key", {}},
      {D{{"W.t", input(Kind::KeyUp, 65)}}, {}, "W.t hears no repeat or release of a key", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> trace;
    const Replayer::Outcome out = replayToBox(journalTo(c.deliveries), c.box, trace);
    const std::string departure = c.departure;
    if (departure.empty()) {
      EXPECT_EQ(out.status, 0) << out.message;
    } else {
      EXPECT_EQ(out.status, 1) << departure;
      EXPECT_NE(out.message.find("departure at record"), std::string::npos) << out.message;
      EXPECT_NE(out.message.find(departure), std::string::npos) << out.message;
    }
    EXPECT_EQ(trace, c.trace) << departure;
  }
}

TEST(WatchPacing, WaitsWithoutOverflowForAnyTime) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kPause = kLongestPauseMs;
  const struct {
    std::int64_t due, elapsed, skipped;
    std::int64_t wait, skippedAfter;
  } cases[] = {
      {1000, 400, 0, 600, 0},
      {1000, 1000, 0, 0, 0},
      {1000, 5000, 0, 0, 0},
      {kPause + 1000, 1000, 0, kPause, 0},
      // A long pause is cut to the longest, and the cut counts from then on.
      {kPause + 5000, 0, 0, kPause, 5000},
      {kPause + 5000, kPause, 5000, 0, 5000},
      {kPause + 9000, kPause, 5000, 4000, 5000},
      // The largest time the reader takes, and beyond.
      {kMax / 4, 0, 0, kPause, kMax / 4 - kPause},
      {kMax, 0, 0, kPause, kMax - kPause},
      {kMax, 0, kMax - 10, 10, kMax - 10},
      {kMax, kMax, kMax, 0, kMax},
      {kMax, 0, kMax, 0, kMax},
      {kMin, kMax, 0, 0, 0},
      {kMin, 0, kMax, 0, kMax},
      {kMax, kMin, 0, kPause, kMax - kPause},
      {kMax, 0, 1, kPause, kMax - kPause},
  };
  for (const auto& c : cases) {
    std::int64_t skipped = c.skipped;
    EXPECT_EQ(watchWait(c.due, c.elapsed, skipped), c.wait) << c.due << " " << c.elapsed << " " << c.skipped;
    EXPECT_EQ(skipped, c.skippedAfter) << c.due << " " << c.elapsed << " " << c.skipped;
  }
}

}  // namespace
}  // namespace tomiro::journal
