// Real files on POSIX: permissions as marks, synced writes, whole-second stamps.
#include "platform/raster/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace tomiro::raster {
namespace {

std::string lastError() { return std::strerror(errno); }

// A descriptor that closes itself; close() reports a late write error.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  std::string close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::string() : lastError();
  }

 private:
  int fd_;
};

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string writeAll(int fd, const platform::Bytes& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::string writeFile(const std::string& path, const platform::Bytes& data, int mode, bool sync) {
  Fd fd(openRetrying(path.c_str(), O_WRONLY | O_CREAT | mode, 0644));
  if (!fd.ok()) return lastError();
  if (std::string e = writeAll(fd.get(), data); !e.empty()) return e;
  if (sync && ::fsync(fd.get()) != 0) return lastError();
  return fd.close();
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool RealFileSystem::exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string RealFileSystem::marks(const std::string& path, platform::FileMarks& out) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return lastError();
  out.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  out.other = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
  return {};
}

std::string RealFileSystem::clearMarks(const std::string& path) {
  return ::chmod(path.c_str(), 0644) == 0 ? std::string() : lastError();
}

std::string RealFileSystem::setReadOnly(const std::string& path) {
  return ::chmod(path.c_str(), 0444) == 0 ? std::string() : lastError();
}

std::string RealFileSystem::write(const std::string& path, const platform::Bytes& data) {
  return writeFile(path, data, O_TRUNC, sync_);
}

std::string RealFileSystem::append(const std::string& path, const platform::Bytes& data) {
  return writeFile(path, data, O_APPEND, sync_);
}

std::string RealFileSystem::read(const std::string& path, std::size_t limit, platform::Bytes& out) {
  out.clear();
  Fd fd(openRetrying(path.c_str(), O_RDONLY));
  if (!fd.ok()) return lastError();
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return lastError();
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > limit) return std::strerror(EFBIG);
  // One byte more than expected tells a file that grew meanwhile.
  platform::Bytes data(size + 1);
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (got == data.size() && got <= limit) data.resize(std::min(limit, got * 2) + 1);
  }
  if (got > limit) return std::strerror(EFBIG);
  data.resize(got);
  out = std::move(data);
  return {};
}

std::string RealFileSystem::modificationTime(const std::string& path, std::int64_t& out) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return lastError();
  out = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  return {};
}

std::string RealFileSystem::setModificationTime(const std::string& path, std::int64_t seconds) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? std::string() : lastError();
}

std::string RealFileSystem::replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
  if (!sync_) return {};
  Fd dir(openRetrying(folderOf(to).c_str(), O_RDONLY | O_DIRECTORY));
  if (!dir.ok()) return lastError();
  // Some file systems cannot sync a folder; the rename itself has happened.
  if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != EROFS) return lastError();
  return {};
}

std::string RealFileSystem::remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? std::string() : lastError();
}

bool RealFileSystem::folderWritable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (::access(path.c_str(), W_OK | X_OK) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

std::string RealFileSystem::makeFolder(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed.empty()) return std::strerror(ENOENT);
  struct stat st;
  if (::stat(trimmed.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? std::string() : std::strerror(ENOTDIR);
  if (errno != ENOENT) return lastError();
  const std::string parent = folderOf(trimmed);
  if (parent != trimmed)
    if (std::string e = makeFolder(parent); !e.empty()) return e;
  // Another process may have made it meanwhile.
  if (::mkdir(trimmed.c_str(), 0700) != 0 && errno != EEXIST) return lastError();
  if (::stat(trimmed.c_str(), &st) != 0) return lastError();
  return S_ISDIR(st.st_mode) ? std::string() : std::strerror(ENOTDIR);
}

std::string RealFileSystem::formatTime(std::int64_t seconds) {
  // Universal time: a stamp in local time would no longer match its own file
  // after a change to or from summer time, and the ranking would be thrown away.
  const time_t t = static_cast<time_t>(seconds);
  struct tm utc;
  if (!::gmtime_r(&t, &utc)) return {};
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &utc);
  return std::string(text, n);
}

}  // namespace tomiro::raster
