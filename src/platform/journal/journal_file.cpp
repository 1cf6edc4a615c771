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
  in.read(s.data(), static_cast<std::streamsize>(limit));
  s.resize(static_cast<std::size_t>(in.gcount()));
  return s;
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

// The end record by hand: no allocation inside a signal handler.
std::size_t putVarint(std::uint8_t* out, std::uint64_t v) {
  std::size_t n = 0;
  while (v >= 0x80) {
    out[n++] = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  out[n++] = static_cast<std::uint8_t>(v);
  return n;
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
    if (r->kind != Kind::File || !r->error.empty()) continue;
    const auto op = static_cast<FileOp>(r->a);
    if (op != FileOp::Read && op != FileOp::Write) continue;
    const std::string name = r->text.substr(std::min(r->text.find_last_of(":/") + 1, r->text.size()));
    if (name.compare(0, keep.rankingName.size(), keep.rankingName) != 0) continue;
    std::vector<std::string> now = lines(r->data);
    if (op == FileOp::Write)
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
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix) && name != current &&
        entry.is_regular_file(ec))
      names.push_back(name);
  }
  std::sort(names.rbegin(), names.rend());
  const auto younger = static_cast<std::size_t>(std::max(0, keep.runs - 1));
  if (names.size() <= younger) return;
  fs::path ranking = fs::path(folder);
  if (!ranking.has_filename()) ranking = ranking.parent_path();
  const std::string rankingFile =
      readWhole(ranking.parent_path() / keep.rankingName, 64 * 1024);
  for (std::size_t i = younger; i < names.size(); ++i) {
    const fs::path path = fs::path(folder) / names[i];
    if (placesHeld(readWhole(path, kMaxJournalBytes), keep, rankingFile).empty())
      fs::remove(path, ec);
  }
}

bool readJournalFile(const std::string& path, Bytes& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  out.clear();
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    out.insert(out.end(), buffer, buffer + in.gcount());
    if (out.size() > kMaxJournalBytes) {
      error = "far too large for a journal";
      return false;
    }
  }
  if (in.bad()) {
    error = "it cannot be read";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the file

namespace {

// The file grows by this much at a time, reserved on the disk first: a full
// disk is then a failed reservation, never a fault on a write to the map.
constexpr std::size_t kStep = 256 * 1024;
// Always free at the end of the map: the end record a signal handler writes.
constexpr std::size_t kEndRoom = 32;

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

}  // namespace

JournalFile::JournalFile() = default;

JournalFile::~JournalFile() {
  JournalFile* self = this;
  g_active.compare_exchange_strong(self, nullptr);
  if (pruning_.joinable()) pruning_.join();
  // Without its end: a run that stopped short.
  release(length_.load());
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

void JournalFile::append(const Bytes& bytes) {
  if (off_) return;
  if (!map_) {
    // Never a folder for it while this much came in: no journal this run.
    if (waiting_.size() + bytes.size() > kStep) {
      off_ = true;
      waiting_.clear();
      return;
    }
    waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
    return;
  }
  const std::size_t at = length_.load();
  if (at + bytes.size() + kEndRoom > mapped_ && !grow(at + bytes.size() + kEndRoom)) {
    off_ = true;
    return;
  }
  std::memcpy(map_ + at, bytes.data(), bytes.size());
  length_.store(at + bytes.size());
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
  if (off_ || fd_ >= 0) return fd_ >= 0;
  std::string dir = folder;
  if (dir.empty() || dir.back() != '/') dir += '/';
  if (!makeFolders(dir.substr(0, dir.size() - 1))) {
    off_ = true;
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
    off_ = true;
    return false;
  }
  path_ = dir + name;
  crashLine_ = "tomiro: the journal of this run, to attach to a report: " + path_ + "\n";
  std::memcpy(map_, waiting_.data(), waiting_.size());
  length_.store(waiting_.size());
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

void JournalFile::close(const Bytes& end) {
  JournalFile* self = this;
  g_active.compare_exchange_strong(self, nullptr);
  if (!map_) return;
  append(end);
  release(length_.load());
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

std::size_t JournalFile::writeEnd(int signal) {
  const std::size_t at = length_.load();
  std::uint8_t* end = map_ + at;
  std::size_t n = 0;
  end[n++] = static_cast<std::uint8_t>(Kind::End);
  n += putVarint(end + n, static_cast<std::uint64_t>(128 + signal) << 1);  // zigzagged
  n += putVarint(end + n, static_cast<std::uint64_t>(signal) << 1);
  return at + n;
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
  if (j && j->map_) {
    // Everything else is in the map already: the end, the file cut to it.
    cut = !j->moving_.load() && ::ftruncate(j->fd_, static_cast<off_t>(j->writeEnd(signal))) == 0;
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
    // file gets its room back, and the next record overwrites the end.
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
