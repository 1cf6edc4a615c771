// A small program on the simulation, journaled and then replayed on a fresh
// simulation: the replay hands it exactly what it received, in the same
// frames, with the machine's answers; and where the program does something
// else, the replay stops and names the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/door.h"
#include "platform/journal/journal_file.h"
#include "platform/journal/recorder.h"
#include "platform/journal/replayer.h"
#include "platform/sim/sim_platform.h"
#include "support/harness.h"

namespace tomiro::journal {
namespace {

using platform::ControlKind;
using platform::MouseButton;
using platform::WindowKind;

platform::WindowDesign design(const std::string& name, WindowKind kind) {
  platform::WindowDesign d;
  d.name = name;
  d.kind = kind;
  d.clientSize = {300, 200};
  return d;
}

// Notes everything it receives: a main window with a button, a text box
// whose filter upper-cases, a picture toggle; a dialog shown modally from a
// timer's third tick; a file it looks for and one it writes.
// What a replayed program may do otherwise than the recorded one.
struct Changes {
  bool startTimer = true;
  std::string written = "rows";
  std::string lock = "x.lock";
  bool focusAway = false;   // the box's press hands the focus to the button
  bool hideToggle = false;  // the toggle's click hides it
  bool closeDialog = false;  // OK closes its dialog, which has no close handler
};

struct Program {
  Program(platform::Platform& p, std::vector<std::string>& trace, Changes changes = {})
      : p(p), trace(trace), changes(changes) {}

  void start() {
    main = p.createWindow(design("W", WindowKind::Main), nullptr);
    button = &main->add(ControlKind::Button, "b", {0, 0, 50, 20});
    box = &main->add(ControlKind::TextBox, "t", {0, 30, 80, 20});
    toggle = &main->add(ControlKind::PictureToggle, "g", {0, 60, 20, 20});
    timer = p.createTimer("tm", 100);
    dialog = p.createWindow(design("D", WindowKind::Dialog), main.get());
    ok = &dialog->add(ControlKind::Button, "ok", {0, 0, 50, 20});
    box->setMaxLength(5);
    box->setInputFilter([this](const std::string& text, int& caret) {
      trace.push_back("filter " + text + " at " + std::to_string(caret));
      std::string upper = text;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return upper;
    });
    box->onTextChanged = [this] { trace.push_back("text " + box->text()); };
    button->onClick = [this] {
      trace.push_back("click");
      if (changes.startTimer) timer->start();
      p.sleep(150);
      p.pumpEvents();  // the first tick comes in here
      trace.push_back("click done");
    };
    timer->onTick = [this] {
      trace.push_back("tick " + std::to_string(p.random()));
      if (++ticks < 3) return;
      timer->stop();
      dialog->showModal();
      trace.push_back("dialog closed");
    };
    ok->onClick = [this] {
      trace.push_back("ok");
      if (changes.closeDialog) dialog->close();
      else dialog->hide();
    };
    toggle->onClick = [this] {
      trace.push_back(toggle->checked() ? "toggle on" : "toggle off");
      if (changes.hideToggle) toggle->setVisible(false);
    };
    box->onMouseUp = [this](MouseButton) {
      if (changes.focusAway) button->setFocus();
    };
    main->onKeyDown = [this](int key) {
      trace.push_back("key " + std::to_string(key));
      if (key == platform::kKeyEscape) {
        const bool taken = p.ask(platform::SingleInstance{p.ask(platform::ProgramFolder{}) + changes.lock});
        trace.push_back(std::string("lock ") + (taken ? "taken" : "held"));
        trace.push_back("now " + std::to_string(p.files().now()));
        save(p.ask(platform::ProgramFolder{}) + "y.dat");
        p.quit(0);
      }
    };
    main->onKeyRepeat = [this](int key) { trace.push_back("repeat " + std::to_string(key)); };
    main->onKeyUp = [this](int key) { trace.push_back("up " + std::to_string(key)); };
    main->show();
    const platform::Size s = p.ask(platform::ScreenSize{});
    trace.push_back("screen " + std::to_string(s.w) + "x" + std::to_string(s.h));
    const auto x = p.files().load(p.ask(platform::ProgramFolder{}) + "x.dat", 100);
    trace.push_back(std::string("x.dat ") + (x && x.value() ? "is there" : "is not"));
    p.reseedFromClock();
    box->setText("abc");  // its change comes at the pump, unfiltered (the filter is the player's)
    p.pumpEvents();
  }

  // Traced only when whole: a replay cut before it fails it silently.
  void save(const std::string& path) {
    const platform::FileImage image{{changes.written.begin(), changes.written.end()}, 1700000000, {true, false}};
    if (p.files().save(path, image)) trace.push_back("saved");
  }

  platform::Platform& p;
  std::vector<std::string>& trace;
  Changes changes;
  std::unique_ptr<platform::Window> main, dialog;
  std::unique_ptr<platform::Timer> timer;
  platform::Control *button = nullptr, *box = nullptr, *toggle = nullptr, *ok = nullptr;
  int ticks = 0;
};

struct Recorded {
  std::vector<std::string> trace;
  std::string journal;
};

// The program played by a scripted player on the simulation, journaled.
Recorded record(bool ownRandom, Changes changes = {}) {
  Recorded out;
  testing::TempDir dir;
  sim::SimPlatform::Options options = testing::suiteOptions();
  options.folder = dir.path();
  options.screen = {1280, 1024};
  std::ofstream(dir.path() + "/x.dat") << "here";
  sim::SimPlatform sim(options);
  Recorder::Options o;
  o.gameVersion = "test";
  o.clock = [&sim] { return sim.now(); };
  o.ownRandom = ownRandom;
  o.folder = dir.path() + "/journal";
  std::string path;
  {
    Recorder recorder(sim, o);
    Program program(recorder, out.trace, changes);
    sim.start([&] { program.start(); });
    sim.click(100, "W.b");
    sim.click(450, "D.ok");
    sim.click(500, "W.t");
    sim.type(520, "xy");
    sim.click(600, "W.g");
    sim.keyDown(640, 'Z');
    sim.keyRepeat(660, 'Z');
    sim.keyUp(680, 'Z');
    sim.key(700, platform::kKeyEscape);
    EXPECT_TRUE(sim.runScript(5000));
    EXPECT_EQ(sim.exitStatus(), 0);
    recorder.finish(0);
    path = recorder.path();
  }
  platform::Bytes bytes;
  std::string error;
  EXPECT_TRUE(readJournalFile(path, bytes, error)) << error;
  out.journal.assign(bytes.begin(), bytes.end());
  return out;
}

struct Replayed {
  std::vector<std::string> trace;
  Replayer::Outcome outcome;
  std::vector<std::string> folderAfter;
};

Replayed replay(const std::string& journal, Changes changes = {}, std::string version = {}) {
  Replayed out;
  sim::SimPlatform sim(testing::suiteOptions());
  {
    Replayer replayer(sim, journal, {.watch = false, .gameVersion = std::move(version)});
    Program program(replayer, out.trace, changes);
    out.outcome = replayer.run([&] { program.start(); });
  }
  for (const auto& e : std::filesystem::directory_iterator(sim.ask(platform::ProgramFolder{})))
    out.folderAfter.push_back(e.path().filename().string());
  return out;
}

class JournalReplay : public ::testing::TestWithParam<bool> {};

TEST_P(JournalReplay, GivesTheProgramExactlyWhatItReceived) {
  const Recorded recorded = record(GetParam());
  const std::vector<std::string> expected = {
      "screen 1280x1024", "x.dat is there", "text abc", "click"};
  ASSERT_GE(recorded.trace.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<std::string>(recorded.trace.begin(), recorded.trace.begin() + 4), expected);
  // The first tick came inside the click's pump; the dialog's OK in its modal loop.
  const auto at = [&](const std::string& s) {
    return std::find(recorded.trace.begin(), recorded.trace.end(), s) - recorded.trace.begin();
  };
  EXPECT_LT(at("click done"), at("ok"));
  EXPECT_EQ(recorded.trace[4].rfind("tick", 0), 0u) << recorded.trace[4];
  EXPECT_LT(at("ok"), at("dialog closed"));
  EXPECT_LT(at("text ABCXY"), at("toggle on"));

  const Replayed replayed = replay(recorded.journal);
  EXPECT_EQ(replayed.outcome.status, 0) << replayed.outcome.message;
  EXPECT_EQ(replayed.trace, recorded.trace);
  EXPECT_TRUE(replayed.folderAfter.empty()) << "the replay made " << replayed.folderAfter[0];
}

INSTANTIATE_TEST_SUITE_P(OwnAndPassedRandomNumbers, JournalReplay, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Own" : "Passed"); });

// The platform's own answer to a close nobody listens to (the window hides,
// at the next pump) ends the modal wait in the replay as it did in the run.
TEST(JournalReplay, AWindowTheGameClosesWithoutAHandlerClosesInTheReplayToo) {
  const Recorded recorded = record(true, {.closeDialog = true});
  ASSERT_NE(std::find(recorded.trace.begin(), recorded.trace.end(), "dialog closed"), recorded.trace.end());
  const Replayed replayed = replay(recorded.journal, {.closeDialog = true});
  EXPECT_EQ(replayed.outcome.status, 0) << replayed.outcome.message;
  EXPECT_EQ(replayed.trace, recorded.trace);
}

TEST(JournalReplay, AProgramThatDoesSomethingElseDepartsAtTheRecordItMissed) {
  const Recorded recorded = record(true);
  const struct {
    Changes changes;
    const char* message;
    const char* version = "";  // this program's, when compared
  } cases[] = {
      {{.startTimer = false, .written = "rows"}, "(Tick tm in frame"},
      {{.startTimer = true, .written = "other rows"}, "the game asks for save P:y.dat 1700000000"},
      {{.startTimer = true, .written = "rows", .lock = "other.lock"},
       "the game asks for the lock P:other.lock instead of P:x.lock"},
      {{.startTimer = true, .written = "other rows"}, "the game asks for save P:y.dat 1700000000", "test"},
      // Keys and typing only where the focus is, as on both platforms.
      {{.focusAway = true}, "(KeyDown W.t (key 88) in the main event loop): W.t did not have the focus when the key was pressed"},
      {{.hideToggle = true}, "(KeyDown W.g (key 90) in the main event loop): W.g is hidden"},
  };
  for (const auto& c : cases) {
    const Replayed replayed = replay(recorded.journal, c.changes, c.version);
    EXPECT_EQ(replayed.outcome.status, 1);
    EXPECT_NE(replayed.outcome.message.find("departure at record"), std::string::npos)
        << replayed.outcome.message;
    EXPECT_NE(replayed.outcome.message.find(c.message), std::string::npos)
        << replayed.outcome.message;
    EXPECT_EQ(replayed.outcome.message.find("another build"), std::string::npos)
        << replayed.outcome.message;
  }
  // Of another build: the departure says so, naming both.
  const Replayed other = replay(recorded.journal, {.startTimer = false}, "2.0");
  EXPECT_EQ(other.outcome.status, 1);
  EXPECT_NE(other.outcome.message.find(
                "(Tick tm in frame 3): the timer tm is not running; the journal was written by "
                "another build (game test), this is game 2.0"),
            std::string::npos)
      << other.outcome.message;
}

TEST(JournalReplay, AJournalCutShortOrDamagedReplaysUpToTheCut) {
  const Recorded recorded = record(true);
  std::vector<std::size_t> starts;  // where each record begins, and the closing check
  {
    Decoder d(recorded.journal);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
    while (d.next()) starts.push_back(d.recordBegin());
    starts.push_back(d.recordEnd());
    EXPECT_EQ(d.damage(), "");
  }
  ASSERT_GE(starts.size(), 10u);
  std::string flipped = recorded.journal;
  flipped[starts[starts.size() - 6] + 1] ^= 0x10;
  const struct {
    std::string journal;
    const char* message;
    bool tailReplayed;  // a tail after the last check is replayed; a bad block is not
  } cases[] = {
      // The end of the run without its check is no end.
      {recorded.journal.substr(0, starts.back()), "cut short after record", true},
      {recorded.journal.substr(0, starts[starts.size() - 2]), "cut short after record", true},
      // Before the save (the clock's answer before it was journaled whole).
      {recorded.journal.substr(0, starts[starts.size() - 3]), "cut short after record", true},
      {recorded.journal.substr(0, starts[starts.size() - 3] + 1), "damaged at record", false},
      {flipped, "checksum", false},
  };
  for (const auto& c : cases) {
    const Replayed replayed = replay(c.journal);
    EXPECT_EQ(replayed.outcome.status, 1);
    EXPECT_NE(replayed.outcome.message.find(c.message), std::string::npos)
        << replayed.outcome.message;
    // What reached the program from a tail was what it received; of a bad
    // block nothing did (the stopped replay answers nothing).
    if (!c.tailReplayed) continue;
    ASSERT_LE(replayed.trace.size(), recorded.trace.size());
    EXPECT_EQ(replayed.trace,
              std::vector<std::string>(recorded.trace.begin(),
                                       recorded.trace.begin() +
                                           static_cast<std::ptrdiff_t>(replayed.trace.size())));
    EXPECT_GE(replayed.trace.size(), recorded.trace.size() - 3);
  }
}

// The longest text the reader takes is journaled whole; a longer one stops
// the journal there (a cut one would replay as what the game never
// received), and the replay says so.
TEST(JournalReplay, ATextLongerThanTheReaderTakesStopsTheJournalNotTheRun) {
  const struct {
    std::size_t written;
    int status;
    const char* message;
  } cases[] = {
      // A saved file's data is its byte of marks, then its content.
      {kMaxTextBytes - 1, 0, ""},
      {kMaxTextBytes, 1, "the journal stops after record"},
  };
  for (const auto& c : cases) {
    const Changes changes{.startTimer = true, .written = std::string(c.written, 'r')};
    const Recorded recorded = record(true, changes);
    EXPECT_EQ(recorded.trace.back(), "saved");
    const Replayed replayed = replay(recorded.journal, changes);
    EXPECT_EQ(replayed.outcome.status, c.status) << replayed.outcome.message;
    EXPECT_NE(replayed.outcome.message.find(c.message), std::string::npos)
        << replayed.outcome.message;
    if (c.status == 0) {
      EXPECT_EQ(replayed.trace, recorded.trace);
    }
  }
}

TEST(JournalReplay, NoJournalAndAnotherFormatAreRefused) {
  for (const char* bytes :
       {"", "0,\"- - -\"\r\n", "tomiro journal 7\ngame 9\n", "tomiro journal 1\ngame 1.0\n"}) {
    const Replayed replayed = replay(bytes);
    EXPECT_EQ(replayed.outcome.status, 2) << bytes;
    EXPECT_TRUE(replayed.trace.empty());
  }
}

TEST(JournalReplay, TheJournalHoldsNoPathOfTheMachine) {
  const Recorded recorded = record(true);
  EXPECT_EQ(recorded.journal.find(std::filesystem::temp_directory_path().string()), std::string::npos);
  EXPECT_NE(recorded.journal.find("P:x.dat"), std::string::npos);
  EXPECT_NE(recorded.journal.find("P:x.lock"), std::string::npos);
}

// The program prints the journal's path at its exit after such a failure.
TEST(JournalRecording, AHandlerThatFailsIsNoted) {
  sim::SimPlatform sim(testing::suiteOptions());
  Recorder recorder(sim, {});
  auto window = recorder.createWindow(design("W", WindowKind::Main), nullptr);
  auto& button = window->add(ControlKind::Button, "b", {0, 0, 50, 20});
  button.onClick = [] { throw std::runtime_error("a fault of the game's"); };
  window->show();
  EXPECT_FALSE(recorder.sawError());
  sim.click(100, "W.b");
  EXPECT_THROW(sim.runUntil(200), std::runtime_error);
  EXPECT_TRUE(recorder.sawError());
}

// The journal taps the platform's delivery path: what the game holds are
// the platform's own objects, which the inspection answers for.
TEST(JournalRecording, TheGameHoldsThePlatformsOwnObjects) {
  sim::SimPlatform sim(testing::suiteOptions());
  Recorder recorder(sim, {});
  auto window = recorder.createWindow(design("W", WindowKind::Main), nullptr);
  auto& label = window->add(ControlKind::Label, "l", {0, 0, 50, 20});
  auto timer = recorder.createTimer("tm", 100);
  label.setToolTip("tip");
  EXPECT_EQ(window.get(), static_cast<platform::Window*>(sim.window("W")));
  EXPECT_EQ(&label, static_cast<platform::Control*>(sim.control("W.l")));
  EXPECT_EQ(timer.get(), sim.timer("tm"));
  EXPECT_EQ(sim.inspection().toolTip(label), "tip");
}

// One journal at a time taps a platform, and none once it is gone: the
// game's handlers are the platform's business again.
TEST(JournalRecording, TheTapComesAndGoesWithTheRecorder) {
  sim::SimPlatform sim(testing::suiteOptions());
  auto window = sim.createWindow(design("W", WindowKind::Main), nullptr);
  auto& button = window->add(ControlKind::Button, "b", {0, 0, 50, 20});
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  window->show();
  {
    Recorder recorder(sim, {});
    EXPECT_NE(sim.door()->tap(), nullptr);
    sim.click(100, "W.b");
    sim.runUntil(200);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(recorder.bytes(), 0u);
  }
  EXPECT_EQ(sim.door()->tap(), nullptr);
  sim.click(300, "W.b");
  sim.runUntil(400);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace tomiro::journal
