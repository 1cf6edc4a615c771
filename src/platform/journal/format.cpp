// Encoding and decoding of journal records.
#include "platform/journal/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <utility>

namespace tomiro::journal {

namespace {

// Seven low bits go in each byte, with the high bit set on every byte but the last: 300 becomes
// 0xAC 0x02.
void putVarint(Bytes& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

// Small magnitudes of either sign map to small codes: 0→0, -1→1, 1→2, -2→3. v >> 63 is all ones
// for a negative v and zero otherwise.
std::uint64_t zigzag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

// The inverse of zigzag: 3 gives 1 ^ -1 = -2.
std::int64_t unzigzag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// The length goes first as a varint, so a text may hold any byte, zeros and newlines included.
void putBytes(Bytes& out, const std::string& s) {
  putVarint(out, s.size());
  out.insert(out.end(), s.begin(), s.end());
}

// Builds at compile time the 256-entry table of the reflected CRC-32 polynomial, one entry per
// value of the low byte.
constexpr auto kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// Works as putVarint does, but into a raw buffer, and returns the count written. The caller must
// leave room, up to 10 bytes for a 64-bit value.
std::size_t putRaw(std::uint8_t* out, std::uint64_t v) {
  std::size_t n = 0;
  while (v >= 0x80) {
    out[n++] = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  out[n++] = static_cast<std::uint8_t>(v);
  return n;
}

}  // namespace

const char* stopReasonText(std::int64_t reason) {
  switch (reason) {
    case static_cast<int>(StopReason::NoRoom): return "the disk had no room left for it";
    case static_cast<int>(StopReason::TooLarge): return "it reached the largest size of a journal";
    case static_cast<int>(StopReason::LongText): return "a text was longer than a journal holds";
    default: return "?";
  }
}

// The usual CRC-32, starting from all ones with a final inversion; a size of 0 gives 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The 32-bit checksum widens to a non-negative int64 before zigzag, so it is stored as twice its
// value and needs at most 5 varint bytes after the kind byte. readBlock compares the decoded a
// with crc32.
std::size_t putCheck(std::uint8_t* out, const std::uint8_t* block, std::size_t blockSize) {
  const std::uint32_t crc = crc32(block, blockSize);
  out[0] = static_cast<std::uint8_t>(Kind::Check);
  return 1 + putRaw(out + 1, zigzag(crc));
}

// Writes just past the block's bytes. The caller must leave room there for an optional Stop (left
// out when stop is 0), an End with status and signal, and a Check. The Check covers the block
// together with these closing records, so they are checked too.
std::size_t putClosing(std::uint8_t* block, std::size_t blockSize, int stop, int status,
                       int signal) {
  std::uint8_t* out = block + blockSize;
  std::size_t n = 0;
  if (stop != 0) {
    out[n++] = static_cast<std::uint8_t>(Kind::Stop);
    n += putRaw(out + n, zigzag(stop));
  }
  out[n++] = static_cast<std::uint8_t>(Kind::End);
  n += putRaw(out + n, zigzag(status));
  n += putRaw(out + n, zigzag(signal));
  return n + putCheck(out + n, block, blockSize + n);
}

// The checksum covers everything from blockStart to the current end. In encodeJournal the first
// block starts at 0, so its checksum also covers the header text.
void appendCheck(Bytes& out, std::size_t blockStart) {
  std::uint8_t check[kMaxCheckBytes];
  const std::size_t n = putCheck(check, out.data() + blockStart, out.size() - blockStart);
  out.insert(out.end(), check, check + n);
}

// A Check follows every perBlock records: with 5 records and perBlock 2, Checks come after the 2nd
// and the 4th, and after the 5th only when closeLast is set. Without that last Check the trailing
// records form an unchecked block, as Decoder::endBlock(false) handles one. A perBlock of 0 never
// matches the count, so everything becomes one block.
Bytes encodeJournal(std::string_view gameVersion, const std::vector<Record>& records,
                    std::size_t perBlock, bool closeLast) {
  Bytes out;
  Encoder::header(out, gameVersion);
  Encoder e;
  std::size_t blockStart = 0, inBlock = 0;
  for (const Record& r : records) {
    e.encode(r, out);
    if (++inBlock == perBlock) {
      appendCheck(out, blockStart);
      blockStart = out.size();
      inBlock = 0;
    }
  }
  if (inBlock > 0 && closeLast) appendCheck(out, blockStart);
  return out;
}

const KindInfo* kindInfo(std::uint8_t code) {
  for (const KindInfo& info : kKinds)
    if (static_cast<std::uint8_t>(info.kind) == code) return &info;
  return nullptr;
}

const char* kindName(Kind kind) {
  const KindInfo* info = kindInfo(static_cast<std::uint8_t>(kind));
  return info ? info->name : "?";
}

// Delivery kinds are those whose records carry a frame and a time.
bool isDelivery(Kind kind) {
  const KindInfo* info = kindInfo(static_cast<std::uint8_t>(kind));
  return info && (info->fields & kWhen);
}

// The first line is the magic followed by the format number, and the second is "game " followed by
// the game's version. readHeader expects exactly this shape.
void Encoder::header(Bytes& out, std::string_view gameVersion) {
  const std::string text = std::string(kMagic) + std::to_string(kFormatVersion) + "\ngame " +
                           std::string(gameVersion) + "\n";
  out.insert(out.end(), text.begin(), text.end());
}

// A kind without a row writes nothing at all. The fields follow in a fixed order (when, object, a,
// b, text, data, error), which parse reads back in the same order.
void Encoder::encode(const Record& r, Bytes& out) {
  const KindInfo* info = kindInfo(static_cast<std::uint8_t>(r.kind));
  if (!info) return;
  out.push_back(static_cast<std::uint8_t>(r.kind));
  if (info->fields & kWhen) {
    // The main loop is 0; a frame is its distance from the last one named.
    if (r.frame == 0) {
      putVarint(out, 0);
    } else {
      // Code 0 is kept for the main loop, so other frames write zigzag of the step plus 1. With
      // lastFrame_ at 10, frame 12 gives 5 and frame 9 gives 2. Main-loop records leave lastFrame_
      // alone.
      putVarint(out, zigzag(static_cast<std::int64_t>(r.frame - lastFrame_)) + 1);
      lastFrame_ = r.frame;
    }
    // Times never go backwards in the bytes: an earlier time is written as a step of 0 and reads
    // back as the last time.
    const std::int64_t time = std::max(r.time, lastTime_);
    putVarint(out, static_cast<std::uint64_t>(time - lastTime_));
    lastTime_ = time;
  }
  if (info->fields & kObject) putVarint(out, r.object);
  if (info->fields & kA) putVarint(out, zigzag(r.a));
  if (info->fields & kB) putVarint(out, zigzag(r.b));
  if (info->fields & kText) putBytes(out, r.text);
  if (info->fields & kData) putBytes(out, r.data);
  if (info->fields & kError) putBytes(out, r.error);
}

// Each header line may hold at most 200 bytes before its newline. The version must be digits only
// and non-empty, or the bytes are not a journal. version_ is set before the comparison, so a
// journal of another format still reports its number.
Decoder::Header Decoder::readHeader() {
  auto line = [this](std::string_view& out) {
    const std::size_t end = bytes_.find('\n', pos_);
    if (end == std::string_view::npos || end - pos_ > 200) return false;
    out = bytes_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return true;
  };
  std::string_view first, second;
  if (bytes_.substr(0, kMagic.size()) != kMagic || !line(first)) return Header::NotJournal;
  const std::string_view number = first.substr(kMagic.size());
  int version = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), version);
  if (error != std::errc() || end != number.data() + number.size() || number.empty())
    return Header::NotJournal;
  version_ = version;
  if (version != kFormatVersion) return Header::OtherVersion;
  if (!line(second) || second.substr(0, 5) != "game ") return Header::NotJournal;
  gameVersion_ = std::string(second.substr(5));
  return Header::Ok;
}

bool Decoder::fail(std::string why) {
  damage_ = std::move(why);
  return false;
}

// Takes at most ten bytes. At shift 63 only one bit is left, so the tenth byte may be only 0 or 1;
// running out of bytes mid-number is damage too.
bool Decoder::varint(std::uint64_t& out) {
  out = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (pos_ >= bytes_.size()) return fail("the bytes end inside a number");
    const auto byte = static_cast<std::uint8_t>(bytes_[pos_++]);
    if (shift == 63 && byte > 1) return fail("a number beyond 64 bits");
    out |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return fail("a number beyond 64 bits");
}

bool Decoder::signedVarint(std::int64_t& out) {
  std::uint64_t v = 0;
  if (!varint(v)) return false;
  out = unzigzag(v);
  return true;
}

// The size is checked against the largest text before anything is read. pos_ cannot exceed the
// size here, so the subtraction does not wrap.
bool Decoder::bytes(std::string& out) {
  std::uint64_t size = 0;
  if (!varint(size)) return false;
  if (size > kMaxTextBytes) return fail("a text of " + std::to_string(size) + " bytes");
  if (size > bytes_.size() - pos_) return fail("the bytes end inside a text");
  out.assign(bytes_.substr(pos_, size));
  pos_ += size;
  return true;
}

// A file still being written (or whose writer was killed) ends in zeros.
bool Decoder::atEnd() const {
  // A zero byte ends the reading only when nothing but zeros follows it. A zero followed by
  // anything else goes on to parse as a kind code.
  return pos_ >= bytes_.size() ||
         (bytes_[pos_] == '\0' && bytes_.find_first_not_of('\0', pos_) == std::string_view::npos);
}

// Records come only from a block already judged, either closed by a matching Check or ended at the
// bytes' end. A block whose checksum fails therefore never hands out any of its records.
std::optional<Record> Decoder::next() {
  while (ready_.empty()) {
    if (done_ || !damage_.empty()) return std::nullopt;
    readBlock();
  }
  Read read = std::move(ready_.front());
  ready_.pop_front();
  recordBegin_ = read.begin;
  recordEnd_ = read.end;
  ++records_;
  return std::move(read.record);
}

// Reads up to the next Check and keeps the block's records if it matches.
void Decoder::readBlock() {
  for (;;) {
    if (atEnd()) {
      // Moving pos_ to the end skips the trailing zeros, and the records so far become an
      // unchecked final block.
      pos_ = bytes_.size();
      return endBlock(false);
    }
    const std::size_t at = pos_;
    std::optional<Record> r = parse();
    // parse has already set the damage; the pending records are dropped with it.
    if (!r) {
      ready_.clear();
      done_ = true;
      return;
    }
    if (r->kind == Kind::Check) {
      const auto* block = reinterpret_cast<const std::uint8_t*>(bytes_.data()) + blockStart_;
      // The checksum covers the bytes from the block's start up to the Check's own kind byte. On a
      // mismatch pos_ returns to the block's start, so the damage is reported from there.
      if (r->a != static_cast<std::int64_t>(crc32(block, at - blockStart_))) {
        ready_.clear();
        pos_ = blockStart_;
        done_ = true;
        fail("checksum");
        return;
      }
      ++checks_;
      checkBytes_ += pos_ - at;
      blockStart_ = pos_;
      return endBlock(true);
    }
    // This bounds the memory a block with no Check can take up.
    if (ready_.size() >= kMaxBlockRecords) {
      ready_.clear();
      done_ = true;
      fail("a block of more records than any journal holds");
      return;
    }
    ready_.push_back({std::move(*r), at, pos_});
  }
}

// The records of a block end at its Stop; an unchecked one also before an End.
void Decoder::endBlock(bool checked) {
  // The first Stop cuts the block, dropping itself and everything after it; in an unchecked block
  // an End cuts as well. A checked Stop leaves stopped_ nonzero, with a reason of 0 kept as -1.
  auto last = std::find_if(ready_.begin(), ready_.end(), [checked](const Read& read) {
    return read.record.kind == Kind::Stop || (!checked && read.record.kind == Kind::End);
  });
  // With no cut, a checked block lets reading go on, while an unchecked one is the last there is.
  if (last == ready_.end()) {
    if (!checked) done_ = true;
    return;
  }
  if (checked) stopped_ = last->record.a == 0 ? -1 : last->record.a;
  ready_.erase(last, ready_.end());
  done_ = true;
}

std::optional<Record> Decoder::parse() {
  const auto code = static_cast<std::uint8_t>(bytes_[pos_]);
  const KindInfo* info = kindInfo(code);
  if (!info) {
    fail("unknown kind " + std::to_string(code));
    return std::nullopt;
  }
  ++pos_;
  Record r;
  r.kind = info->kind;
  bool ok = true;
  if (info->fields & kWhen) {
    std::uint64_t frame = 0, delta = 0;
    ok = varint(frame) && varint(delta);
    if (ok && frame != 0) {
      // Frames are numbered from 1 up; no step may lead below or run away.
      constexpr std::uint64_t kLimit = std::uint64_t{1} << 62;
      // Code 0 is the main loop; any other code holds zigzag of the step plus 1. With lastFrame_
      // at 10, code 2 gives step -1 and frame 9, and code 5 gives step 2 and frame 12. Writing
      // -(step+1)+1 keeps the smallest int64 from overflowing. A step down to 0 or below, or up
      // past 2^62, leaves at as 0 and is damage.
      const std::int64_t step = unzigzag(frame - 1);
      std::uint64_t at = 0;
      if (step < 0) {
        const std::uint64_t back = static_cast<std::uint64_t>(-(step + 1)) + 1;
        if (back < lastFrame_) at = lastFrame_ - back;
      } else if (static_cast<std::uint64_t>(step) <= kLimit - lastFrame_) {
        at = lastFrame_ + static_cast<std::uint64_t>(step);
      }
      if (at == 0) ok = fail("a frame out of every run's range");
      r.frame = lastFrame_ = at;
    }
    // Each step, and the running time, stay at or below a quarter of the int64 maximum, so the
    // addition cannot overflow.
    if (ok && delta > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 4))
      ok = fail("a time beyond any run");
    if (ok) {
      lastTime_ += static_cast<std::int64_t>(delta);
      if (lastTime_ > std::numeric_limits<std::int64_t>::max() / 4) ok = fail("a time beyond any run");
      r.time = lastTime_;
    }
  }
  // The first failing field stops reading, and its damage text stays in place.
  if (ok && (info->fields & kObject)) ok = varint(r.object);
  if (ok && (info->fields & kA)) ok = signedVarint(r.a);
  if (ok && (info->fields & kB)) ok = signedVarint(r.b);
  if (ok && (info->fields & kText)) ok = bytes(r.text);
  if (ok && (info->fields & kData)) ok = bytes(r.data);
  if (ok && (info->fields & kError)) ok = bytes(r.error);
  if (!ok) return std::nullopt;
  return r;
}

namespace {

constexpr std::pair<platform::Event::Kind, Kind> kEventKinds[] = {
    {platform::Event::Kind::MouseDown, Kind::MouseDown},
    {platform::Event::Kind::MouseUp, Kind::MouseUp},
    {platform::Event::Kind::Click, Kind::Click},
    {platform::Event::Kind::KeyDown, Kind::KeyDown},
    {platform::Event::Kind::KeyRepeat, Kind::KeyRepeat},
    {platform::Event::Kind::KeyUp, Kind::KeyUp},
    {platform::Event::Kind::TextChanged, Kind::TextChanged},
    {platform::Event::Kind::CloseRequest, Kind::CloseRequest},
    {platform::Event::Kind::Activate, Kind::Activate},
    {platform::Event::Kind::Deactivate, Kind::Deactivate},
    {platform::Event::Kind::Tick, Kind::Tick},
    {platform::Event::Kind::Filter, Kind::Filter},
};
// The assertion checks only that the row count equals Filter's value plus one.
static_assert(std::size(kEventKinds) == static_cast<std::size_t>(platform::Event::Kind::Filter) + 1,
              "every event kind has its record kind");

}  // namespace

Kind kindOf(platform::Event::Kind kind) {
  for (const auto& [event, record] : kEventKinds)
    if (event == kind) return record;
  // The Tick fallback is returned only for an event kind with no row in kEventKinds.
  return Kind::Tick;  // unreachable: every event kind has its row
}

// Record kinds that are not events, such as File or Check, give nothing.
std::optional<platform::Event::Kind> eventKindOf(Kind kind) {
  for (const auto& [event, record] : kEventKinds)
    if (record == kind) return event;
  return std::nullopt;
}

// These codes are written into journals; a value outside the three buttons gives 0.
std::int64_t buttonCode(platform::MouseButton button) {
  switch (button) {
    case platform::MouseButton::Left: return 0;
    case platform::MouseButton::Right: return 1;
    case platform::MouseButton::Middle: return 2;
  }
  return 0;
}

// Any code other than 0, 1 or 2 gives nothing.
std::optional<platform::MouseButton> buttonOf(std::int64_t code) {
  switch (code) {
    case 0: return platform::MouseButton::Left;
    case 1: return platform::MouseButton::Right;
    case 2: return platform::MouseButton::Middle;
    default: return std::nullopt;
  }
}

}  // namespace tomiro::journal
