// The ranking file: where it lives, its format, the strict reader and the
// writer that never leaves a torn file behind (the platform saves a file
// whole, in one step).
#include "record/ranking_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/game.h"

namespace tomiro::record {

using platform::Bytes;

namespace {

void appendText(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

std::size_t codePointCount(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// "-?(0|[1-9][0-9]*)" within the signed 16-bit range; "-0" is not ours.
std::optional<std::int16_t> parseWeight(std::string_view s) {
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 5) return std::nullopt;
  if (s.front() == '0' && (s.size() > 1 || negative)) return std::nullopt;
  long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

// Bytes between a pair of double quotes that make up the whole of `line`.
std::optional<std::string_view> quoted(std::string_view line) {
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return std::nullopt;
  std::string_view inner = line.substr(1, line.size() - 2);
  for (unsigned char c : inner)
    if (c == '"' || c < 0x20 || c == 0x7F) return std::nullopt;
  return inner;
}

void warn(Game& g, const char* text) {
  g.p.messageBox(text, kWarningTitle, platform::Icon::Warning);
}

NameEncoder encoderOf(Game& g) {
  return [&g](const std::string& s) { return g.p.toCodePage932(s); };
}
NameDecoder decoderOf(Game& g) {
  return [&g](const Bytes& b) { return g.p.fromCodePage932(b); };
}

// The file routines go on past a failed step and report the last failure.
class Failures {
 public:
  // Whether `result` is a success; a failure is kept for the report.
  template <typename T>
  bool passed(const platform::Result<T>& result) {
    if (!result) last_ = result.error();
    return result.ok();
  }
  void failed(const std::string& failure) { last_ = failure; }
  const std::optional<std::string>& last() const { return last_; }

 private:
  std::optional<std::string> last_;
};

// The file as one whole: the rows, this moment as the stamp line and as the
// file's own time, the read-only mark.
platform::FileImage rankingImage(Game& g, const Ranking& ranking) {
  auto& fs = g.p.files();
  platform::FileImage image;
  image.stamp = fs.now();
  image.bytes = formatRows(ranking, encoderOf(g));
  const Bytes stamp = formatStampLine(fs.formatTime(image.stamp));
  image.bytes.insert(image.bytes.end(), stamp.begin(), stamp.end());
  image.marks.readOnly = true;
  return image;
}

// The player's data folder may not be there yet, or may have been removed
// since the start; without it nothing can be written.
bool haveFolder(Game& g, Failures& failures) {
  if (g.st.DATA_PATH == g.st.APP_PATH || failures.passed(g.p.files().makeFolder(g.st.DATA_PATH)))
    return true;
  g.pump();
  return false;
}

// Writes `ranking` as a complete, stamped, read-only file in place of the
// ranking file; what it wrote is then what the disk holds. A request to end
// the program is served at the pump after the save, never inside it.
void writeRanking(Game& g, const Ranking& ranking, Failures& failures) {
  if (failures.passed(g.p.files().save(rankingPath(g), rankingImage(g, ranking)))) {
    g.st.DISK_KG = ranking.kg;
    g.st.DISK_NAME = ranking.name;
  }
  g.pump();
}

}  // namespace

Ranking freshRanking() {
  Ranking r;
  for (int i = 1; i <= 5; ++i) {
    r.kg[i] = 0;
    r.name[i] = kNameFree;
  }
  return r;
}

Bytes formatRows(const Ranking& ranking, const NameEncoder& encode) {
  Bytes out;
  for (int i = 1; i <= 5; ++i) {
    appendText(out, std::to_string(ranking.kg[i]) + ",\"");
    const Bytes name = encode(ranking.name[i]);
    out.insert(out.end(), name.begin(), name.end());
    appendText(out, "\"\r\n");
  }
  return out;
}

Bytes formatStampLine(const std::string& stamp) {
  Bytes out;
  appendText(out, "\"" + stamp + "\"\r\n");
  return out;
}

std::optional<Ranking> parseFile(const Bytes& data, const NameDecoder& decode,
                                 const NameEncoder& encode, std::string& stamp) {
  if (data.size() > kRankingFileLimit) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());

  std::array<std::string_view, 6> lines;
  std::size_t pos = 0;
  for (auto& line : lines) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) return std::nullopt;
    line = text.substr(pos, end - pos);
    if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    pos = end + 2;
  }
  if (pos != text.size()) return std::nullopt;

  Ranking r;
  for (int i = 1; i <= 5; ++i) {
    const std::string_view line = lines[i - 1];
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto kg = parseWeight(line.substr(0, comma));
    const auto nameBytes = quoted(line.substr(comma + 1));
    if (!kg || !nameBytes) return std::nullopt;
    const Bytes raw(nameBytes->begin(), nameBytes->end());
    std::string name = decode(raw);
    if (encode(name) != raw || codePointCount(name) > 5) return std::nullopt;
    r.kg[i] = *kg;
    r.name[i] = std::move(name);
  }
  // The game only ever writes its places in order; a file out of order was
  // made elsewhere, and would break the insertion of the next total.
  for (int i = 2; i <= 5; ++i)
    if (r.kg[i] > r.kg[i - 1]) return std::nullopt;
  const auto stored = quoted(lines[5]);
  if (!stored) return std::nullopt;
  for (unsigned char c : *stored)
    if (c >= 0x80) return std::nullopt;
  stamp = std::string(*stored);
  return r;
}

std::string rankingFolder(Game& g) {
  if (g.p.files().folderWritable(g.st.APP_PATH)) return g.st.APP_PATH;
  std::string folder = g.p.ask(platform::DataFolder{});
  // Nowhere of the player's own: the program's folder, where writing will
  // fail and say why.
  if (folder.empty()) return g.st.APP_PATH;
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string rankingPath(const Game& g) { return g.st.DATA_PATH + kRankingFileName; }
std::string rankingNewPath(const Game& g) { return g.st.DATA_PATH + kRankingNewFileName; }
std::string rankingLockPath(const Game& g) { return g.st.DATA_PATH + kRankingLockFileName; }

std::string compactTime(const std::string& formatted) {
  std::string out;
  for (char c : formatted) {
    if (c == ' ') out += '-';
    else if (c != '/' && c != ':') out += c;
  }
  return out;
}

Ranking withEntry(Ranking disk, std::int16_t kg, const std::string& name, int& pos) {
  pos = 0;
  if (kg <= disk.kg[5]) return disk;
  pos = 1;
  while (disk.kg[pos] >= kg) ++pos;
  for (int i = 5; i > pos; --i) {
    disk.kg[i] = disk.kg[i - 1];
    disk.name[i] = disk.name[i - 1];
  }
  disk.kg[pos] = kg;
  disk.name[pos] = name;
  return disk;
}

void settleRankingFolder(Game& g) {
  g.st.APP_PATH = g.p.ask(platform::ProgramFolder{});
  if (g.st.APP_PATH.empty() || g.st.APP_PATH.back() != '/') g.st.APP_PATH += '/';
  g.st.DATA_PATH = rankingFolder(g);
  // One that cannot be made leaves the lock to the temporary folder; the
  // first write then says why.
  if (g.st.DATA_PATH != g.st.APP_PATH) (void)g.p.files().makeFolder(g.st.DATA_PATH);
}

Ranking rankingOf(const GameState& st) { return {st.RANK_KG, st.RANK_NAME}; }

void holdRanking(GameState& st, const Ranking& ranking) {
  st.RANK_KG = ranking.kg;
  st.RANK_NAME = ranking.name;
}

namespace {

// What a read of a ranking file found, without a word to the player.
struct Found {
  enum class Kind { Absent, Genuine, Rejected, Unreadable } kind = Kind::Unreadable;
  Ranking ranking;      // Genuine
  const char* warning = nullptr;  // Rejected: what the player is told
  std::string failure;  // Unreadable: the system's description
};

Found rejectedFor(const char* warning) { return {Found::Kind::Rejected, {}, warning, {}}; }
Found unreadable(const std::string& failure) { return {Found::Kind::Unreadable, {}, nullptr, failure}; }

// The tamper check: whole, read-only alone, stamped with its own time. A
// failure of the system itself says nothing about the file, not even that
// it is absent.
Found readRanking(Game& g, const std::string& path) {
  const auto loaded = g.p.files().load(path, kRankingReadLimit);
  g.pump();
  if (!loaded) return unreadable(loaded.error());
  if (!loaded.value()) return {Found::Kind::Absent, {}, nullptr, {}};
  const platform::FileImage& file = *loaded.value();
  if (!(file.marks.readOnly && !file.marks.other)) return rejectedFor(kMsgFileInvalid);
  std::string stamp;
  const std::optional<Ranking> ranking = parseFile(file.bytes, decoderOf(g), encoderOf(g), stamp);
  if (!ranking) return rejectedFor(kMsgFileReadError);
  if (g.p.files().formatTime(file.stamp) != stamp) return rejectedFor(kMsgFileInvalid);
  return {Found::Kind::Genuine, *ranking, nullptr, {}};
}

// A rejected file goes aside under a name no earlier reset took; false when
// it cannot, and then it stays where it is, untouched.
bool keepAside(Game& g, const std::string& path) {
  auto& fs = g.p.files();
  return fs.keepAside(path, path + kRejectedInfix + compactTime(fs.formatTime(fs.now()))).ok();
}

// A save cut off after its file was whole, just before its rename: that file
// is the newest ranking when it passes the tamper check. Anything else there
// is a left-over, removed (harmless where it cannot be: the next save
// replaces it); one that cannot be looked at is left for a later start.
void settleNewFile(Game& g) {
  auto& fs = g.p.files();
  const std::string path = rankingNewPath(g);
  const Found found = readRanking(g, path);
  if (found.kind == Found::Kind::Absent || found.kind == Found::Kind::Unreadable) return;
  if (found.kind == Found::Kind::Genuine && fs.replace(path, rankingPath(g))) return;
  (void)fs.remove(path);
}

void holdFound(GameState& st, const Ranking& ranking) {
  holdRanking(st, ranking);
  st.DISK_KG = ranking.kg;
  st.DISK_NAME = ranking.name;
}

// The ranking this save writes: the run's own, or, where the file holds a
// genuine ranking other than the one this run last found or left there (a
// run beside this one wrote it), the new place put into that one.
Ranking rankingToSave(Game& g, Failures& failures) {
  GameState& st = g.st;
  const std::string path = rankingPath(g);
  const Found found = readRanking(g, path);
  // A file gone since the start is reported and written anew.
  if (found.kind == Found::Kind::Unreadable) failures.failed(found.failure);
  if (found.kind == Found::Kind::Absent) failures.failed(kMsgFileGone);
  g.pump();
  const int pos = st.RANK_POS;
  if (found.kind != Found::Kind::Genuine || pos < 1 || pos > 5) return rankingOf(st);
  if (found.ranking.kg == st.DISK_KG && found.ranking.name == st.DISK_NAME) return rankingOf(st);
  int placed = 0;
  const Ranking merged = withEntry(found.ranking, st.RANK_KG[pos], st.RANK_NAME[pos], placed);
  holdRanking(st, merged);
  st.RANK_POS = static_cast<std::int16_t>(placed);
  return merged;
}

}  // namespace

void LOAD_SCORE(Game& g) {
  if (g.st.DATA_PATH.empty()) g.st.DATA_PATH = rankingFolder(g);
  const std::string path = rankingPath(g);
  settleNewFile(g);
  const Found found = readRanking(g, path);
  switch (found.kind) {
    case Found::Kind::Absent: return INIT_SCORE(g);
    case Found::Kind::Genuine: return holdFound(g.st, found.ranking);
    case Found::Kind::Unreadable:
      // Nothing is known about the file: it is left as it is for this run.
      g.st.RANK_FILE_KEPT = true;
      g.p.messageBox(found.failure, "", platform::Icon::None);
      return INIT_SCORE(g);
    case Found::Kind::Rejected:
      warn(g, found.warning);
      // Where it cannot go aside it stays, and so does the ranking on disk.
      if (!keepAside(g, path)) g.st.RANK_FILE_KEPT = true;
      g.pump();
      return INIT_SCORE(g);
  }
}

void SAVE_SCORE(Game& g) {
  // The player was told at the start why this run leaves the file alone.
  if (g.st.RANK_FILE_KEPT) return;
  Failures failures;
  if (haveFolder(g, failures)) writeRanking(g, rankingToSave(g, failures), failures);
  if (failures.last()) g.p.messageBox(*failures.last(), "", platform::Icon::None);
}

void INIT_SCORE(Game& g) {
  const Ranking fresh = freshRanking();
  holdRanking(g.st, fresh);
  if (g.st.RANK_FILE_KEPT) return;
  Failures failures;
  if (haveFolder(g, failures)) writeRanking(g, fresh, failures);
  if (failures.last()) g.p.messageBox(kMsgInitErrorPrefix + *failures.last(), "", platform::Icon::None);
}

}  // namespace tomiro::record
