// The file system as the journal sees it: each call the game makes, with its
// answer, is one File record (a: the operation, text: the path's key, b: a
// number in or out, data: the bytes in or out, error: the failure). This is
// the one place that knows the FileSystem interface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/journal/format.h"
#include "platform/platform.h"

namespace tomiro::journal {

enum class FileOp : std::int64_t {
  Exists = 1,           // b: 1 when it exists
  Marks = 2,            // b: 1 read-only, 2 other mark
  ClearMarks = 3,
  SetReadOnly = 4,
  Write = 5,            // a save's write; data: what was written
  // 6 is retired.
  Read = 7,             // data: what was read
  ModificationTime = 8, // b: seconds
  SetModificationTime = 9,  // a save's stamp; b: seconds
  Replace = 10,         // text: both keys, a line apart
  Remove = 11,
  FormatTime = 12,      // b: seconds asked; data: the answer
  FolderWritable = 13,  // b: 1 when writable
  MakeFolder = 14,
  BeginSave = 15,       // a new file for the path; the save's calls follow with its key
  SaveModificationTime = 16,  // b: seconds
  SaveSetReadOnly = 17,
  Commit = 18,
  Now = 19,             // b: seconds
};
const char* fileOpName(std::int64_t op);

// Paths as the journal keeps them, so that it holds no path outside its
// folder: "P:" or "D:" and the rest below the program's or the player's
// data folder (the deeper one first), else "?:" and the bare file name.
class PathKeys {
 public:
  void setProgramFolder(std::string folder) { program_ = std::move(folder); }
  void setDataFolder(std::string folder) { data_ = std::move(folder); }
  std::string key(const std::string& path) const;

 private:
  std::string program_;
  std::string data_;
};

// A call that was asked and its journaled answer agree on the operation,
// the path and whatever the game handed in.
bool sameFileCall(const Record& asked, const Record& journaled);
std::string describeFileCall(const Record& record);

// Hands every call to the inner file system and writes it down.
class RecordingFiles final : public platform::FileSystem {
 public:
  // `write` gets each call's record and the full path it was made on.
  using Write = std::function<void(Record& record, const std::string& path)>;
  RecordingFiles(platform::FileSystem& inner, const PathKeys& keys, Write write)
      : inner_(inner), keys_(keys), write_(std::move(write)) {}

  bool exists(const std::string& path) override;
  platform::Result<platform::FileMarks> marks(const std::string& path) override;
  platform::Result<> clearMarks(const std::string& path) override;
  platform::Result<> setReadOnly(const std::string& path) override;
  platform::Result<platform::Bytes> read(const std::string& path, std::size_t limit) override;
  platform::Result<std::int64_t> modificationTime(const std::string& path) override;
  platform::Result<std::unique_ptr<platform::FileSave>> beginSave(const std::string& path) override;
  platform::Result<> replace(const std::string& from, const std::string& to) override;
  platform::Result<> remove(const std::string& path) override;
  std::string formatTime(std::int64_t seconds) override;
  std::int64_t now() override;
  bool folderWritable(const std::string& path) override;
  platform::Result<> makeFolder(const std::string& path) override;

  // One call's record, written down.
  void done(FileOp op, const std::string& path, const std::string& error, std::int64_t b = 0,
            std::string data = {});

 private:
  platform::FileSystem& inner_;
  const PathKeys& keys_;
  Write write_;
};

// Answers every call from the journal and touches no file.
class ReplayedFiles final : public platform::FileSystem {
 public:
  // `answer` gets the call as asked and gives the journal's record for it,
  // or nothing when the journal holds something else (the replay stops).
  using Answer = std::function<std::optional<Record>(const Record& asked)>;
  ReplayedFiles(const PathKeys& keys, Answer answer) : keys_(keys), answer_(std::move(answer)) {}

  bool exists(const std::string& path) override;
  platform::Result<platform::FileMarks> marks(const std::string& path) override;
  platform::Result<> clearMarks(const std::string& path) override;
  platform::Result<> setReadOnly(const std::string& path) override;
  platform::Result<platform::Bytes> read(const std::string& path, std::size_t limit) override;
  platform::Result<std::int64_t> modificationTime(const std::string& path) override;
  platform::Result<std::unique_ptr<platform::FileSave>> beginSave(const std::string& path) override;
  platform::Result<> replace(const std::string& from, const std::string& to) override;
  platform::Result<> remove(const std::string& path) override;
  std::string formatTime(std::int64_t seconds) override;
  std::int64_t now() override;
  bool folderWritable(const std::string& path) override;
  platform::Result<> makeFolder(const std::string& path) override;

  // The journal's record for this call; nothing once the replay has stopped.
  std::optional<Record> ask(FileOp op, const std::string& path, std::int64_t b = 0,
                            std::string data = {});
  // A call whose only answer is its success or failure.
  platform::Result<> outcome(FileOp op, const std::string& path, std::int64_t b = 0,
                             std::string data = {});

 private:
  const PathKeys& keys_;
  Answer answer_;
};

}  // namespace tomiro::journal
