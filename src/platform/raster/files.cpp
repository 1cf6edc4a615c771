// Real files on POSIX: permissions as marks, whole-second stamps, a file
// saved whole under its temporary name and renamed over the old one.
#include "platform/raster/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace tomiro::raster {

using platform::Failure;
using platform::Result;

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

Failure failure(int error) { return Failure{std::strerror(error)}; }
Failure lastError() { return failure(errno); }
Result<> outcome(int status) { return status == 0 ? Result<>() : lastError(); }

// A descriptor that closes itself.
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

 private:
  int fd_;
};

int openRetrying(const char* path, int flags, mode_t mode = 0600) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

constexpr const char* kTemporarySuffix = ".new";

Result<> writeAll(int fd, const platform::Bytes& data) {
  const std::uint8_t* at = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return lastError();
    if (n == 0) return failure(EIO);  // no progress and no reason: never loop on it
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return {};
}

// Up to `limit` bytes, and one more to tell a file that grew meanwhile.
Result<platform::Bytes> readAll(int fd, std::size_t size, std::size_t limit) {
  platform::Bytes data(size + 1);
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (got == data.size() && got <= limit) data.resize(std::min(limit, got * 2) + 1);
  }
  if (got > limit) return failure(EFBIG);
  data.resize(got);
  return data;
}

mode_t modeOf(const platform::FileMarks& marks) {
  mode_t mode = marks.readOnly ? 0444 : 0644;
  if (marks.other) mode |= 0111;
  return mode;
}

// The content, then the marks and the stamp last, so that no later change
// moves the stamp on; then the data reaches the disk.
Result<> fill(int fd, const platform::FileImage& image, bool sync) {
  if (Result<> written = writeAll(fd, image.bytes); !written) return written;
  if (::fchmod(fd, modeOf(image.marks)) != 0) return lastError();
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(image.stamp), 0}};
  if (::futimens(fd, times) != 0) return lastError();
  if (sync && ::fsync(fd) != 0) return lastError();
  return {};
}

}  // namespace

Result<std::optional<platform::FileImage>> RealFileSystem::load(const std::string& path,
                                                                std::size_t limit) {
  Fd fd(openRetrying(path.c_str(), O_RDONLY));
  // Only the system's word that no such file can be there is "absent": a
  // missing name, or a file where a folder of the path should be.
  if (!fd.ok() && (errno == ENOENT || errno == ENOTDIR)) return std::optional<platform::FileImage>();
  if (!fd.ok()) return lastError();
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return lastError();
  if (S_ISDIR(st.st_mode)) return failure(EISDIR);
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > limit) return failure(EFBIG);
  Result<platform::Bytes> data = readAll(fd.get(), size, limit);
  if (!data) return Failure{data.error()};
  platform::FileImage image;
  image.bytes = std::move(data).value();
  image.stamp = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  image.marks.readOnly = (st.st_mode & kWriteBits) == 0;
  image.marks.other = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
  return std::optional<platform::FileImage>(std::move(image));
}

Result<> RealFileSystem::save(const std::string& path, const platform::FileImage& image) {
  const std::string temporary = path + kTemporarySuffix;
  // A left-over of a save cut off: the start took it if it was whole.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return lastError();
  Result<> made;
  {
    Fd fd(openRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL));
    if (!fd.ok()) return lastError();
    made = fill(fd.get(), image, sync_);
  }
  if (made) made = replace(temporary, path);
  if (!made) ::unlink(temporary.c_str());
  return made;
}

Result<> RealFileSystem::keepAside(const std::string& path, const std::string& aside) {
  for (int n = 1; n <= 999; ++n) {
    const std::string to = n == 1 ? aside : aside + "-" + std::to_string(n);
    int status = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // Some file systems have no such rename: a second name, then the first one gone.
    if (status != 0 && (errno == EINVAL || errno == ENOSYS)) {
      status = ::link(path.c_str(), to.c_str());
      if (status == 0 && ::unlink(path.c_str()) != 0) return lastError();
    }
    if (status == 0) return syncFolderOf(to);
    if (errno != EEXIST) return lastError();
  }
  return failure(EEXIST);
}

Result<> RealFileSystem::replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
  return syncFolderOf(to);
}

Result<> RealFileSystem::syncFolderOf(const std::string& path) {
  if (!sync_) return {};
  Fd dir(openRetrying(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY));
  if (!dir.ok()) return lastError();
  // Some file systems cannot sync a folder; the rename itself has happened.
  if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != EROFS) return lastError();
  return {};
}

Result<> RealFileSystem::remove(const std::string& path) { return outcome(::unlink(path.c_str())); }

bool RealFileSystem::folderWritable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (::access(path.c_str(), W_OK | X_OK) != 0) return false;
  return (st.st_mode & kWriteBits) != 0;
}

Result<> RealFileSystem::makeFolder(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed.empty()) return failure(ENOENT);
  struct stat st;
  if (::stat(trimmed.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? Result<>() : failure(ENOTDIR);
  if (errno != ENOENT) return lastError();
  const std::string parent = folderOf(trimmed);
  if (parent != trimmed)
    if (Result<> made = makeFolder(parent); !made) return made;
  // Another process may have made it meanwhile.
  if (::mkdir(trimmed.c_str(), 0700) != 0 && errno != EEXIST) return lastError();
  if (::stat(trimmed.c_str(), &st) != 0) return lastError();
  return S_ISDIR(st.st_mode) ? Result<>() : failure(ENOTDIR);
}

std::int64_t RealFileSystem::now() { return static_cast<std::int64_t>(::time(nullptr)); }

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
