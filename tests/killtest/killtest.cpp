// The kill test: a child process starts as the game does (LOAD_SCORE) and
// then saves rankings in a loop with the game's own ranking-file code on the
// real file operations of the program (fsync and rename included); it is
// killed with SIGKILL at a random instant, and the next start must find a
// whole ranking, the last one saved or the one being saved, without a word.
//
//   killtest [--rounds 200] [--seed N] [--max-delay-us 40000] [--naive]
//
// --naive saves as the file's plain recipe would, rewriting the ranking file
// in place; the test must then catch torn files (it succeeds only if it
// does), which shows that it can.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "bare_platform.h"
#include "platform/raster/files.h"
#include "platform/raster/shared.h"
#include "record/ranking_file.h"
#include "core/game.h"

namespace {

using tomiro::Game;
using tomiro::reliability::BarePlatform;

// The ranking of save number `gen`: sorted weights and names that spell the
// number, so that a mix of two saves or a torn row cannot pass for either.
struct Generation {
  static std::string letters(std::int64_t n, int shift) {
    std::string s;
    for (int i = 0; i < 5; ++i) {
      s += static_cast<char>('A' + (n + shift * (i + 1)) % 26);
      n /= 26;
    }
    return s;
  }
  static void put(Game& g, std::int64_t gen) {
    const int top = 10 + static_cast<int>(gen % 30000);
    for (int i = 1; i <= 5; ++i) {
      g.st.RANK_KG[i] = static_cast<std::int16_t>(top + 5 - i);
      g.st.RANK_NAME[i] = letters(gen, i - 1);
    }
  }
};

// The save number whose ranking `g` holds exactly, or nothing.
std::optional<std::int64_t> generationOf(const Game& g) {
  if (g.st.RANK_NAME[1] == tomiro::record::kNameFree) {
    for (int i = 1; i <= 5; ++i)
      if (g.st.RANK_KG[i] != 0 || g.st.RANK_NAME[i] != tomiro::record::kNameFree)
        return std::nullopt;
    return 0;
  }
  const std::string& n = g.st.RANK_NAME[1];
  if (n.size() != 5) return std::nullopt;
  // Digits in base 26, least significant first, without shift in row 1.
  std::int64_t gen = 0;
  for (int i = 4; i >= 0; --i) {
    const char c = n[static_cast<std::size_t>(i)];
    if (c < 'A' || c > 'Z') return std::nullopt;
    gen = gen * 26 + (c - 'A');
  }
  const int top = 10 + static_cast<int>(gen % 30000);
  for (int i = 1; i <= 5; ++i)
    if (g.st.RANK_KG[i] != top + 5 - i || g.st.RANK_NAME[i] != Generation::letters(gen, i - 1))
      return std::nullopt;
  return gen;
}

struct Start {
  std::vector<BarePlatform::Message> messages;
  std::optional<std::int64_t> gen;
};

// A start of the program as far as the ranking goes.
Start load(const std::string& folder) {
  tomiro::raster::RealFileSystem files(true);
  BarePlatform bare(files, folder + "/");
  Game g(bare);
  g.st.APP_PATH = folder + "/";
  tomiro::record::LOAD_SCORE(g);
  return {bare.messages, generationOf(g)};
}

// Rewrites the ranking file in place, step by step: what a kill must not
// be able to tear, and does.
void naiveSave(tomiro::platform::FileSystem& fs, const std::string& path, const Game& g) {
  auto put = [&path](const tomiro::platform::Bytes& data, std::ios::openmode mode) {
    std::ofstream out(path, std::ios::binary | mode);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
  };
  ::chmod(path.c_str(), 0644);
  put(tomiro::record::formatRows(tomiro::record::rankingOf(g.st),
                                 [](const std::string& s) { return tomiro::raster::toCp932(s); }),
      std::ios::trunc);
  struct stat st{};
  ::stat(path.c_str(), &st);
  put(tomiro::record::formatStampLine(fs.formatTime(st.st_mtim.tv_sec)), std::ios::app);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  ::chmod(path.c_str(), 0444);
}

// The child: starts, then saves forever, telling the parent after each save.
[[noreturn]] void saveForever(const std::string& folder, int progress, bool naive) {
  tomiro::raster::RealFileSystem files(true);
  BarePlatform bare(files, folder + "/");
  Game g(bare);
  g.st.APP_PATH = folder + "/";
  tomiro::record::LOAD_SCORE(g);
  auto gen = generationOf(g);
  if (!bare.messages.empty() || !gen) std::_Exit(3);
  for (std::int64_t next = *gen + 1;; ++next) {
    Generation::put(g, next);
    if (naive)
      naiveSave(files, g.st.APP_PATH + tomiro::record::kRankingFileName, g);
    else
      tomiro::record::SAVE_SCORE(g);
    if (!bare.messages.empty()) std::_Exit(4);
    if (::write(progress, &next, sizeof next) != sizeof next) std::_Exit(5);
  }
}

bool exists(const std::string& path) {
  struct stat s{};
  return ::stat(path.c_str(), &s) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 200;
  std::uint64_t seed = 20260601;
  int maxDelayUs = 40000;
  bool naive = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--naive") {
      naive = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) return std::fprintf(stderr, "usage: see the top of killtest.cpp\n"), 2;
    if (a == "--rounds") rounds = std::atoi(argv[i + 1]);
    else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--max-delay-us") maxDelayUs = std::atoi(argv[i + 1]);
    else return std::fprintf(stderr, "usage: see the top of killtest.cpp\n"), 2;
  }
  char pattern[] = "/tmp/tomiro-kill-XXXXXX";
  if (!::mkdtemp(pattern)) return std::perror("mkdtemp"), 1;
  const std::string folder = pattern;
  const std::string dat = folder + "/" + tomiro::record::kRankingFileName;
  const std::string fresh = folder + "/" + tomiro::record::kRankingNewFileName;

  std::mt19937_64 rng(seed);
  const auto started = std::chrono::steady_clock::now();
  std::int64_t last = 0;  // the save the last start found
  {
    const Start first = load(folder);  // the first start writes a fresh file
    if (!first.messages.empty() || first.gen != 0) {
      std::fprintf(stderr, "the first start did not make a fresh ranking\n");
      return 1;
    }
  }
  long saves = 0, foundNew = 0, foundOld = 0, leftOvers = 0, duringStart = 0, strays = 0;
  int failures = 0;
  for (int round = 1; round <= rounds; ++round) {
    int fds[2];
    if (::pipe(fds) != 0) return std::perror("pipe"), 1;
    // Most kills land among the saves; some during the child's own start.
    const int delay = rng() % 10 == 0 ? static_cast<int>(rng() % 2000)
                                      : static_cast<int>(rng() % static_cast<unsigned>(maxDelayUs));
    const pid_t pid = ::fork();
    if (pid < 0) return std::perror("fork"), 1;
    if (pid == 0) {
      ::close(fds[0]);
      saveForever(folder, fds[1], naive);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::int64_t done = last, n = 0;
    long count = 0;
    while (::read(fds[0], &n, sizeof n) == sizeof n) {
      done = n;
      ++count;
    }
    ::close(fds[0]);
    saves += count;
    if (count == 0) ++duringStart;
    if (WIFEXITED(status)) {
      std::fprintf(stderr, "round %d: the saver stopped by itself with status %d\n", round,
                   WEXITSTATUS(status));
      ++failures;
      continue;
    }
    if (exists(fresh)) ++leftOvers;

    // The next start: no message, and the save done or the one under way.
    const Start next = load(folder);
    const bool whole = next.gen && (*next.gen == done || *next.gen == done + 1);
    if (!next.messages.empty() || !whole) {
      std::fprintf(stderr, "round %d (killed after %d us, %ld saves, last done %lld): %s%s\n",
                   round, delay, count, static_cast<long long>(done),
                   next.messages.empty() ? "" : next.messages[0].text.c_str(),
                   whole ? "" : " the ranking is neither the old nor the new one");
      ++failures;
    }
    if (next.gen && *next.gen == done + 1) ++foundNew;
    else ++foundOld;
    if (exists(fresh)) {
      std::fprintf(stderr, "round %d: the start left %s behind\n", round, fresh.c_str());
      ++failures;
    }
    // A save's only temporary name is the new file's, which the start takes
    // or removes: nothing else may lie there.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path() != dat) {
        std::fprintf(stderr, "round %d: %s left behind\n", round, entry.path().c_str());
        ++strays;
        ++failures;
        std::filesystem::remove(entry.path());
      }
    last = next.gen.value_or(last);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "killtest, seed %llu: %d kills, %ld saves completed between them, %ld kills during a "
      "start, %ld left a new file not yet swapped in; the next start found the save under way %ld "
      "times and the last completed one %ld times; %ld stray files; %d failures; "
      "%.1f s\n",
      static_cast<unsigned long long>(seed), rounds, saves, duringStart, leftOvers, foundNew,
      foundOld, strays, failures, seconds);
  std::error_code ignored;
  std::filesystem::permissions(dat, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(folder, ignored);
  if (naive) {
    std::printf("(saving in place: the test %s torn rankings)\n",
                failures > 0 ? "caught" : "did NOT catch");
    return failures > 0 ? 0 : 1;
  }
  return failures == 0 ? 0 : 1;
}
