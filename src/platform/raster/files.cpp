// Real files on POSIX: permissions as marks, whole-second stamps, new files
// made whole by QSaveFile.
#include "platform/raster/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <QDateTime>
#include <QSaveFile>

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

int openRetrying(const char* path, int flags) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Unbuffered, so that every write is in the file before its time is read or
// set: a write held back until commit() would stamp the file anew.
class QtFileSave final : public platform::FileSave {
 public:
  QtFileSave(const std::string& path, std::shared_ptr<OpenSaves> saves)
      : file_(QString::fromStdString(path)), saves_(std::move(saves)) {
    ++saves_->count;
  }
  ~QtFileSave() override {
    if (--saves_->count == 0 && saves_->over) saves_->over();
  }
  QtFileSave(const QtFileSave&) = delete;
  QtFileSave& operator=(const QtFileSave&) = delete;

  Result<> open() {
    if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return {};
    return qtError();
  }
  Result<> write(const platform::Bytes& data) override {
    const char* at = reinterpret_cast<const char*>(data.data());
    qint64 left = static_cast<qint64>(data.size());
    // A short write is no error to Qt; the next attempt tells why it stopped.
    while (left > 0) {
      const qint64 n = file_.write(at, left);
      if (n <= 0) return qtError();
      at += n;
      left -= n;
    }
    return {};
  }
  Result<std::int64_t> modificationTime() override {
    const QDateTime t = file_.fileTime(QFileDevice::FileModificationTime);
    if (!t.isValid()) return qtError();
    return static_cast<std::int64_t>(t.toSecsSinceEpoch());
  }
  Result<> setModificationTime(std::int64_t seconds) override {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    if (file_.setFileTime(t, QFileDevice::FileModificationTime)) return {};
    return qtError();
  }
  Result<> setReadOnly() override {
    if (file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther))
      return {};
    return qtError();
  }
  Result<> commit() override {
    if (file_.commit()) return {};
    return qtError();
  }

 private:
  Failure qtError() const { return Failure{file_.errorString().toStdString()}; }

  QSaveFile file_;
  std::shared_ptr<OpenSaves> saves_;
};

}  // namespace

bool RealFileSystem::exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

Result<platform::FileMarks> RealFileSystem::marks(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return lastError();
  platform::FileMarks out;
  out.readOnly = (st.st_mode & kWriteBits) == 0;
  out.other = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
  return out;
}

Result<> RealFileSystem::clearMarks(const std::string& path) {
  return outcome(::chmod(path.c_str(), 0644));
}

Result<> RealFileSystem::setReadOnly(const std::string& path) {
  return outcome(::chmod(path.c_str(), 0444));
}

Result<platform::Bytes> RealFileSystem::read(const std::string& path, std::size_t limit) {
  Fd fd(openRetrying(path.c_str(), O_RDONLY));
  if (!fd.ok()) return lastError();
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return lastError();
  if (S_ISDIR(st.st_mode)) return failure(EISDIR);
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > limit) return failure(EFBIG);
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
  if (got > limit) return failure(EFBIG);
  data.resize(got);
  return data;
}

Result<std::int64_t> RealFileSystem::modificationTime(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return lastError();
  return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

Result<std::unique_ptr<platform::FileSave>> RealFileSystem::beginSave(const std::string& path) {
  // QSaveFile refuses a file the player may not write in words of its own,
  // and lets root through: here the mark holds for everyone, in the system's
  // words.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if ((st.st_mode & kWriteBits) == 0) return failure(EACCES);
    if (::access(path.c_str(), W_OK) != 0) return lastError();
  }
  auto save = std::make_unique<QtFileSave>(path, saves_);
  if (Result<> opened = save->open(); !opened) return Failure{opened.error()};
  return std::unique_ptr<platform::FileSave>(std::move(save));
}

Result<> RealFileSystem::replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
  if (!sync_) return {};
  Fd dir(openRetrying(folderOf(to).c_str(), O_RDONLY | O_DIRECTORY));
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
