// The journal on disk: one file per run in a folder of its own, written as
// the game goes, closed cleanly when the program dies of a signal, and the
// runs nobody needs any more removed.
#pragma once

#include <signal.h>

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
// save of it (or of a file named after it, swapped in later) against what
// the run had loaded or saved before. For the pruning, and its tests.
std::vector<std::string> placesHeld(std::string_view journal, const KeepPolicy& keep,
                                    std::string_view rankingFile);

// Removes what the policy lets go in `folder`, never `current`.
void pruneRuns(const std::string& folder, const std::string& current, const KeepPolicy& keep);

// A journal file's bytes; false with the reason (one line) when it cannot be
// read, is no plain file (a pipe, a device, a folder), is beyond
// kMaxJournalBytes, or changes while it is read. `whileReading` runs halfway
// through (tests change the file there).
bool readJournalFile(const std::string& path, Bytes& out, std::string& error);
bool readJournalFile(const std::string& path, Bytes& out, std::string& error,
                     const std::function<void()>& whileReading);

// The file is mapped into memory: a record is in the system's hands the
// moment it is appended (a crash of the program, SIGKILL included, loses
// nothing), and no record costs a system call. The file grows in steps
// reserved on the disk; until it is closed, zeros follow the last record,
// which a reader takes for the end.
class JournalFile {
 public:
  JournalFile();
  ~JournalFile();
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // A whole record (or the header); held in memory until there is a file.
  // A block is closed by its Check once it holds kBlockBytes.
  void append(const Bytes& bytes);
  // Keeps no more records, for this reason; the closing still comes.
  void stop(StopReason reason);
  // Makes the folder if need be and a new file in it, moves what is held
  // there, and prunes the folder on a thread of its own. False when no file
  // can be made there; the journal is then off.
  bool open(const std::string& folder, const KeepPolicy& keep);
  bool isOpen() const { return map_ != nullptr; }
  // Nothing more will be kept (no folder, no room before there was one, a
  // Stop).
  bool off() const { return off_; }
  // No file will be made: no folder, or no room before there was one.
  bool noFile() const { return noFile_; }
  // The run's end with the program's exit status and the signal that ended
  // it, if one did (after a Stop when records were stopped), and its block's
  // check, in the room kept free for them; then the file is cut to its
  // length and closed.
  void close(int status, int signal = 0);
  // The bytes the file holds so far (or would, while it waits for a folder).
  std::size_t length() const;
  const std::string& path() const { return path_; }
  // From now on a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS)
  // or SIGQUIT writes the end of the run (naming the signal), cuts the file
  // to its length, prints its path on standard error and then lets the
  // signal do what it would have done. A signal ignored at the start stays
  // ignored; SIGTERM, SIGINT and SIGHUP are left to the program, which ends
  // as an ordinary exit does. One journal at a time.
  void reportCrashes();

 private:
  static void onSignal(int signal, siginfo_t* info, void* context);
  // Writes the closing into the map; the length with it. Safe in a signal
  // handler: no allocation, no lock.
  std::size_t writeClosing(int status, int signal);
  bool grow(std::size_t need);
  void release(std::size_t length);
  void closeBlock();

  Bytes waiting_;
  int fd_ = -1;
  std::uint8_t* map_ = nullptr;
  std::size_t mapped_ = 0;
  // Read by a signal handler: the bytes are copied in first, then counted.
  // The length and where the open block starts, in one word so that the
  // handler never sees one without the other.
  std::atomic<std::uint64_t> marks_{0};
  // The map is being moved: a handler on another thread leaves it alone.
  std::atomic<bool> moving_{false};
  bool off_ = false;
  bool noFile_ = false;
  std::atomic<int> stopReason_{0};
  std::string path_;
  std::string crashLine_;  // "tomiro: … path\n", made before any crash
  std::thread pruning_;
};

}  // namespace tomiro::journal
