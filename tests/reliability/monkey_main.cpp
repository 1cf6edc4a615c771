// The monkey's command line: a run of many games (in several processes if
// asked), or the replay of a failing session it saved.
//
//   monkey [--seed N] [--games N] [--jobs N] [--failure-dir DIR]
//   monkey --replay DIR
//
// Without --games the count comes from TOMIRO_MONKEY_GAMES, else 1000 (about
// 40 s here, the run of every test suite).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "monkey.h"
#include "platform/raster/shared.h"

namespace {

using tomiro::reliability::MonkeyOptions;
using tomiro::reliability::MonkeyReport;

// Bad arguments end the program with status 2, through `return usage()` in main.
int usage() {
  std::cerr << "usage: monkey [--seed N] [--games N] [--jobs N] [--failure-dir DIR]\n"
               "       monkey --replay DIR\n";
  return 2;
}

// The counts travel from a worker process to the parent as one line.
std::string countsLine(const MonkeyReport& r) {
  // Fields are space-separated in a fixed order and the line ends with a newline; addCounts reads
  // them back in exactly this order, so a field added here must be added there too, in the same
  // place.
  std::ostringstream s;
  s << r.games << ' ' << r.gamesCompleted << ' ' << r.sessions << ' ' << r.exits << ' '
    << r.events << ' ' << r.catches << ' ' << r.registrations << ' ' << r.lostLures << ' '
    << r.searches << ' ' << r.helpPages << ' ' << r.droppedInputs << ' ' << r.virtualMs << '\n';
  return s.str();
}

// Parses one worker's line in the order countsLine wrote it and adds each field to the running
// total.
void addCounts(MonkeyReport& total, const std::string& line) {
  std::istringstream s(line);
  MonkeyReport r;
  s >> r.games >> r.gamesCompleted >> r.sessions >> r.exits >> r.events >> r.catches >>
      r.registrations >> r.lostLures >> r.searches >> r.helpPages >> r.droppedInputs >>
      r.virtualMs;
  // `seconds` is not summed: the parent measures the whole parallel run's wall time itself.
  total.games += r.games;
  total.gamesCompleted += r.gamesCompleted;
  total.sessions += r.sessions;
  total.exits += r.exits;
  total.events += r.events;
  total.catches += r.catches;
  total.registrations += r.registrations;
  total.lostLures += r.lostLures;
  total.searches += r.searches;
  total.helpPages += r.helpPages;
  total.droppedInputs += r.droppedInputs;
  total.virtualMs += r.virtualMs;
}

// A worker (countsFd >= 0) sends only its counts line through the pipe. A single-process run
// prints the summary instead. Either way a failure's text goes to stderr and the exit status is 1.
int runOne(const MonkeyOptions& options, int countsFd) {
  MonkeyReport r = tomiro::reliability::runMonkey(options);
  if (countsFd >= 0) {
    const std::string line = countsLine(r);
    if (::write(countsFd, line.data(), line.size()) < 0) std::perror("write");
  } else {
    std::cout << "monkey, seed " << options.seed << ": " << r.summary() << std::endl;
  }
  if (!r.failure.empty()) {
    std::cerr << r.failure << std::flush;
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  MonkeyOptions options;
  // A fixed default seed makes runs without --seed repeat the same games.
  options.seed = 20260601;
  options.games = 1000;
  // The environment variable replaces the default of 1000, and a later --games replaces both,
  // since the arguments are read afterwards.
  if (const char* env = std::getenv("TOMIRO_MONKEY_GAMES")) options.games = std::atol(env);
  int jobs = 1;
  std::string replay;
  // Every flag takes a value: a flag given last, or an unknown flag, ends with usage() and status
  // 2.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string v = argv[++i];
    if (a == "--seed") options.seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (a == "--games") options.games = std::atol(v.c_str());
    else if (a == "--jobs") jobs = std::max(1, std::atoi(v.c_str()));
    else if (a == "--failure-dir") options.failureDir = v;
    else if (a == "--replay") replay = v;
    else return usage();
  }

  // --replay overrides every other option: it replays the saved folder, prints the state it ended
  // in, and exits with 0 if every check held, else 1.
  if (!replay.empty()) {
    const auto r = tomiro::reliability::replayMonkey(replay);
    std::cout << "replay ended at: " << r.state << "\n";
    if (r.failure.empty()) {
      std::cout << "every check held\n";
      return 0;
    }
    std::cout << "failed: " << r.failure << "\n";
    return 1;
  }

  // With one job everything runs in this process and progress lines go to stderr.
  if (jobs == 1) {
    options.progress = [](const std::string& line) { std::cerr << "  " << line << std::endl; };
    return runOne(options, -1);
  }

  // Several workers, each with its own seed, folder and share of the games.
  struct Worker {
    pid_t pid;
    int fd;
  };
  std::vector<Worker> workers;
  const auto started = std::chrono::steady_clock::now();
  // Ceiling division, so the shares cover every game: 1000 games on 3 jobs gives a share of 334.
  const long share = (options.games + jobs - 1) / jobs;
  for (int j = 0; j < jobs; ++j) {
    int fds[2];
    if (::pipe(fds) != 0) return std::perror("pipe"), 1;
    const pid_t pid = ::fork();
    if (pid < 0) return std::perror("fork"), 1;
    if (pid == 0) {
      ::close(fds[0]);
      MonkeyOptions mine = options;
      // Each worker's seed is derived from the run seed and its index, so workers play different
      // games while the whole run still repeats from one seed.
      mine.seed = tomiro::raster::mixSeed(options.seed, 1000 + static_cast<std::uint64_t>(j));
      // The last worker takes what is left: 1000 games on 3 jobs gives 334, 334 and 332.
      mine.games = std::min(share, options.games - share * j);
      // Only worker 0 prints progress, with a prefix naming it.
      if (j == 0)
        mine.progress = [](const std::string& line) { std::cerr << "  worker 0: " << line << std::endl; };
      std::cerr << "worker " << j << ": seed " << mine.seed << ", " << mine.games << " games"
                << std::endl;
      // std::_Exit ends the child with runOne's status without running exit handlers or
      // destructors, so nothing the child copied from the parent at fork is torn down twice.
      std::_Exit(runOne(mine, fds[1]));
    }
    ::close(fds[1]);
    // The parent closed its copy of the write end just above, so read on fds[0] returns 0 once the
    // child has finished and exited.
    workers.push_back({pid, fds[0]});
  }
  MonkeyReport total;
  int status = 0;
  // Workers are drained in order: each read loop blocks until that worker's pipe closes, and only
  // then is the child reaped. A worker killed by a signal or exiting non-zero makes the whole run
  // exit with 1.
  for (const auto& w : workers) {
    std::string line;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(w.fd, buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<std::size_t>(n));
    ::close(w.fd);
    addCounts(total, line);
    int ws = 0;
    ::waitpid(w.pid, &ws, 0);
    if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) status = 1;
  }
  // Wall time of the whole parallel run, from the first fork to the last reaped worker.
  total.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "monkey, seed " << options.seed << ", " << jobs << " workers: " << total.summary()
            << std::endl;
  return status;
}
