// The ranking file: where it lives, its format, the strict reader and the
// writer that never leaves a torn file behind (the new file is completed
// beside the old one and swapped in with one rename).
#include "record/ranking_file.h"

#include <cstdint>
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

// A left-over of a save that never finished; the ranking file itself is whole.
void discardNewFile(Game& g) {
  auto& fs = g.p.files();
  const std::string path = rankingNewPath(g);
  if (fs.exists(path)) {
    fs.clearMarks(path);
    fs.remove(path);
  }
}

// Writes `ranking` as a complete, stamped, read-only file beside the ranking
// file and swaps it in. `oldMustExist`: the save after a registration reports
// a ranking file that has gone missing meanwhile. Returns the description of
// the last failure, or an empty string.
std::string writeRanking(Game& g, const Ranking& ranking, bool oldMustExist) {
  auto& fs = g.p.files();
  const std::string path = rankingPath(g);
  const std::string fresh = rankingNewPath(g);
  std::string failure;
  auto ok = [&failure](const std::string& error) {
    if (!error.empty()) failure = error;
    return error.empty();
  };

  // The player's data folder may not be there yet, or may have been removed
  // since the start; without it nothing can be written.
  if (g.st.DATA_PATH != g.st.APP_PATH && !ok(fs.makeFolder(g.st.DATA_PATH))) {
    g.pump();
    return failure;
  }
  if (oldMustExist) {
    platform::FileMarks marks;
    ok(fs.marks(path, marks));
    g.pump();
  }
  discardNewFile(g);
  // Once a step on the new file fails the old file is left alone: a half-made
  // file must never take its place.
  bool good = ok(fs.write(fresh, formatRows(ranking, encoderOf(g))));
  g.pump();
  std::int64_t seconds = 0;
  std::string stamp;
  if (good) good = ok(fs.modificationTime(fresh, seconds));
  if (good) stamp = fs.formatTime(seconds);
  g.pump();
  if (good) good = ok(fs.append(fresh, formatStampLine(stamp)));
  // The append moved the time on; put it back on the stamped second so the
  // file passes its own test at the next start.
  if (good) good = ok(fs.setModificationTime(fresh, seconds));
  g.pump();
  if (good) good = ok(fs.setReadOnly(fresh));
  g.pump();
  if (good) good = ok(fs.replace(fresh, path));
  if (!good) discardNewFile(g);
  g.pump();
  return failure;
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
  std::string folder = g.p.userDataFolder();
  // Nowhere of the player's own: the program's folder, where writing will
  // fail and say why.
  if (folder.empty()) return g.st.APP_PATH;
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string rankingPath(const Game& g) { return g.st.DATA_PATH + kRankingFileName; }
std::string rankingNewPath(const Game& g) { return g.st.DATA_PATH + kRankingNewFileName; }

void LOAD_SCORE(Game& g) {
  g.st.DATA_PATH = rankingFolder(g);
  auto& fs = g.p.files();
  const std::string path = rankingPath(g);
  discardNewFile(g);
  if (!fs.exists(path)) {
    INIT_SCORE(g);
    return;
  }

  platform::FileMarks marks;
  bool failed = !fs.marks(path, marks).empty();
  if (!failed && !(marks.readOnly && !marks.other)) {
    warn(g, kMsgFileInvalid);
    fs.clearMarks(path);
    g.pump();
    INIT_SCORE(g);
    return;
  }

  // Reading needs no write permission, so the read-only mark stays on: a
  // program ended right here leaves a file that still passes the next start.
  Bytes data;
  if (!failed) failed = !fs.read(path, kRankingFileLimit + 1, data).empty();
  g.pump();
  std::string stamp;
  std::optional<Ranking> ranking;
  if (!failed) ranking = parseFile(data, decoderOf(g), encoderOf(g), stamp);
  if (!ranking) {
    warn(g, kMsgFileReadError);
    fs.clearMarks(path);
    g.pump();
    INIT_SCORE(g);
    return;
  }

  std::int64_t seconds = 0;
  const bool timed = fs.modificationTime(path, seconds).empty();
  const std::string current = timed ? fs.formatTime(seconds) : std::string();
  g.pump();
  if (!timed || current != stamp) {
    warn(g, kMsgFileInvalid);
    fs.clearMarks(path);
    g.pump();
    INIT_SCORE(g);
    return;
  }
  for (int i = 1; i <= 5; ++i) {
    g.st.RANK_KG[i] = ranking->kg[i];
    g.st.RANK_NAME[i] = ranking->name[i];
  }
  fs.setReadOnly(path);
  g.pump();
}

void SAVE_SCORE(Game& g) {
  Ranking r;
  for (int i = 1; i <= 5; ++i) {
    r.kg[i] = g.st.RANK_KG[i];
    r.name[i] = g.st.RANK_NAME[i];
  }
  const std::string failure = writeRanking(g, r, true);
  if (!failure.empty()) g.p.messageBox(failure, "", platform::Icon::None);
}

void INIT_SCORE(Game& g) {
  const Ranking r = freshRanking();
  for (int i = 1; i <= 5; ++i) {
    g.st.RANK_KG[i] = r.kg[i];
    g.st.RANK_NAME[i] = r.name[i];
  }
  const std::string failure = writeRanking(g, r, false);
  if (!failure.empty())
    g.p.messageBox(std::string(kMsgInitErrorPrefix) + failure, "", platform::Icon::None);
}

}  // namespace tomiro::record
