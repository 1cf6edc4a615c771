// The file system of both platforms: real files in the program's folder,
// with the read-only and other marks mapped onto permission bits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace tomiro::raster {

// The saves of a file system begun and not dropped yet, shared with each
// save (a save may outlive its file system), and what runs when the last
// one goes.
struct OpenSaves {
  int count = 0;
  std::function<void()> over;
};

// Marks on POSIX: read-only means no write bit at all (root may still write
// such a file, so the bits are what counts); "other" is any execute bit.
// Every failure carries the system's description (strerror).
class RealFileSystem : public platform::FileSystem {
 public:
  // sync = false skips syncing the folder after a rename (the simulation,
  // where no crash can lose anything and tests write thousands of files).
  explicit RealFileSystem(bool sync = true) : sync_(sync) {}

  // Saves begun and not dropped yet (a committed save is dropped right
  // after): a request to end the program waits for them.
  int savesOpen() const { return saves_->count; }
  // Runs when the last open save is dropped.
  void onSavesOver(std::function<void()> fn) { saves_->over = std::move(fn); }

  bool exists(const std::string& path) override;
  platform::Result<platform::FileMarks> marks(const std::string& path) override;
  // Owner read and write, group and others read (0644).
  platform::Result<> clearMarks(const std::string& path) override;
  // Read for everyone, write for nobody (0444).
  platform::Result<> setReadOnly(const std::string& path) override;
  // Fails with "File too large" when the file holds more than `limit` bytes.
  platform::Result<platform::Bytes> read(const std::string& path, std::size_t limit) override;
  platform::Result<std::int64_t> modificationTime(const std::string& path) override;
  // QSaveFile: the new file has no name until it is complete (O_TMPFILE
  // where the file system has it), is synced by commit() and renamed over
  // the old one. QSaveFile will not replace a file the player may not
  // write, which is why the ranking is saved under a new name first and
  // then swapped in by replace().
  platform::Result<std::unique_ptr<platform::FileSave>> beginSave(
      const std::string& path) override;
  // rename(), then the folder is synced so that the new name survives a crash.
  platform::Result<> replace(const std::string& from, const std::string& to) override;
  platform::Result<> remove(const std::string& path) override;
  // "YYYY/MM/DD hh:mm:ss" in universal time.
  std::string formatTime(std::int64_t seconds) override;
  std::int64_t now() override;
  // access() for the system's word (read-only mounts, other owners), then
  // any write bit, which is all that stops root.
  bool folderWritable(const std::string& path) override;
  // New folders 0700, as the XDG base directories want them.
  platform::Result<> makeFolder(const std::string& path) override;

 private:
  bool sync_;
  std::shared_ptr<OpenSaves> saves_ = std::make_shared<OpenSaves>();
};

}  // namespace tomiro::raster
