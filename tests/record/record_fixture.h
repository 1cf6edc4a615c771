// Helpers for the record tests: ranking files made by hand on real disk, and
// a game booted on the simulation in a given folder.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flow/turn_cycle.h"
#include "support/harness.h"
#include "platform/raster/files.h"
#include "record/ranking_file.h"

namespace tomiro::testing {

inline std::string datPath(const std::string& folder) { return folder + "/tomiro.dat"; }
inline std::string newPath(const std::string& folder) { return folder + "/tomiro.dat.new"; }

// The boxes of a start or a save, without the sound bank's own box (it is
// shown when the sounds cannot be loaded, which is not the ranking's business).
inline std::vector<sim::SimPlatform::MessageRecord> fileMessages(const sim::SimPlatform& sim) {
  std::vector<sim::SimPlatform::MessageRecord> out;
  for (const auto& m : sim.messages())
    if (m.text != "ERR_LOAD_WAVE") out.push_back(m);
  return out;
}

inline bool fileExists(const std::string& path) {
  struct stat s{};
  return ::stat(path.c_str(), &s) == 0;
}

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  ::chmod(path.c_str(), 0644);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::int64_t mtimeOf(const std::string& path) {
  struct stat s{};
  ::stat(path.c_str(), &s);
  return s.st_mtim.tv_sec;
}

inline void setMtime(const std::string& path, std::int64_t seconds) {
  struct timeval tv[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ::utimes(path.c_str(), tv);
}

// Nanoseconds of the modification time: a file set back to its stamped
// second has none.
inline long mtimeNanos(const std::string& path) {
  struct stat s{};
  ::stat(path.c_str(), &s);
  return s.st_mtim.tv_nsec;
}

inline unsigned modeOf(const std::string& path) {
  struct stat s{};
  ::stat(path.c_str(), &s);
  return s.st_mode & 07777;
}

inline std::string formatTime(std::int64_t seconds) {
  return raster::RealFileSystem().formatTime(seconds);
}

inline std::string row(int kg, const std::string& name) {
  return std::to_string(kg) + ",\"" + name + "\"\r\n";
}

inline std::string freshRows() {
  std::string s;
  for (int i = 0; i < 5; ++i) s += row(0, "- - -");
  return s;
}

// The file as the game must leave it: rows, then its own stamp.
inline std::string expectedFile(const std::string& rows, const std::string& path) {
  return rows + "\"" + formatTime(mtimeOf(path)) + "\"\r\n";
}

// A genuine ranking file as a previous run would have left it: stamped with
// its modification time an hour ago, read-only.
inline void seedRankingFile(const std::string& folder, const std::string& rows) {
  const std::string path = datPath(folder);
  const std::int64_t stamp = static_cast<std::int64_t>(::time(nullptr)) - 3600;
  writeBytes(path, rows + "\"" + formatTime(stamp) + "\"\r\n");
  setMtime(path, stamp);
  ::chmod(path.c_str(), 0444);
}

// The program's folder of an installed game: no write bit, which stops the
// game even when the tests run as root. Writable again before it goes.
class ReadOnlyFolder {
 public:
  ReadOnlyFolder() { ::chmod(dir_.path().c_str(), 0555); }
  ~ReadOnlyFolder() { ::chmod(dir_.path().c_str(), 0755); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

// An installed game: the program in `program`, the player's data folder at
// `data` (made by the game if missing).
inline sim::SimPlatform::Options installed(const std::string& program, const std::string& data) {
  sim::SimPlatform::Options o;
  o.folder = program;
  o.dataFolder = data;
  return o;
}

// A game booted in `folder` (which outlives it).
struct BootedGame {
  explicit BootedGame(const std::string& folder, sim::SimPlatform::Options options = {})
      : h(withFolder(options, folder)) {
    h.boot();
  }
  static sim::SimPlatform::Options withFolder(sim::SimPlatform::Options o, const std::string& f) {
    o.folder = f;
    return o;
  }
  GameHarness h;
};

// Plays to the end of a game with `total` and registers `name`; the
// registration happens with the faults set up by `arm` waiting.
inline void registerAfter(GameHarness& h, int total, const std::string& name,
                          const std::function<void()>& arm) {
  h.newGame();
  h.st().CAST_NUM = kCastsPerGame;
  h.st().TOTAL_KG = static_cast<std::int16_t>(total);
  const std::int64_t t0 = h.now();
  h.sim.at(t0, [&h] { flow::runGameOver(h.game); });
  h.sim.type(t0 + 100, name);
  h.sim.at(t0 + 150, arm);
  h.sim.key(t0 + 200, platform::kKeyEnter);
  h.sim.click(t0 + 2000, "Form4.cmdCLOSE");
  h.run(2100);
}

}  // namespace tomiro::testing
