// Files without a screen: the memory file system and the bare platform.
#include "bare_platform.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/raster/shared.h"

namespace tomiro::reliability {

using platform::Bytes;

namespace {

using platform::Failure;
using platform::Result;

Failure missing() { return {std::strerror(ENOENT)}; }
Failure denied() { return {std::strerror(EACCES)}; }

class SilentAudio : public platform::Audio {
 public:
  bool prepare(int, const Bytes&) override { return true; }
  void play(int, bool) override {}
  void stop() override {}
  void release() override {}
  void setEnabled(bool) override {}
};

}  // namespace

namespace {

class MemorySave final : public platform::FileSave {
 public:
  MemorySave(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  Result<> write(const Bytes& data) override {
    draft_.mtime = written_ ? fs_.clock + 1 : fs_.clock;
    written_ = true;
    draft_.data.insert(draft_.data.end(), data.begin(), data.end());
    return {};
  }
  Result<std::int64_t> modificationTime() override { return draft_.mtime; }
  Result<> setModificationTime(std::int64_t seconds) override {
    draft_.mtime = seconds;
    return {};
  }
  Result<> setReadOnly() override {
    draft_.marks = {true, false};
    return {};
  }
  Result<> commit() override {
    fs_.files[path_] = draft_;
    return {};
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  MemoryFileSystem::File draft_{{}, {}, 0};
  bool written_ = false;
};

}  // namespace

bool MemoryFileSystem::exists(const std::string& path) { return files.count(path) != 0; }

Result<platform::FileMarks> MemoryFileSystem::marks(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return missing();
  return it->second.marks;
}

Result<> MemoryFileSystem::clearMarks(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return missing();
  it->second.marks = {};
  return {};
}

Result<> MemoryFileSystem::setReadOnly(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return missing();
  it->second.marks = {true, false};
  return {};
}

Result<Bytes> MemoryFileSystem::read(const std::string& path, std::size_t limit) {
  auto it = files.find(path);
  if (it == files.end()) return missing();
  if (it->second.data.size() > limit) return Failure{std::strerror(EFBIG)};
  return it->second.data;
}

Result<std::int64_t> MemoryFileSystem::modificationTime(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return missing();
  return it->second.mtime;
}

Result<std::unique_ptr<platform::FileSave>> MemoryFileSystem::beginSave(const std::string& path) {
  auto it = files.find(path);
  if (it != files.end() && it->second.marks.readOnly) return denied();
  return std::unique_ptr<platform::FileSave>(std::make_unique<MemorySave>(*this, path));
}

Result<> MemoryFileSystem::replace(const std::string& from, const std::string& to) {
  auto it = files.find(from);
  if (it == files.end()) return missing();
  File moved = std::move(it->second);
  files.erase(it);
  files[to] = std::move(moved);
  return {};
}

Result<> MemoryFileSystem::remove(const std::string& path) {
  if (files.erase(path) == 0) return missing();
  return {};
}

std::string MemoryFileSystem::formatTime(std::int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm utc;
  if (!::gmtime_r(&t, &utc)) return {};
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &utc);
  return std::string(text, n);
}

BarePlatform::BarePlatform(platform::FileSystem& files, std::string folder)
    : files_(files), folder_(std::move(folder)) {}

std::unique_ptr<platform::Window> BarePlatform::createWindow(const platform::WindowDesign& design,
                                                             platform::Window*) {
  throw std::logic_error("no windows on the bare platform: " + design.name);
}

std::unique_ptr<platform::Timer> BarePlatform::createTimer(const std::string& name, int) {
  throw std::logic_error("no timers on the bare platform: " + name);
}

std::unique_ptr<platform::Surface> BarePlatform::createSurface(platform::Size) {
  throw std::logic_error("no surfaces on the bare platform");
}

platform::PictureRef BarePlatform::picture(const std::string&) { return nullptr; }

std::optional<Bytes> BarePlatform::resource(const std::string&, int) { return std::nullopt; }

void BarePlatform::messageBox(const std::string& text, const std::string& title,
                              platform::Icon icon) {
  messages.push_back({text, title, icon});
}

platform::Audio& BarePlatform::audio() {
  static SilentAudio silent;
  return silent;
}

std::string BarePlatform::fromCodePage932(const Bytes& bytes) { return raster::fromCp932(bytes); }

Bytes BarePlatform::toCodePage932(const std::string& utf8) { return raster::toCp932(utf8); }

}  // namespace tomiro::reliability
