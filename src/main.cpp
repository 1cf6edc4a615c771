// The program: the game on the Qt platform, every run journaled; or a
// journal played back (--replay, on the simulation or --watch in the window).
#include <cstdio>
#include <string>
#include <string_view>

#include "core/game.h"
#include "platform/journal/journal_file.h"
#include "platform/journal/recorder.h"
#include "platform/qt/command_line.h"
#include "platform/qt/qt_platform.h"
#include "platform/sim/sim_platform.h"
#include "record/ranking_file.h"
#include "replay/printable.h"
#include "replay/replay.h"
#include "shell/startup.h"

namespace {

void say(std::FILE* out, const std::string& line) {
  std::fputs((line + "\n").c_str(), out);
  std::fflush(out);
}

// The journal goes into journal/ beside the ranking file, wherever the game
// keeps that; the runs whose games still hold a place there stay.
tomiro::journal::Recorder::Options journalOptions() {
  tomiro::journal::Recorder::Options o;
  o.gameVersion = TOMIRO_VERSION;
  o.anchorName = tomiro::record::kRankingFileName;
  o.keep.rankingName = tomiro::record::kRankingFileName;
  // A place is a row with a weight above 0 ("125,\"ABC\""): never a fresh row or the stamp.
  o.keep.isPlace = [](std::string_view row) { return !row.empty() && row[0] >= '1' && row[0] <= '9'; };
  return o;
}

int play(int argc, char** argv) {
  auto platform = tomiro::qtp::QtPlatform::create(argc, argv);
  tomiro::journal::Recorder journal(*platform, journalOptions());
  journal.reportCrashes();
  platform->endOnSignals();
  int status = 0;
  {
    tomiro::Game game(journal);
    status = platform->run([&game] { tomiro::shell::Main(game); });
  }
  journal.finish(status, platform->endingSignal());
  if (journal.sawError() && !journal.path().empty())
    say(stderr, "tomiro: the journal of this run, to attach to a report: " + journal.path());
  return status;
}

// Whatever comes from the journal (names, texts, versions) is escaped on the
// way to the terminal: the file may come from anyone.
int replay(const tomiro::qtp::CommandLine& line, int argc, char** argv) {
  using tomiro::replay::printable;
  tomiro::platform::Bytes bytes;
  std::string error;
  if (!tomiro::journal::readJournalFile(line.replay, bytes, error)) {
    say(stderr, "tomiro: " + printable(line.replay) + ": " + printable(error));
    return 2;
  }
  tomiro::replay::Result result;
  const tomiro::replay::Options options{.watch = line.watch, .gameVersion = TOMIRO_VERSION, .atEnd = {}};
  if (line.watch) {
    auto platform = tomiro::qtp::QtPlatform::create(argc, argv);
    platform->run([&] { result = tomiro::replay::replayJournal(bytes, *platform, options); });
  } else {
    // No display, no files: the simulation in a folder of its own, removed after.
    tomiro::sim::SimPlatform simulation({});
    result = tomiro::replay::replayJournal(bytes, simulation, options);
    if (result.status != 2) {
      for (const std::string& cast : result.lines) say(stdout, printable(cast));
      say(stdout, "total " + std::to_string(result.total));
    }
  }
  if (!result.message.empty())
    say(stderr, "tomiro: " + printable(line.replay) + ": " + printable(result.message));
  return result.status;
}

}  // namespace

int main(int argc, char** argv) {
  const tomiro::qtp::CommandLine line = tomiro::qtp::readCommandLine(argc, argv);
  if (line.exit) return *line.exit;
  if (!line.replay.empty()) return replay(line, argc, argv);
  return play(argc, argv);
}
