// The file system of both platforms: real files in the program's folder,
// with the read-only and other marks mapped onto permission bits.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tomiro::raster {

// Marks on POSIX: read-only means no write bit at all (root may still write
// such a file, so the bits are what counts); "other" is any execute bit.
// Every failure carries the system's description (strerror).
class RealFileSystem : public platform::FileSystem {
 public:
  // sync = false skips the data's and the folder's syncs (the simulation,
  // where no crash can lose anything and tests write thousands of files).
  explicit RealFileSystem(bool sync = true) : sync_(sync) {}

  // Content, stamp and marks from one open file. "File too large" beyond
  // `limit`.
  platform::Result<std::optional<platform::FileImage>> load(const std::string& path,
                                                            std::size_t limit) override;
  // The temporary file is written, stamped, marked (0444 read-only, else
  // 0644; execute bits for the other mark) and synced, then renamed over
  // the path and the folder synced. The rename needs no write permission on
  // the file it replaces, so the read-only ranking is replaced too.
  platform::Result<> save(const std::string& path, const platform::FileImage& image) override;
  // renameat2(RENAME_NOREPLACE), or link() and unlink() where the file
  // system has no such rename.
  platform::Result<> keepAside(const std::string& path, const std::string& aside) override;
  // rename(), then the folder is synced so that the new name survives a crash.
  platform::Result<> replace(const std::string& from, const std::string& to) override;
  // unlink(): the file's own marks do not stop it, only the folder's.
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
  platform::Result<> syncFolderOf(const std::string& path);

  bool sync_;
};

}  // namespace tomiro::raster
