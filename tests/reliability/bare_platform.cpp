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

class SilentAudio : public platform::Audio {
 public:
  bool prepare(int, const Bytes&) override { return true; }
  void play(int, bool) override {}
  void stop() override {}
  void release() override {}
  void setEnabled(bool) override {}
};

}  // namespace

// An absent path is not a failure: it succeeds with an empty optional. A present file larger than
// `limit` fails with the EFBIG text; otherwise the bytes, mtime and marks are returned as copies.
Result<std::optional<platform::FileImage>> MemoryFileSystem::load(const std::string& path,
                                                                  std::size_t limit) {
  auto it = files.find(path);
  if (it == files.end()) return std::optional<platform::FileImage>();
  if (it->second.data.size() > limit) return Failure{std::strerror(EFBIG)};
  return std::optional<platform::FileImage>(
      platform::FileImage{it->second.data, it->second.mtime, it->second.marks});
}

Result<> MemoryFileSystem::save(const std::string& path, const platform::FileImage& image) {
  // Overwrites any entry already at `path`. The braces follow File's field order (data, marks,
  // mtime), so the image's stamp becomes the file's time.
  files[path] = {image.bytes, image.marks, image.stamp};
  return {};
}

Result<> MemoryFileSystem::keepAside(const std::string& path, const std::string& aside) {
  // Takes the first unused name among `aside`, `aside-2` … `aside-999`. For example, with `aside`
  // and `aside-2` taken, the file moves to `aside-3`. A missing source still fails, through
  // replace.
  for (int n = 1; n <= 999; ++n) {
    const std::string to = n == 1 ? aside : aside + "-" + std::to_string(n);
    if (files.count(to) == 0) return replace(path, to);
  }
  // All 999 names are taken.
  return Failure{std::strerror(EEXIST)};
}

Result<> MemoryFileSystem::replace(const std::string& from, const std::string& to) {
  auto it = files.find(from);
  if (it == files.end()) return missing();
  // The file is moved out before the erase, since erasing invalidates `it`. An existing entry at
  // `to` is overwritten.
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
  // If gmtime_r fails, the result is an empty string rather than a failure.
  if (!::gmtime_r(&t, &utc)) return {};
  char text[32];
  // strftime returns 0 when the text does not fit in 32 bytes, which also gives an empty string.
  const std::size_t n = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &utc);
  return std::string(text, n);
}

BarePlatform::BarePlatform(platform::FileSystem& files, std::string folder)
    : files_(files), folder_(std::move(folder)) {}

std::unique_ptr<platform::Window> BarePlatform::createWindow(const platform::WindowDesign& design,
                                                             platform::Window*) {
  // Throws so that any attempt to open a window ends in an exception naming the design.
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
  // Kept in call order so that callers can inspect them after a run.
  messages.push_back({text, title, icon});
}

platform::Audio& BarePlatform::audio() {
  // A function-local static, so every BarePlatform shares this one instance.
  static SilentAudio silent;
  return silent;
}

std::string BarePlatform::fromCodePage932(const Bytes& bytes) { return raster::fromCp932(bytes); }

Bytes BarePlatform::toCodePage932(const std::string& utf8) { return raster::toCp932(utf8); }

}  // namespace tomiro::reliability
