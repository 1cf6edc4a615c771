// The journal's file: writing as the game goes, the crash path, pruning.
#include "platform/journal/journal_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/journal/file_calls.h"

namespace tomiro::journal {

namespace {

constexpr std::string_view kSuffix = ".journal";
// The faults, and QUIT, which asks for the program's core as it is. TERM,
// INT and HUP are the program's to answer as an ordinary exit.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGQUIT};

std::atomic<JournalFile*> g_active{nullptr};
struct sigaction g_previous[NSIG];
bool g_installed = false;
// The thread that writes the journal; a signal sent from outside to another
// thread is handed to it, so that the end is never written under an append.
std::atomic<pid_t> g_writer{0};

// The CR LF lines of a text, each without its end.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find("\r\n", from);
    if (end == std::string_view::npos) break;
    out.emplace_back(text.substr(from, end - from));
    from = end + 2;
  }
  return out;
}

// Takes each of `taken` out of `from` once; what is left.
std::vector<std::string> without(std::vector<std::string> from, const std::vector<std::string>& taken) {
  for (const std::string& t : taken) {
    auto it = std::find(from.begin(), from.end(), t);
    if (it != from.end()) from.erase(it);
  }
  return from;
}

std::string readWhole(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string s;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!in || ec) return s;
  s.resize(std::min<std::size_t>(size, limit));
  in.read(s.data(), static_cast<std::streamsize>(s.size()));
  s.resize(static_cast<std::size_t>(in.gcount()));
  return s;
}

// The ranking file's text: empty when there is none, nothing when it is
// there but cannot be read (then no run can be shown to hold no place). A
// ranking is a few hundred bytes; far beyond, it is not one the game reads.
constexpr std::size_t kRankingReadLimit = 64 * 1024;
std::optional<std::string> readRanking(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return std::string();
  if (ec || status.type() != std::filesystem::file_type::regular) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kRankingReadLimit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad() || static_cast<std::size_t>(in.gcount()) > kRankingReadLimit) return std::nullopt;
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYYMMDD-hhmmss.mmm.journal", or with "-N" (2 to 99) before ".journal":
// the names the opener gives, and no other.
bool gameNamed(std::string_view name) {
  if (!name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  if (name.size() < 19 || !digits(name.substr(0, 8)) || name[8] != '-' ||
      !digits(name.substr(9, 6)) || name[15] != '.' || !digits(name.substr(16, 3)))
    return false;
  const std::string_view n = name.substr(19);
  if (n.empty()) return true;
  return n.size() >= 2 && n.size() <= 3 && n[0] == '-' && digits(n.substr(1)) && n[1] != '0' &&
         n != "-1";
}

// Begins as a journal of the format this program reads.
bool ourJournal(const std::filesystem::path& path) {
  const std::string start = readWhole(path, 512);
  Decoder decoder(start);
  return decoder.readHeader() == Decoder::Header::Ok;
}

// Folders made on the way are the player's alone, as the game makes them.
bool makeFolders(const std::string& folder) {
  std::string path;
  std::size_t from = 0;
  while (from <= folder.size()) {
    std::size_t slash = folder.find('/', from);
    if (slash == std::string::npos) slash = folder.size();
    path = folder.substr(0, slash);
    if (!path.empty() && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    from = slash + 1;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "20261213-105502.123": sorted by name, the runs are sorted by time.
std::string stampNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d.%03d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms));
  return text;
}

void writeFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::vector<std::string> placesHeld(std::string_view journal, const KeepPolicy& keep,
                                    std::string_view rankingFile) {
  Decoder decoder(journal);
  if (decoder.readHeader() != Decoder::Header::Ok) return {};
  std::vector<std::string> before, added;
  while (auto r = decoder.next()) {
    const std::optional<std::string> content = fileContent(*r);
    if (!content) continue;
    const std::string name = r->text.substr(std::min(r->text.find_last_of(":/") + 1, r->text.size()));
    if (name.compare(0, keep.rankingName.size(), keep.rankingName) != 0) continue;
    std::vector<std::string> now = lines(*content);
    if (r->a == static_cast<std::int64_t>(FileOp::Save))
      for (std::string& line : without(now, before)) added.push_back(std::move(line));
    before = std::move(now);
  }
  std::vector<std::string> held;
  std::vector<std::string> current = lines(rankingFile);
  for (const std::string& line : added) {
    if (keep.isPlace && !keep.isPlace(line)) continue;
    auto it = std::find(current.begin(), current.end(), line);
    if (it == current.end()) continue;
    held.push_back(line);
    current.erase(it);
  }
  return held;
}

void pruneRuns(const std::string& folder, const std::string& current, const KeepPolicy& keep) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // A link is never ours: the opener makes plain files.
    if (gameNamed(name) && name != current && entry.symlink_status(ec).type() == fs::file_type::regular &&
        ourJournal(entry.path()))
      names.push_back(name);
  }
  std::sort(names.rbegin(), names.rend());
  const auto younger = static_cast<std::size_t>(std::max(0, keep.runs - 1));
  if (names.size() <= younger) return;
  fs::path ranking = fs::path(folder);
  if (!ranking.has_filename()) ranking = ranking.parent_path();
  const std::optional<std::string> rankingFile = readRanking(ranking.parent_path() / keep.rankingName);
  if (!rankingFile) return;
  for (std::size_t i = younger; i < names.size(); ++i) {
    const fs::path path = fs::path(folder) / names[i];
    if (placesHeld(readWhole(path, kMaxJournalBytes), keep, *rankingFile).empty())
      fs::remove(path, ec);
  }
}

namespace {

// Why a path that is not a plain file is no journal.
const char* notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, not a journal";
  if (S_ISFIFO(mode)) return "a pipe, not a journal";
  if (S_ISSOCK(mode)) return "a socket, not a journal";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a journal";
  return S_ISREG(mode) ? nullptr : "not a plain file";
}

// Up to `size` bytes into `to`; how many came, or -1 with errno.
ssize_t readFully(int fd, std::uint8_t* to, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, to + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool readJournalFile(const std::string& path, Bytes& out, std::string& error) {
  return readJournalFile(path, out, error, {});
}

// A stranger's file: a pipe or a device would hang or never end, so only a
// plain file is read, no more than its size said, and one that changes
// meanwhile is no journal of a finished run.
bool readJournalFile(const std::string& path, Bytes& out, std::string& error,
                     const std::function<void()>& whileReading) {
  out.clear();
  const Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  struct stat before {};
  if (file.fd < 0 || ::fstat(file.fd, &before) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (const char* why = notAFile(before.st_mode)) {
    error = why;
    return false;
  }
  const auto size = static_cast<std::uint64_t>(before.st_size);
  if (size > kMaxJournalBytes) {
    error = "far too large for a journal (" + std::to_string(size) + " bytes)";
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  const std::size_t half = out.size() / 2;
  ssize_t got = readFully(file.fd, out.data(), half);
  if (got == static_cast<ssize_t>(half)) {
    if (whileReading) whileReading();
    const ssize_t rest = readFully(file.fd, out.data() + half, out.size() - half);
    got = rest < 0 ? rest : got + rest;
  }
  std::uint8_t beyond = 0;
  const ssize_t more = got == static_cast<ssize_t>(out.size()) ? readFully(file.fd, &beyond, 1) : 0;
  struct stat after {};
  if (got < 0 || more < 0 || ::fstat(file.fd, &after) != 0) {
    error = std::string("it cannot be read: ") + std::strerror(errno);
    out.clear();
    return false;
  }
  if (got != static_cast<ssize_t>(out.size()) || more != 0 || after.st_size != before.st_size) {
    error = "it changed while it was read: a journal still being written?";
    out.clear();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the file

namespace {

// The file grows by this much at a time, reserved on the disk first: a full
// disk is then a failed reservation, never a fault on a write to the map.
constexpr std::size_t kStep = 256 * 1024;
// Always free at the end of the map: a block's check and the closing a
// signal handler writes, even when the disk has no room left.
constexpr std::size_t kEndRoom = 32;
static_assert(kEndRoom >= kMaxCheckBytes + kMaxClosingBytes);

std::size_t roundUp(std::size_t n) { return (n + kStep - 1) / kStep * kStep; }

// The signals whose handler writes to the map, held off while it moves.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigemptyset(&all);
    for (int signal : kFatalSignals) sigaddset(&all, signal);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

constexpr std::uint64_t pack(std::size_t length, std::size_t blockStart) {
  return static_cast<std::uint64_t>(blockStart) << 32 | length;
}
constexpr std::size_t lengthOf(std::uint64_t marks) { return marks & 0xFFFFFFFFu; }
constexpr std::size_t blockOf(std::uint64_t marks) { return marks >> 32; }
static_assert(kMaxJournalBytes < (std::uint64_t{1} << 32));

}  // namespace

JournalFile::JournalFile() = default;

JournalFile::~JournalFile() {
  JournalFile* self = this;
  g_active.compare_exchange_strong(self, nullptr);
  if (pruning_.joinable()) pruning_.join();
  // Without its end: a run that stopped short.
  release(lengthOf(marks_.load()));
}

void JournalFile::release(std::size_t length) {
  if (fd_ < 0) return;
  if (map_) ::munmap(map_, mapped_);
  map_ = nullptr;
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    // The rest stays zeros, which a reader takes for the end.
  }
  ::close(fd_);
  fd_ = -1;
}

std::size_t JournalFile::length() const { return lengthOf(marks_.load()); }

void JournalFile::append(const Bytes& bytes) {
  if (off_) return;
  const std::uint64_t marks = marks_.load();
  const std::size_t at = lengthOf(marks);
  if (!map_) {
    // Never a folder for it while this much came in: no journal this run.
    if (waiting_.size() + bytes.size() > kStep) {
      off_ = noFile_ = true;
      waiting_.clear();
      return;
    }
    waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
  } else {
    // Room for this record, its block's check and the closing stays free.
    const std::size_t need = at + bytes.size() + kEndRoom;
    if (need > kMaxJournalBytes) return stop(StopReason::TooLarge);
    if (need > mapped_ && !grow(need)) return stop(StopReason::NoRoom);
    std::memcpy(map_ + at, bytes.data(), bytes.size());
  }
  marks_.store(pack(at + bytes.size(), blockOf(marks)));
  if (at + bytes.size() - blockOf(marks) >= kBlockBytes) closeBlock();
}

void JournalFile::closeBlock() {
  const std::uint64_t marks = marks_.load();
  const std::size_t at = lengthOf(marks), block = blockOf(marks);
  std::size_t n = 0;
  if (map_) {
    n = putCheck(map_ + at, map_ + block, at - block);
  } else {
    appendCheck(waiting_, block);
    n = waiting_.size() - at;
  }
  marks_.store(pack(at + n, at + n));
}

void JournalFile::stop(StopReason reason) {
  if (off_) return;
  off_ = true;
  stopReason_.store(static_cast<int>(reason));
}

bool JournalFile::grow(std::size_t need) {
  const std::size_t size = std::max(roundUp(need), mapped_ + kStep);
  const SignalsHeld held;
  if (::posix_fallocate(fd_, 0, static_cast<off_t>(size)) != 0) return false;
  moving_.store(true);
  void* moved = map_ ? ::mremap(map_, mapped_, size, MREMAP_MAYMOVE)
                     : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  moving_.store(false);
  if (moved == MAP_FAILED) return false;
  map_ = static_cast<std::uint8_t*>(moved);
  mapped_ = size;
  return true;
}

bool JournalFile::open(const std::string& folder, const KeepPolicy& keep) {
  if (noFile_ || fd_ >= 0) return fd_ >= 0;
  std::string dir = folder;
  if (dir.empty() || dir.back() != '/') dir += '/';
  if (!makeFolders(dir.substr(0, dir.size() - 1))) {
    off_ = noFile_ = true;
    return false;
  }
  const std::string stamp = stampNow();
  std::string name;
  for (int n = 1; n < 100 && fd_ < 0; ++n) {
    name = stamp;
    if (n > 1) name.append("-").append(std::to_string(n));
    name.append(kSuffix);
    fd_ = ::open((dir + name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0 || !grow(waiting_.size() + kEndRoom)) {
    if (fd_ >= 0) ::unlink((dir + name).c_str());
    release(0);
    off_ = noFile_ = true;
    return false;
  }
  path_ = dir + name;
  crashLine_ = "tomiro: the journal of this run, to attach to a report: " + path_ + "\n";
  std::memcpy(map_, waiting_.data(), waiting_.size());
  waiting_ = Bytes();
  pruning_ = std::thread([dir, name, keep] {
    try {
      pruneRuns(dir, name, keep);
    } catch (...) {
      // Old runs stay where they are; this one is not at stake.
    }
  });
  return true;
}

void JournalFile::close(int status, int signal) {
  JournalFile* self = this;
  g_active.compare_exchange_strong(self, nullptr);
  if (!map_) return;
  release(writeClosing(status, signal));
}

std::size_t JournalFile::writeClosing(int status, int signal) {
  const std::uint64_t marks = marks_.load();
  const std::size_t at = lengthOf(marks), block = blockOf(marks);
  const std::size_t length =
      at + putClosing(map_ + block, at - block, stopReason_.load(), status, signal);
  marks_.store(pack(length, length));
  return length;
}

void JournalFile::reportCrashes() {
  g_active.store(this);
  if (g_installed) return;
  g_installed = true;
  g_writer.store(::gettid());
  for (int signal : kFatalSignals) {
    struct sigaction now {};
    // An ignored signal (a program started so) stays ignored.
    if (::sigaction(signal, nullptr, &now) != 0 ||
        (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN))
      continue;
    struct sigaction action {};
    action.sa_sigaction = &JournalFile::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    ::sigaction(signal, &action, &g_previous[signal]);
  }
}

void JournalFile::onSignal(int signal, siginfo_t* info, void*) {
  const int saved = errno;
  const bool fromOutside = info != nullptr && info->si_code <= 0 && info->si_pid != ::getpid();
  if (fromOutside && ::gettid() != g_writer.load()) {
    // The writer may be inside an append or a remap: it takes the signal
    // itself as soon as it may (it holds them off while the map moves).
    ::tgkill(::getpid(), g_writer.load(), signal);
    errno = saved;
    return;
  }
  JournalFile* j = g_active.exchange(nullptr);
  bool cut = false;
  const std::uint64_t before = j ? j->marks_.load() : 0;
  if (j && j->map_) {
    // Everything else is in the map already: the end, the file cut to it.
    cut = !j->moving_.load() &&
          ::ftruncate(j->fd_, static_cast<off_t>(j->writeClosing(128 + signal, signal))) == 0;
    writeFully(2, reinterpret_cast<const std::uint8_t*>(j->crashLine_.data()), j->crashLine_.size());
  }
  // Whatever was there before (the default, a sanitizer's report) takes over
  // at once, not after this handler returns.
  struct sigaction ours {};
  ::sigaction(signal, &g_previous[signal], &ours);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
  ::raise(signal);
  if (cut) {
    // The program goes on after all (a handler before ours returned): the
    // file gets its room back, and the next record overwrites the closing.
    j->marks_.store(before);
    if (::ftruncate(j->fd_, static_cast<off_t>(j->mapped_)) != 0 ||
        ::fallocate(j->fd_, 0, 0, static_cast<off_t>(j->mapped_)) != 0) {
      // Zeros follow the records either way, which a reader takes for the end.
    }
  }
  ::sigaction(signal, &ours, nullptr);
  if (j) g_active.store(j);
  errno = saved;
}

}  // namespace tomiro::journal
