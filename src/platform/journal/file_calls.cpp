// File calls written down and answered again.
#include "platform/journal/file_calls.h"

namespace tomiro::journal {

namespace {

std::string text(const platform::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
platform::Bytes bytes(const std::string& text) { return platform::Bytes(text.begin(), text.end()); }

std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool handsIn(FileOp op) { return op == FileOp::SetModificationTime || op == FileOp::FormatTime; }
bool writes(FileOp op) { return op == FileOp::Write; }

constexpr const char* kStopped = "the replay has stopped";

platform::Failure failure(const std::string& message) { return platform::Failure{message}; }

platform::Result<> outcomeOf(const std::string& error) {
  if (error.empty()) return {};
  return failure(error);
}

}  // namespace

const char* fileOpName(std::int64_t op) {
  switch (static_cast<FileOp>(op)) {
    case FileOp::Exists: return "exists";
    case FileOp::Marks: return "marks";
    case FileOp::ClearMarks: return "clearMarks";
    case FileOp::SetReadOnly: return "setReadOnly";
    case FileOp::Write: return "write";
    case FileOp::Read: return "read";
    case FileOp::ModificationTime: return "modificationTime";
    case FileOp::SetModificationTime: return "setModificationTime";
    case FileOp::Replace: return "replace";
    case FileOp::Remove: return "remove";
    case FileOp::FormatTime: return "formatTime";
    case FileOp::FolderWritable: return "folderWritable";
    case FileOp::MakeFolder: return "makeFolder";
    case FileOp::BeginSave: return "beginSave";
    case FileOp::SaveModificationTime: return "modificationTime of a save";
    case FileOp::SaveSetReadOnly: return "setReadOnly of a save";
    case FileOp::Commit: return "commit";
    case FileOp::Now: return "now";
  }
  return "an unknown file operation";
}

std::string PathKeys::key(const std::string& path) const {
  const std::string* first = &data_;
  const std::string* second = &program_;
  if (program_.size() > data_.size()) std::swap(first, second);
  for (const std::string* folder : {first, second})
    if (!folder->empty() && path.compare(0, folder->size(), *folder) == 0)
      return (folder == &data_ ? "D:" : "P:") + path.substr(folder->size());
  return "?:" + baseName(path);
}

bool sameFileCall(const Record& asked, const Record& journaled) {
  if (journaled.kind != Kind::File || asked.a != journaled.a || asked.text != journaled.text)
    return false;
  const auto op = static_cast<FileOp>(asked.a);
  if (handsIn(op) && asked.b != journaled.b) return false;
  if (writes(op) && asked.data != journaled.data) return false;
  return true;
}

std::string describeFileCall(const Record& r) {
  std::string s = std::string(fileOpName(r.a)) + " " + r.text;
  if (static_cast<FileOp>(r.a) == FileOp::FormatTime) s = "formatTime " + std::to_string(r.b);
  return s;
}

// ---------------------------------------------------------------- recording

namespace {

// A save's calls, each written down with the key of the save's path.
class RecordingSave final : public platform::FileSave {
 public:
  RecordingSave(RecordingFiles& files, std::unique_ptr<platform::FileSave> inner, std::string path)
      : files_(files), inner_(std::move(inner)), path_(std::move(path)) {}

  platform::Result<> write(const platform::Bytes& data) override {
    platform::Result<> r = inner_->write(data);
    files_.done(FileOp::Write, path_, r.error(), 0, text(data));
    return r;
  }
  platform::Result<std::int64_t> modificationTime() override {
    platform::Result<std::int64_t> r = inner_->modificationTime();
    files_.done(FileOp::SaveModificationTime, path_, r.error(), r ? r.value() : 0);
    return r;
  }
  platform::Result<> setModificationTime(std::int64_t seconds) override {
    platform::Result<> r = inner_->setModificationTime(seconds);
    files_.done(FileOp::SetModificationTime, path_, r.error(), seconds);
    return r;
  }
  platform::Result<> setReadOnly() override {
    platform::Result<> r = inner_->setReadOnly();
    files_.done(FileOp::SaveSetReadOnly, path_, r.error());
    return r;
  }
  platform::Result<> commit() override {
    platform::Result<> r = inner_->commit();
    files_.done(FileOp::Commit, path_, r.error());
    return r;
  }

 private:
  RecordingFiles& files_;
  std::unique_ptr<platform::FileSave> inner_;
  std::string path_;
};

}  // namespace

void RecordingFiles::done(FileOp op, const std::string& path, const std::string& error,
                          std::int64_t b, std::string data) {
  Record r;
  r.kind = Kind::File;
  r.a = static_cast<std::int64_t>(op);
  r.text = keys_.key(path);
  r.b = b;
  r.data = std::move(data);
  r.error = error;
  write_(r, path);
}

bool RecordingFiles::exists(const std::string& path) {
  const bool there = inner_.exists(path);
  done(FileOp::Exists, path, {}, there ? 1 : 0);
  return there;
}

platform::Result<platform::FileMarks> RecordingFiles::marks(const std::string& path) {
  platform::Result<platform::FileMarks> r = inner_.marks(path);
  const platform::FileMarks m = r ? r.value() : platform::FileMarks{};
  done(FileOp::Marks, path, r.error(), (m.readOnly ? 1 : 0) | (m.other ? 2 : 0));
  return r;
}

platform::Result<> RecordingFiles::clearMarks(const std::string& path) {
  platform::Result<> r = inner_.clearMarks(path);
  done(FileOp::ClearMarks, path, r.error());
  return r;
}

platform::Result<> RecordingFiles::setReadOnly(const std::string& path) {
  platform::Result<> r = inner_.setReadOnly(path);
  done(FileOp::SetReadOnly, path, r.error());
  return r;
}

platform::Result<platform::Bytes> RecordingFiles::read(const std::string& path, std::size_t limit) {
  platform::Result<platform::Bytes> r = inner_.read(path, limit);
  done(FileOp::Read, path, r.error(), 0, r ? text(r.value()) : std::string());
  return r;
}

platform::Result<std::int64_t> RecordingFiles::modificationTime(const std::string& path) {
  platform::Result<std::int64_t> r = inner_.modificationTime(path);
  done(FileOp::ModificationTime, path, r.error(), r ? r.value() : 0);
  return r;
}

platform::Result<std::unique_ptr<platform::FileSave>> RecordingFiles::beginSave(
    const std::string& path) {
  platform::Result<std::unique_ptr<platform::FileSave>> r = inner_.beginSave(path);
  done(FileOp::BeginSave, path, r.error());
  if (!r) return r;
  return std::unique_ptr<platform::FileSave>(
      std::make_unique<RecordingSave>(*this, std::move(r).value(), path));
}

platform::Result<> RecordingFiles::replace(const std::string& from, const std::string& to) {
  platform::Result<> result = inner_.replace(from, to);
  Record r;
  r.kind = Kind::File;
  r.a = static_cast<std::int64_t>(FileOp::Replace);
  r.text = keys_.key(from) + "\n" + keys_.key(to);
  r.error = result.error();
  write_(r, to);
  return result;
}

platform::Result<> RecordingFiles::remove(const std::string& path) {
  platform::Result<> r = inner_.remove(path);
  done(FileOp::Remove, path, r.error());
  return r;
}

std::string RecordingFiles::formatTime(std::int64_t seconds) {
  std::string answer = inner_.formatTime(seconds);
  Record r;
  r.kind = Kind::File;
  r.a = static_cast<std::int64_t>(FileOp::FormatTime);
  r.b = seconds;
  r.data = answer;
  write_(r, {});
  return answer;
}

std::int64_t RecordingFiles::now() {
  const std::int64_t seconds = inner_.now();
  Record r;
  r.kind = Kind::File;
  r.a = static_cast<std::int64_t>(FileOp::Now);
  r.b = seconds;
  write_(r, {});
  return seconds;
}

bool RecordingFiles::folderWritable(const std::string& path) {
  const bool writable = inner_.folderWritable(path);
  done(FileOp::FolderWritable, path, {}, writable ? 1 : 0);
  return writable;
}

platform::Result<> RecordingFiles::makeFolder(const std::string& path) {
  platform::Result<> r = inner_.makeFolder(path);
  done(FileOp::MakeFolder, path, r.error());
  return r;
}

// ---------------------------------------------------------------- replaying

namespace {

// A save answered from the journal.
class ReplayedSave final : public platform::FileSave {
 public:
  ReplayedSave(ReplayedFiles& files, std::string path) : files_(files), path_(std::move(path)) {}

  platform::Result<> write(const platform::Bytes& data) override {
    return files_.outcome(FileOp::Write, path_, 0, text(data));
  }
  platform::Result<std::int64_t> modificationTime() override {
    const auto r = files_.ask(FileOp::SaveModificationTime, path_);
    if (!r) return failure(kStopped);
    if (!r->error.empty()) return failure(r->error);
    return r->b;
  }
  platform::Result<> setModificationTime(std::int64_t seconds) override {
    return files_.outcome(FileOp::SetModificationTime, path_, seconds);
  }
  platform::Result<> setReadOnly() override {
    return files_.outcome(FileOp::SaveSetReadOnly, path_);
  }
  platform::Result<> commit() override { return files_.outcome(FileOp::Commit, path_); }

 private:
  ReplayedFiles& files_;
  std::string path_;
};

}  // namespace

std::optional<Record> ReplayedFiles::ask(FileOp op, const std::string& path, std::int64_t b,
                                         std::string data) {
  Record asked;
  asked.kind = Kind::File;
  asked.a = static_cast<std::int64_t>(op);
  asked.text = op == FileOp::FormatTime || op == FileOp::Now ? std::string() : keys_.key(path);
  asked.b = b;
  asked.data = std::move(data);
  return answer_(asked);
}

// A stopped replay fails every call.
platform::Result<> ReplayedFiles::outcome(FileOp op, const std::string& path, std::int64_t b,
                                          std::string data) {
  const auto r = ask(op, path, b, std::move(data));
  return outcomeOf(r ? r->error : std::string(kStopped));
}

bool ReplayedFiles::exists(const std::string& path) {
  const auto r = ask(FileOp::Exists, path);
  return r && r->b != 0;
}

platform::Result<platform::FileMarks> ReplayedFiles::marks(const std::string& path) {
  const auto r = ask(FileOp::Marks, path);
  if (!r) return failure(kStopped);
  if (!r->error.empty()) return failure(r->error);
  return platform::FileMarks{(r->b & 1) != 0, (r->b & 2) != 0};
}

platform::Result<> ReplayedFiles::clearMarks(const std::string& path) {
  return outcome(FileOp::ClearMarks, path);
}

platform::Result<> ReplayedFiles::setReadOnly(const std::string& path) {
  return outcome(FileOp::SetReadOnly, path);
}

platform::Result<platform::Bytes> ReplayedFiles::read(const std::string& path, std::size_t limit) {
  (void)limit;
  const auto r = ask(FileOp::Read, path);
  if (!r) return failure(kStopped);
  if (!r->error.empty()) return failure(r->error);
  return bytes(r->data);
}

platform::Result<std::int64_t> ReplayedFiles::modificationTime(const std::string& path) {
  const auto r = ask(FileOp::ModificationTime, path);
  if (!r) return failure(kStopped);
  if (!r->error.empty()) return failure(r->error);
  return r->b;
}

platform::Result<std::unique_ptr<platform::FileSave>> ReplayedFiles::beginSave(
    const std::string& path) {
  const auto r = ask(FileOp::BeginSave, path);
  if (!r) return failure(kStopped);
  if (!r->error.empty()) return failure(r->error);
  return std::unique_ptr<platform::FileSave>(std::make_unique<ReplayedSave>(*this, path));
}

platform::Result<> ReplayedFiles::replace(const std::string& from, const std::string& to) {
  Record asked;
  asked.kind = Kind::File;
  asked.a = static_cast<std::int64_t>(FileOp::Replace);
  asked.text = keys_.key(from) + "\n" + keys_.key(to);
  const auto r = answer_(asked);
  return outcomeOf(r ? r->error : std::string(kStopped));
}

platform::Result<> ReplayedFiles::remove(const std::string& path) {
  return outcome(FileOp::Remove, path);
}

std::string ReplayedFiles::formatTime(std::int64_t seconds) {
  const auto r = ask(FileOp::FormatTime, {}, seconds);
  return r ? r->data : std::string();
}

std::int64_t ReplayedFiles::now() {
  const auto r = ask(FileOp::Now, {});
  return r ? r->b : 0;
}

bool ReplayedFiles::folderWritable(const std::string& path) {
  const auto r = ask(FileOp::FolderWritable, path);
  return r && r->b != 0;
}

platform::Result<> ReplayedFiles::makeFolder(const std::string& path) {
  return outcome(FileOp::MakeFolder, path);
}

}  // namespace tomiro::journal
