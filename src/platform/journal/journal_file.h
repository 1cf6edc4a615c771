// The journal on disk: one file per run in a folder of its own, written as
// the game goes, closed cleanly when the program dies of a signal, and the
// runs nobody needs any more removed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/journal/format.h"

namespace tomiro::journal {

// Which earlier runs stay: the newest `runs` (this one counted), and any
// older run that wrote a line of the ranking file that the file still holds
// and that `isPlace` calls a place.
struct KeepPolicy {
  int runs = 20;
  std::string rankingName;  // the ranking file, beside the journal folder
  std::function<bool(std::string_view line)> isPlace;
};

// The lines a run put into the ranking file and the file still holds: each
// write of it (or of a file named after it, swapped in later) against what
// the run had read or written before. For the pruning, and its tests.
std::vector<std::string> placesHeld(std::string_view journal, const KeepPolicy& keep,
                                    std::string_view rankingFile);

// Removes what the policy lets go in `folder`, never `current`.
void pruneRuns(const std::string& folder, const std::string& current, const KeepPolicy& keep);

// A journal file's bytes; false with the reason when it cannot be read.
bool readJournalFile(const std::string& path, Bytes& out, std::string& error);

class JournalFile {
 public:
  JournalFile();
  ~JournalFile();
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // A whole record (or the header): kept in memory until the next flush.
  void append(const Bytes& bytes);
  // Makes the folder if need be and a new file in it, writes what is held,
  // and prunes the folder on a thread of its own. False when no file can be
  // made there; the journal is then off.
  bool open(const std::string& folder, const KeepPolicy& keep);
  bool isOpen() const { return fd_ >= 0; }
  // Nothing more will be kept (no folder, or no room before there was one).
  bool off() const { return off_; }
  void flush();
  // The end record, then the file is closed.
  void close(const Bytes& end);
  const std::string& path() const { return path_; }
  // From now on a fatal signal writes what is held and the end of the run,
  // closes the file, prints its path on standard error and then lets the
  // signal do what it would have done. One journal at a time.
  void reportCrashes();

 private:
  static void onSignal(int signal);
  void writeAll(const std::uint8_t* data, std::size_t size);

  static constexpr std::size_t kHeld = 64 * 1024;
  // Written to by the game's thread, read by a signal handler: records are
  // copied in first and only then counted.
  std::unique_ptr<std::uint8_t[]> held_;
  std::atomic<std::size_t> used_{0};
  int fd_ = -1;
  bool off_ = false;
  std::string path_;
  std::string crashLine_;  // "tomiro: … path\n", made before any crash
  std::thread pruning_;
};

}  // namespace tomiro::journal
