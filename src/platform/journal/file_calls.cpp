// File calls written down and answered again.
#include "platform/journal/file_calls.h"

namespace tomiro::journal {

using platform::Failure;
using platform::FileImage;
using platform::Result;

namespace {

// The failure text every replayed call that answers with a Result gets once the journal has no
// answer for it; the game sees it as an ordinary failure.
constexpr const char* kStopped = "the replay has stopped";

// The part after the last '/', or the whole path when it has none: "/g/saves/one.dat" gives
// "one.dat". It keys only paths outside both folders.
std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How an answer of each type goes into the fields its call left free, comes
// back out, and what a stopped replay answers.
template <typename T>
struct FileAnswer;

// A plain result keeps only its error text. An empty text reads back as success, and any other
// text reads back as a Failure carrying it.
template <>
struct FileAnswer<Result<>> {
  static void put(Record& r, const Result<>& a) { r.error = a.error(); }
  static Result<> get(const Record& r) {
    if (r.error.empty()) return {};
    return Failure{r.error};
  }
  static Result<> stopped() { return Failure{kStopped}; }
};

// Absent: no error and no data (an image always has its byte of marks).
template <>
struct FileAnswer<Result<std::optional<FileImage>>> {
  using Type = Result<std::optional<FileImage>>;
  // A failed load, or one that found no file, leaves b and data as fileCall set them (0 and
  // empty). Since imageData always writes at least the marks byte, an empty data field can only
  // mean absent.
  static void put(Record& r, const Type& a) {
    r.error = a.error();
    if (!a || !a.value()) return;
    r.b = a.value()->stamp;
    r.data = imageData(*a.value());
  }
  // The error wins over everything else. After it, empty data means no file. Otherwise the first
  // byte holds the marks and the rest is the content: data "\x03abc" gives both marks set and
  // bytes "abc".
  static Type get(const Record& r) {
    if (!r.error.empty()) return Failure{r.error};
    if (r.data.empty()) return std::optional<FileImage>();
    FileImage image;
    const auto marks = static_cast<unsigned char>(r.data[0]);
    image.marks = {(marks & 1) != 0, (marks & 2) != 0};
    image.bytes.assign(r.data.begin() + 1, r.data.end());
    image.stamp = r.b;
    return std::optional<FileImage>(std::move(image));
  }
  static Type stopped() { return Failure{kStopped}; }
};

// A yes or no goes in b; a stopped replay answers no.
template <>
struct FileAnswer<bool> {
  static void put(Record& r, bool a) { r.b = a ? 1 : 0; }
  static bool get(const Record& r) { return r.b != 0; }
  static bool stopped() { return false; }
};

// A number such as now's seconds goes in b; a stopped replay answers 0.
template <>
struct FileAnswer<std::int64_t> {
  static void put(Record& r, std::int64_t a) { r.b = a; }
  static std::int64_t get(const Record& r) { return r.b; }
  static std::int64_t stopped() { return 0; }
};

// A text answer goes in data, as formatTime's does; a stopped replay answers an empty text.
template <>
struct FileAnswer<std::string> {
  static void put(Record& r, const std::string& a) { r.data = a; }
  static std::string get(const Record& r) { return r.data; }
  static std::string stopped() { return {}; }
};

// A call as the journal keeps it: the fields it hands in.
Record fileCall(FileOp op, std::string text, std::int64_t b = 0, std::string data = {}) {
  // Only the fields the call hands in are set here, and the answer is added later by
  // FileAnswer::put. A Save's Result<> answer writes only the error, so its stamp in b and its
  // image in data stay as they went in.
  Record r;
  r.kind = Kind::File;
  r.a = static_cast<std::int64_t>(op);
  r.text = std::move(text);
  r.b = b;
  r.data = std::move(data);
  return r;
}

}  // namespace

// A linear scan of kFileOps. The retired codes 1–19, and any other code without a row, give
// nullptr.
const FileOpInfo* fileOp(std::int64_t op) {
  for (const FileOpInfo& info : kFileOps)
    if (static_cast<std::int64_t>(info.op) == op) return &info;
  return nullptr;
}

const char* fileOpName(std::int64_t op) {
  const FileOpInfo* info = fileOp(op);
  return info ? info->name : "an unknown file operation";
}

// The marks byte is 1 for read-only plus 2 for other, so an image with only the other mark starts
// with byte 2. An empty file still gives one byte.
std::string imageData(const FileImage& image) {
  std::string data(1, static_cast<char>((image.marks.readOnly ? 1 : 0) | (image.marks.other ? 2 : 0)));
  data.append(image.bytes.begin(), image.bytes.end());
  return data;
}

// The marks byte is dropped. A found empty file therefore gives "" rather than nothing, and a load
// that found no file gives nothing.
std::optional<std::string> fileContent(const Record& r) {
  if (r.kind != Kind::File || !r.error.empty() || r.data.empty()) return std::nullopt;
  if (r.a != static_cast<std::int64_t>(FileOp::Load) && r.a != static_cast<std::int64_t>(FileOp::Save))
    return std::nullopt;
  return r.data.substr(1);
}

// The longer folder is tried first, so with program "/g/" and data "/g/user/", the path
// "/g/user/s.dat" keys as "D:s.dat" rather than "P:user/s.dat". On equal lengths the data folder
// goes first, and a folder not yet set is skipped.
std::string PathKeys::key(const std::string& path) const {
  const std::string* first = &data_;
  const std::string* second = &program_;
  if (program_.size() > data_.size()) std::swap(first, second);
  for (const std::string* folder : {first, second})
    if (!folder->empty() && path.compare(0, folder->size(), *folder) == 0)
      return (folder == &data_ ? "D:" : "P:") + path.substr(folder->size());
  return "?:" + baseName(path);
}

// Only the fields the operation's row marks as handed in are compared, and the answer fields never
// are. A Load matches by its key alone, and any Now matches any Now.
bool sameFileCall(const Record& asked, const Record& journaled) {
  const FileOpInfo* info = fileOp(asked.a);
  if (journaled.kind != Kind::File || asked.a != journaled.a || info == nullptr) return false;
  if ((info->in & kText) && asked.text != journaled.text) return false;
  if ((info->in & kB) && asked.b != journaled.b) return false;
  if ((info->in & kData) && asked.data != journaled.data) return false;
  return true;
}

// For example, a save of "D:s.dat" with stamp 5 and a 10-byte image reads "save D:s.dat 5 (10
// bytes)". An unknown code gives its name alone.
std::string describeFileCall(const Record& r) {
  const FileOpInfo* info = fileOp(r.a);
  std::string s = fileOpName(r.a);
  if (info == nullptr) return s;
  if (info->in & kText) s.append(" ").append(r.text);
  if (info->in & kB) s.append(" ").append(std::to_string(r.b));
  if (info->in & kData) s.append(" (").append(std::to_string(r.data.size())).append(" bytes)");
  return s;
}

// ---------------------------------------------------------------- recording

template <typename T>
T RecordingFiles::journaled(Record call, const std::string& path, T answer) {
  // The answer goes into the record before write_ sees it, so the written record holds both the
  // call and its answer. write_ also gets the full path, which the record's key hides, and the
  // answer is returned as the inner file system gave it.
  FileAnswer<T>::put(call, answer);
  write_(call, path);
  return answer;
}

Result<std::optional<FileImage>> RecordingFiles::load(const std::string& path, std::size_t limit) {
  // limit reaches only the inner file system; the record keeps just the key, with the stamp and
  // image added as the answer.
  return journaled(fileCall(FileOp::Load, keys_.key(path)), path, inner_.load(path, limit));
}

Result<> RecordingFiles::save(const std::string& path, const FileImage& image) {
  // The stamp and image are inputs here, so a replay compares them; the answer adds only the error
  // text.
  return journaled(fileCall(FileOp::Save, keys_.key(path), image.stamp, imageData(image)), path,
                   inner_.save(path, image));
}

Result<> RecordingFiles::keepAside(const std::string& path, const std::string& aside) {
  // Both keys go into text, a line apart, while write_ gets only the first path.
  return journaled(fileCall(FileOp::KeepAside, keys_.key(path) + "\n" + keys_.key(aside)), path,
                   inner_.keepAside(path, aside));
}

Result<> RecordingFiles::replace(const std::string& from, const std::string& to) {
  // write_ gets the destination path, not the source.
  return journaled(fileCall(FileOp::Replace, keys_.key(from) + "\n" + keys_.key(to)), to,
                   inner_.replace(from, to));
}

Result<> RecordingFiles::remove(const std::string& path) {
  return journaled(fileCall(FileOp::Remove, keys_.key(path)), path, inner_.remove(path));
}

std::string RecordingFiles::formatTime(std::int64_t seconds) {
  // The call has no path: the seconds asked go in b, and the formatted text comes back in data.
  return journaled(fileCall(FileOp::FormatTime, {}, seconds), {}, inner_.formatTime(seconds));
}

std::int64_t RecordingFiles::now() { return journaled(fileCall(FileOp::Now, {}), {}, inner_.now()); }

bool RecordingFiles::folderWritable(const std::string& path) {
  return journaled(fileCall(FileOp::FolderWritable, keys_.key(path)), path,
                   inner_.folderWritable(path));
}

Result<> RecordingFiles::makeFolder(const std::string& path) {
  return journaled(fileCall(FileOp::MakeFolder, keys_.key(path)), path, inner_.makeFolder(path));
}

// ---------------------------------------------------------------- replaying

template <typename T>
T ReplayedFiles::answered(const Record& call) {
  // answer_ matches the call against the journal. With no record, each type's stopped answer is
  // returned instead, and no file is touched either way.
  const std::optional<Record> r = answer_(call);
  return r ? FileAnswer<T>::get(*r) : FileAnswer<T>::stopped();
}

Result<std::optional<FileImage>> ReplayedFiles::load(const std::string& path, std::size_t limit) {
  (void)limit;
  // limit is ignored: the journal's image comes back whatever its size. The record is built as the
  // recording side builds it, so the keys agree.
  return answered<Result<std::optional<FileImage>>>(fileCall(FileOp::Load, keys_.key(path)));
}

Result<> ReplayedFiles::save(const std::string& path, const FileImage& image) {
  // The stamp and image bytes take part in the match, so a game that saves other content than it
  // did when recorded departs here.
  return answered<Result<>>(fileCall(FileOp::Save, keys_.key(path), image.stamp, imageData(image)));
}

Result<> ReplayedFiles::keepAside(const std::string& path, const std::string& aside) {
  return answered<Result<>>(fileCall(FileOp::KeepAside, keys_.key(path) + "\n" + keys_.key(aside)));
}

Result<> ReplayedFiles::replace(const std::string& from, const std::string& to) {
  return answered<Result<>>(fileCall(FileOp::Replace, keys_.key(from) + "\n" + keys_.key(to)));
}

Result<> ReplayedFiles::remove(const std::string& path) {
  return answered<Result<>>(fileCall(FileOp::Remove, keys_.key(path)));
}

std::string ReplayedFiles::formatTime(std::int64_t seconds) {
  // The seconds asked must equal the recorded ones, or the replay departs.
  return answered<std::string>(fileCall(FileOp::FormatTime, {}, seconds));
}

std::int64_t ReplayedFiles::now() { return answered<std::int64_t>(fileCall(FileOp::Now, {})); }

bool ReplayedFiles::folderWritable(const std::string& path) {
  return answered<bool>(fileCall(FileOp::FolderWritable, keys_.key(path)));
}

Result<> ReplayedFiles::makeFolder(const std::string& path) {
  return answered<Result<>>(fileCall(FileOp::MakeFolder, keys_.key(path)));
}

}  // namespace tomiro::journal
