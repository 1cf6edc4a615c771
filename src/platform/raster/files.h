// The file system of both platforms: real files in the program's folder,
// with the read-only and other marks mapped onto permission bits.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tomiro::raster {

// Marks on POSIX: read-only means no write bit at all (root may still write
// such a file, so the bits are what counts); "other" is any execute bit.
// Every operation answers the system's description of a failure (strerror),
// or an empty string.
class RealFileSystem : public platform::FileSystem {
 public:
  // sync = false skips the fsync calls (the simulation, where no crash can
  // lose anything and tests write thousands of files).
  explicit RealFileSystem(bool sync = true) : sync_(sync) {}

  bool exists(const std::string& path) override;
  std::string marks(const std::string& path, platform::FileMarks& out) override;
  // Owner read and write, group and others read (0644).
  std::string clearMarks(const std::string& path) override;
  // Read for everyone, write for nobody (0444).
  std::string setReadOnly(const std::string& path) override;
  // Creates or truncates, writes everything and syncs before it returns.
  std::string write(const std::string& path, const platform::Bytes& data) override;
  // Creates the file when missing; synced like write().
  std::string append(const std::string& path, const platform::Bytes& data) override;
  // Fails with "File too large" when the file holds more than `limit` bytes.
  std::string read(const std::string& path, std::size_t limit, platform::Bytes& out) override;
  std::string modificationTime(const std::string& path, std::int64_t& out) override;
  // Sets the stamp to the whole second (the access time stays).
  std::string setModificationTime(const std::string& path, std::int64_t seconds) override;
  // rename(), then the folder is synced so that the new name survives a crash.
  std::string replace(const std::string& from, const std::string& to) override;
  std::string remove(const std::string& path) override;
  // "YYYY/MM/DD hh:mm:ss" in local time.
  std::string formatTime(std::int64_t seconds) override;
  // access() for the system's word (read-only mounts, other owners), then
  // any write bit, which is all that stops root.
  bool folderWritable(const std::string& path) override;
  // New folders 0700, as the XDG base directories want them.
  std::string makeFolder(const std::string& path) override;

 private:
  bool sync_;
};

}  // namespace tomiro::raster
