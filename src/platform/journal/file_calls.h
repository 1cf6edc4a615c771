// The file system as the journal sees it: each whole-file operation the game
// makes, with its answer, is one File record (a: the operation, text: the
// path's key, b, data: what went in or came out, error: the failure). This is
// the one place that knows the FileSystem interface: an operation is a row
// of kFileOps (what its call hands in, compared on replay) and a method on
// each side, whose answer goes into the record by its type (FileAnswer).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/journal/format.h"
#include "platform/platform.h"

namespace tomiro::journal {

// Codes 1–19 were the single calls of format 2; none is reused.
enum class FileOp : std::int64_t {
  Load = 20,            // b: the stamp; data: the image; nothing when absent
  Save = 21,            // b: the stamp, data: the image (both handed in)
  KeepAside = 22,       // text: both keys, a line apart
  Replace = 23,         // text: both keys, a line apart
  Remove = 24,
  MakeFolder = 25,
  FolderWritable = 26,  // b: 1 when writable
  Now = 27,             // b: seconds
  FormatTime = 28,      // b: seconds asked; data: the answer
};

// What a call hands in, from the fields of kinds (format.h): the replay
// takes a record for a call only when these agree; every other field is the
// answer.
struct FileOpInfo {
  FileOp op;
  const char* name;
  std::uint8_t in;
};

inline constexpr FileOpInfo kFileOps[] = {
    {FileOp::Load, "load", kText},
    {FileOp::Save, "save", kText | kB | kData},
    {FileOp::KeepAside, "keepAside", kText},
    {FileOp::Replace, "replace", kText},
    {FileOp::Remove, "remove", kText},
    {FileOp::MakeFolder, "makeFolder", kText},
    {FileOp::FolderWritable, "folderWritable", kText},
    {FileOp::Now, "now", 0},
    {FileOp::FormatTime, "formatTime", kB},
};

// The row of an operation's code; nullptr for a code no operation has.
const FileOpInfo* fileOp(std::int64_t op);
const char* fileOpName(std::int64_t op);

// A file's image in a record's data: a byte of marks (1 read-only, 2 other),
// then the content.
std::string imageData(const platform::FileImage& image);
// The content of a record that saw the whole file (a load that found it, a
// save); nothing for any other.
std::optional<std::string> fileContent(const Record& record);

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

// A call that was asked and its journaled answer agree on the operation and
// on whatever the game handed in.
bool sameFileCall(const Record& asked, const Record& journaled);
std::string describeFileCall(const Record& record);

// Hands every call to the inner file system and writes it down.
class RecordingFiles final : public platform::FileSystem {
 public:
  // `write` gets each call's record and the full path it was made on.
  using Write = std::function<void(Record& record, const std::string& path)>;
  RecordingFiles(platform::FileSystem& inner, const PathKeys& keys, Write write)
      : inner_(inner), keys_(keys), write_(std::move(write)) {}

  platform::Result<std::optional<platform::FileImage>> load(const std::string& path,
                                                            std::size_t limit) override;
  platform::Result<> save(const std::string& path, const platform::FileImage& image) override;
  platform::Result<> keepAside(const std::string& path, const std::string& aside) override;
  platform::Result<> replace(const std::string& from, const std::string& to) override;
  platform::Result<> remove(const std::string& path) override;
  std::string formatTime(std::int64_t seconds) override;
  std::int64_t now() override;
  bool folderWritable(const std::string& path) override;
  platform::Result<> makeFolder(const std::string& path) override;

 private:
  template <typename T>
  T journaled(Record call, const std::string& path, T answer);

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

  platform::Result<std::optional<platform::FileImage>> load(const std::string& path,
                                                            std::size_t limit) override;
  platform::Result<> save(const std::string& path, const platform::FileImage& image) override;
  platform::Result<> keepAside(const std::string& path, const std::string& aside) override;
  platform::Result<> replace(const std::string& from, const std::string& to) override;
  platform::Result<> remove(const std::string& path) override;
  std::string formatTime(std::int64_t seconds) override;
  std::int64_t now() override;
  bool folderWritable(const std::string& path) override;
  platform::Result<> makeFolder(const std::string& path) override;

 private:
  // The journal's answer to this call; a stopped replay's when it has none.
  template <typename T>
  T answered(const Record& call);

  const PathKeys& keys_;
  Answer answer_;
};

}  // namespace tomiro::journal
