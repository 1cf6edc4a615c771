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
bool writes(FileOp op) { return op == FileOp::Write || op == FileOp::Append; }

}  // namespace

const char* fileOpName(std::int64_t op) {
  switch (static_cast<FileOp>(op)) {
    case FileOp::Exists: return "exists";
    case FileOp::Marks: return "marks";
    case FileOp::ClearMarks: return "clearMarks";
    case FileOp::SetReadOnly: return "setReadOnly";
    case FileOp::Write: return "write";
    case FileOp::Append: return "append";
    case FileOp::Read: return "read";
    case FileOp::ModificationTime: return "modificationTime";
    case FileOp::SetModificationTime: return "setModificationTime";
    case FileOp::Replace: return "replace";
    case FileOp::Remove: return "remove";
    case FileOp::FormatTime: return "formatTime";
    case FileOp::FolderWritable: return "folderWritable";
    case FileOp::MakeFolder: return "makeFolder";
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

std::string RecordingFiles::done(FileOp op, const std::string& path, std::string error,
                                 std::int64_t b, std::string data) {
  Record r;
  r.kind = Kind::File;
  r.a = static_cast<std::int64_t>(op);
  r.text = keys_.key(path);
  r.b = b;
  r.data = std::move(data);
  r.error = error;
  write_(r, path);
  return error;
}

bool RecordingFiles::exists(const std::string& path) {
  const bool there = inner_.exists(path);
  done(FileOp::Exists, path, {}, there ? 1 : 0);
  return there;
}

std::string RecordingFiles::marks(const std::string& path, platform::FileMarks& out) {
  std::string e = inner_.marks(path, out);
  return done(FileOp::Marks, path, std::move(e), (out.readOnly ? 1 : 0) | (out.other ? 2 : 0));
}

std::string RecordingFiles::clearMarks(const std::string& path) {
  return done(FileOp::ClearMarks, path, inner_.clearMarks(path));
}

std::string RecordingFiles::setReadOnly(const std::string& path) {
  return done(FileOp::SetReadOnly, path, inner_.setReadOnly(path));
}

std::string RecordingFiles::write(const std::string& path, const platform::Bytes& data) {
  return done(FileOp::Write, path, inner_.write(path, data), 0, text(data));
}

std::string RecordingFiles::append(const std::string& path, const platform::Bytes& data) {
  return done(FileOp::Append, path, inner_.append(path, data), 0, text(data));
}

std::string RecordingFiles::read(const std::string& path, std::size_t limit, platform::Bytes& out) {
  std::string e = inner_.read(path, limit, out);
  return done(FileOp::Read, path, std::move(e), 0, text(out));
}

std::string RecordingFiles::modificationTime(const std::string& path, std::int64_t& out) {
  std::string e = inner_.modificationTime(path, out);
  return done(FileOp::ModificationTime, path, std::move(e), out);
}

std::string RecordingFiles::setModificationTime(const std::string& path, std::int64_t seconds) {
  return done(FileOp::SetModificationTime, path, inner_.setModificationTime(path, seconds),
              seconds);
}

std::string RecordingFiles::replace(const std::string& from, const std::string& to) {
  std::string e = inner_.replace(from, to);
  Record r;
  r.kind = Kind::File;
  r.a = static_cast<std::int64_t>(FileOp::Replace);
  r.text = keys_.key(from) + "\n" + keys_.key(to);
  r.error = e;
  write_(r, to);
  return e;
}

std::string RecordingFiles::remove(const std::string& path) {
  return done(FileOp::Remove, path, inner_.remove(path));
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

bool RecordingFiles::folderWritable(const std::string& path) {
  const bool writable = inner_.folderWritable(path);
  done(FileOp::FolderWritable, path, {}, writable ? 1 : 0);
  return writable;
}

std::string RecordingFiles::makeFolder(const std::string& path) {
  return done(FileOp::MakeFolder, path, inner_.makeFolder(path));
}

// ---------------------------------------------------------------- replaying

std::optional<Record> ReplayedFiles::ask(FileOp op, const std::string& path, std::int64_t b,
                                         std::string data) {
  Record asked;
  asked.kind = Kind::File;
  asked.a = static_cast<std::int64_t>(op);
  asked.text = op == FileOp::FormatTime ? std::string() : keys_.key(path);
  asked.b = b;
  asked.data = std::move(data);
  return answer_(asked);
}

// A call whose only answer is its failure; a stopped replay fails them all.
std::string ReplayedFiles::error(FileOp op, const std::string& path, std::int64_t b,
                                 std::string data) {
  const auto r = ask(op, path, b, std::move(data));
  return r ? r->error : std::string("the replay has stopped");
}

bool ReplayedFiles::exists(const std::string& path) {
  const auto r = ask(FileOp::Exists, path);
  return r && r->b != 0;
}

std::string ReplayedFiles::marks(const std::string& path, platform::FileMarks& out) {
  const auto r = ask(FileOp::Marks, path);
  if (!r) return "the replay has stopped";
  out.readOnly = (r->b & 1) != 0;
  out.other = (r->b & 2) != 0;
  return r->error;
}

std::string ReplayedFiles::clearMarks(const std::string& path) {
  return error(FileOp::ClearMarks, path);
}

std::string ReplayedFiles::setReadOnly(const std::string& path) {
  return error(FileOp::SetReadOnly, path);
}

std::string ReplayedFiles::write(const std::string& path, const platform::Bytes& data) {
  return error(FileOp::Write, path, 0, text(data));
}

std::string ReplayedFiles::append(const std::string& path, const platform::Bytes& data) {
  return error(FileOp::Append, path, 0, text(data));
}

std::string ReplayedFiles::read(const std::string& path, std::size_t limit, platform::Bytes& out) {
  (void)limit;
  const auto r = ask(FileOp::Read, path);
  if (!r) return "the replay has stopped";
  out = bytes(r->data);
  return r->error;
}

std::string ReplayedFiles::modificationTime(const std::string& path, std::int64_t& out) {
  const auto r = ask(FileOp::ModificationTime, path);
  if (!r) return "the replay has stopped";
  out = r->b;
  return r->error;
}

std::string ReplayedFiles::setModificationTime(const std::string& path, std::int64_t seconds) {
  return error(FileOp::SetModificationTime, path, seconds);
}

std::string ReplayedFiles::replace(const std::string& from, const std::string& to) {
  Record asked;
  asked.kind = Kind::File;
  asked.a = static_cast<std::int64_t>(FileOp::Replace);
  asked.text = keys_.key(from) + "\n" + keys_.key(to);
  const auto r = answer_(asked);
  return r ? r->error : std::string("the replay has stopped");
}

std::string ReplayedFiles::remove(const std::string& path) { return error(FileOp::Remove, path); }

std::string ReplayedFiles::formatTime(std::int64_t seconds) {
  const auto r = ask(FileOp::FormatTime, {}, seconds);
  return r ? r->data : std::string();
}

bool ReplayedFiles::folderWritable(const std::string& path) {
  const auto r = ask(FileOp::FolderWritable, path);
  return r && r->b != 0;
}

std::string ReplayedFiles::makeFolder(const std::string& path) {
  return error(FileOp::MakeFolder, path);
}

}  // namespace tomiro::journal
