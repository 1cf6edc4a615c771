// The journal's bytes: every kind of record comes back as written, frames
// and times survive their differences, and no byte string makes the reader
// do more than stop with a reason.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/journal/format.h"

namespace tomiro::journal {
namespace {

std::string asText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A record that fills every field its kind carries with something unusual.
Record full(const KindInfo& info, std::uint64_t frame, std::int64_t time) {
  Record r;
  r.kind = info.kind;
  // Frame and time are set only for kinds that carry kWhen; other kinds keep their defaults, and
  // the round trip must keep those defaults too.
  if (info.fields & kWhen) {
    r.frame = frame;
    r.time = time;
  }
  // Offsetting by the kind's value gives each kind its own object, so a field read from the wrong
  // record would not compare equal by chance.
  if (info.fields & kObject) r.object = 300 + static_cast<int>(info.kind);
  if (info.fields & kA) r.a = -1234567890123LL * static_cast<int>(info.kind);
  // A value just above INT64_MIN, close to the bottom of the range.
  if (info.fields & kB) r.b = INT64_MIN + static_cast<int>(info.kind);
  // Carriage return, line feed, non-ASCII UTF-8 and a trailing zero byte together: the text must
  // come back by its length, byte for byte, not stop at the zero.
  if (info.fields & kText) r.text = "Form4.txtNAME\r\n富見湖" + std::string(1, '\0');
  // 300 bytes is a length above 255, and every byte has its high bit set.
  if (info.fields & kData) r.data = std::string(300, '\xff');
  if (info.fields & kError) r.error = "No such file or directory";
  return r;
}

// Every field is compared, not just the ones the kind carries, and each failure names the kind so
// a broken kind can be found among all of them.
void expectSame(const Record& a, const Record& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.frame, b.frame) << kindName(a.kind);
  EXPECT_EQ(a.time, b.time) << kindName(a.kind);
  EXPECT_EQ(a.object, b.object) << kindName(a.kind);
  EXPECT_EQ(a.a, b.a) << kindName(a.kind);
  EXPECT_EQ(a.b, b.b) << kindName(a.kind);
  EXPECT_EQ(a.text, b.text) << kindName(a.kind);
  EXPECT_EQ(a.data, b.data) << kindName(a.kind);
  EXPECT_EQ(a.error, b.error) << kindName(a.kind);
}

// Closed by a check after every `perBlock` records, and after the last
// when `closed`.
Bytes journalOf(const std::vector<Record>& records, std::size_t perBlock = SIZE_MAX,
                bool closed = true) {
  // With the default perBlock of SIZE_MAX, all records share one block, checked once at the end,
  // and only if closed.
  return encodeJournal("1.0", records, perBlock, closed);
}

std::vector<Record> everyKind() {
  std::vector<Record> records;
  // The frames step back (7 to 3), leap (to 1 << 30) and fall to 0, so the frame difference
  // between neighbours is negative as well as large.
  std::uint64_t frames[] = {0, 7, 3, 7, 1u << 30, 1, 0, 2};
  std::int64_t time = 0;
  int i = 0;
  for (const KindInfo& info : kKinds) {
    // The reader's own: they close blocks and are not handed out.
    if (info.kind == Kind::Check || info.kind == Kind::Stop) continue;
    // Steps of 0, 997 and 1994 repeat: i = 0, 1, 2, 3 give times 0, 997, 2991, 2991, so some
    // neighbours share a time.
    time += (i % 3) * 997;
    records.push_back(full(info, frames[i % 8], time));
    ++i;
  }
  return records;
}

TEST(JournalFormat, EveryKindComesBackAsWritten) {
  const std::vector<Record> written = everyKind();
  // Blocks of five records, each closed by its own check.
  const std::string bytes = asText(journalOf(written, 5));
  Decoder d(bytes);
  ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
  EXPECT_EQ(d.gameVersion(), "1.0");
  for (const Record& w : written) {
    const auto r = d.next();
    ASSERT_TRUE(r) << kindName(w.kind) << ": " << d.damage();
    expectSame(*r, w);
  }
  EXPECT_FALSE(d.next());
  EXPECT_EQ(d.damage(), "");
  // The journal is closed, so a last partial block also gets a check: for 12 records, (12 + 4) / 5
  // = 3 checks.
  EXPECT_EQ(d.checks(), (written.size() + 4) / 5);
  // The reader ends exactly at the last byte, with no unread tail after the final check.
  EXPECT_EQ(d.offset(), bytes.size());
}

TEST(JournalFormat, ATickInTheMainLoopTakesFourBytes) {
  Record tick;
  tick.kind = Kind::Tick;
  tick.time = 100;
  tick.object = 3;
  Bytes out;
  Encoder e;
  // The first encode gives the encoder a previous record to measure the next against.
  e.encode(tick, out);
  tick.time = 200;
  // Only the second record's bytes are counted; it differs from the first only by its time.
  out.clear();
  e.encode(tick, out);
  EXPECT_EQ(out.size(), 4u) << "kind, main loop, 100 ms later, timer";
}

TEST(JournalFormat, HeadersThatAreNotThisFormat) {
  const struct {
    const char* bytes;
    Decoder::Header expected;
  } cases[] = {
      {"tomiro journal 4\ngame 1.0\n", Decoder::Header::Ok},
      // Without checks: its records could not be told from damage.
      {"tomiro journal 1\ngame 1.0\n", Decoder::Header::OtherVersion},
      // Deliveries inside the game's calls, and file calls in single steps.
      {"tomiro journal 2\ngame 1.0\n", Decoder::Header::OtherVersion},
      // No Answer kind for a question without a kind of its own.
      {"tomiro journal 3\ngame 1.0\n", Decoder::Header::OtherVersion},
      {"tomiro journal 5\ngame 9.9\n", Decoder::Header::OtherVersion},
      {"tomiro journal 0\n", Decoder::Header::OtherVersion},
      {"tomiro journal x\ngame 1.0\n", Decoder::Header::NotJournal},
      {"tomiro journal \ngame 1.0\n", Decoder::Header::NotJournal},
      {"tomiro journal 4\nplayer 1.0\n", Decoder::Header::NotJournal},
      {"tomiro journal 4", Decoder::Header::NotJournal},
      {"0,\"- - -\"\r\n", Decoder::Header::NotJournal},
      {"", Decoder::Header::NotJournal},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh decoder, so no state carries over from a header read before.
    Decoder d(c.bytes);
    EXPECT_EQ(d.readHeader(), c.expected) << c.bytes;
  }
}

TEST(JournalFormat, ACutOrADamagedRecordStopsTheReaderWithAReason) {
  const Bytes whole = journalOf(everyKind(), 4);
  std::size_t headerEnd = 0;
  // Counts newlines until the second one; headerEnd then points just past it, where the first
  // record starts.
  for (int lines = 0; lines < 2; ++headerEnd)
    if (whole[headerEnd] == '\n') ++lines;
  // Cut at every byte: a clean end exactly at a record's or a check's
  // boundary, else damage.
  std::vector<std::size_t> boundaries;
  const std::string text = asText(whole);
  {
    // A full read gives every clean place to stop: just after the header, each record's start and
    // end (a check's end is the next record's start), and the end of the text.
    Decoder d(text);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
    boundaries.push_back(d.offset());
    while (d.next()) {
      boundaries.push_back(d.recordBegin());
      boundaries.push_back(d.recordEnd());
    }
    boundaries.push_back(text.size());
  }
  // Every cut from the header's end up to the last byte; the whole text is read in the first test.
  for (std::size_t cut = headerEnd; cut < whole.size(); ++cut) {
    const std::string cutText = text.substr(0, cut);
    Decoder d(cutText);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
    std::size_t read = 0;
    while (d.next()) ++read;
    const bool atBoundary =
        std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
    EXPECT_EQ(d.damage().empty(), atBoundary) << "cut at " << cut << ": " << d.damage();
    // Even when it reports damage, the reader never claims to have consumed bytes past the cut.
    EXPECT_LE(d.offset(), cut);
  }

  const struct {
    Bytes tail;
    const char* why;
  } damaged[] = {
      {{99}, "unknown kind 99"},
      {{static_cast<std::uint8_t>(Kind::Name), 1, 0xff, 0xff, 0x7f}, "a text of"},
      {{static_cast<std::uint8_t>(Kind::Dpi), 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0x7f},
       "beyond 64 bits"},
      // A frame 5 back from frame 0: before the first.
      {{static_cast<std::uint8_t>(Kind::Tick), 10, 0, 1}, "a frame out of every run's range"},
  };
  // Each tail follows a valid header directly, so the very first record fails, and the reason must
  // name what was wrong.
  for (const auto& c : damaged) {
    Bytes bytes;
    Encoder::header(bytes, "1.0");
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    const std::string text = asText(bytes);
    Decoder d(text);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
    EXPECT_FALSE(d.next());
    EXPECT_NE(d.damage().find(c.why), std::string::npos) << d.damage();
  }
}

Record tickOf(std::uint64_t object) {
  Record r;
  r.kind = Kind::Tick;
  // Each tick's object is its own number, so ticks written in order can be told apart.
  r.object = object;
  return r;
}

Record simple(Kind kind, std::int64_t a = 0) {
  Record r;
  r.kind = kind;
  // For a Stop, a is the reason the decoder reports through stopped().
  r.a = a;
  return r;
}

// Twelve ticks in blocks of four, then what each case adds or changes.
struct BlockCase {
  const char* what;
  std::function<Bytes()> journal;
  std::size_t records;  // handed out
  const char* damage;
  // The value stopped() must report; 0 unless a checked Stop was read.
  std::int64_t stopped = 0;
};

std::vector<Record> ticks(std::size_t n) {
  std::vector<Record> out;
  for (std::size_t i = 1; i <= n; ++i) out.push_back(tickOf(i));
  return out;
}

// Takes the records by value, so the caller's vector is not changed.
std::vector<Record> with(std::vector<Record> records, std::initializer_list<Record> more) {
  records.insert(records.end(), more);
  return records;
}

// Where the n-th check of a journal ends (1 for the first).
std::size_t checkEnd(const Bytes& journal, std::size_t n) {
  const std::string text = asText(journal);
  Decoder d(text);
  EXPECT_EQ(d.readHeader(), Decoder::Header::Ok);
  // Reads until the n-th check has been read or the reader ends; offset() is then just past that
  // check.
  while (d.checks() < n && d.next()) {
  }
  // 0 means the journal has fewer than n checks, which callers reject with ASSERT_GT.
  return d.checks() == n ? d.offset() : 0;
}

TEST(JournalFormat, ABlockComesOutOnlyWhenItsCheckMatches) {
  const Bytes whole = journalOf(ticks(12), 4);
  // The first check's end is where the second block starts.
  const std::size_t second = checkEnd(whole, 1);
  ASSERT_GT(second, 0u);
  const BlockCase cases[] = {
      {"whole", [&] { return whole; }, 12, ""},
      {"a bit of the second block flipped",
       [&] {
         Bytes b = whole;
         // A flipped bit inside the second block: the first four records, already checked, still
         // come out.
         b[second + 2] ^= 0x04;
         return b;
       },
       4, "checksum"},
      {"a bit of the header flipped",
       [&] {
         Bytes b = whole;
         // The header falls under the first block's check, so damage here withholds even the first
         // block.
         b[22] ^= 0x01;  // the program's version
         return b;
       },
       0, "checksum"},
      {"the last check cut off: a tail, as a killed writer leaves",
       [&] { return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(checkEnd(whole, 2))); },
       8, ""},
      {"a tail followed by the zeros of a file still mapped",
       [&] {
         Bytes b = journalOf(ticks(6), 4, false);
         // The six ticks all come out, two of them after the last check, and the 300 zero bytes
         // after them count as no damage.
         b.resize(b.size() + 300, 0);
         return b;
       },
       6, ""},
      {"an end without its check is no end",
       [] { return journalOf(with(ticks(5), {simple(Kind::End)}), 4, false); },
       5, ""},
      {"a checked stop ends the records",
       [] { return journalOf(with(ticks(5), {simple(Kind::Stop, 1), simple(Kind::End)}), 4); }, 5,
       "", 1},
      {"an unchecked stop is withheld",
       [] { return journalOf(with(ticks(5), {simple(Kind::Stop, 1), simple(Kind::End)}), 4, false); },
       5, ""},
      {"more records than a block holds",
       [] { return journalOf(std::vector<Record>(kMaxBlockRecords + 1, simple(Kind::Again))); }, 0,
       "a block of more records"},
  };
  for (const BlockCase& c : cases) {
    const std::string text = asText(c.journal());
    Decoder d(text);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok) << c.what;
    std::size_t read = 0;
    while (auto r = d.next()) {
      ++read;
      // In every case here an End either has no check or follows a Stop, so it must never come
      // out.
      EXPECT_NE(r->kind, Kind::End) << c.what;
    }
    EXPECT_EQ(read, c.records) << c.what;
    // An empty damage string means the case expects no damage at all.
    if (*c.damage == '\0') {
      EXPECT_EQ(d.damage(), "") << c.what;
    } else {
      EXPECT_NE(d.damage().find(c.damage), std::string::npos) << c.what << ": " << d.damage();
    }
    EXPECT_EQ(d.stopped(), c.stopped) << c.what;
  }
}

// The bytes the writer puts down by hand (in a signal handler too) are the
// records and check the reader expects.
TEST(JournalFormat, AClosingWrittenByHandReadsAsStopEndAndCheck) {
  const struct {
    int stop, status, signal;
  } cases[] = {{0, 0, 0}, {0, 134, 6}, {2, -1, 0}, {3, 2147483647, 64}};
  for (const auto& c : cases) {
    // Blocks of two: two ticks close the first block with a check, and the third tick is left in
    // an open block.
    Bytes bytes = journalOf(ticks(3), 2, false);  // one block closed, one open
    const std::size_t block = checkEnd(bytes, 1), open = bytes.size();
    // Enough room after the open block for the longest closing putClosing can write.
    bytes.resize(open + kMaxClosingBytes);
    // Given the open block's start and length, putClosing writes after it and returns how many
    // bytes it wrote.
    const std::size_t n = putClosing(bytes.data() + block, open - block, c.stop, c.status, c.signal);
    EXPECT_LE(n, kMaxClosingBytes);
    bytes.resize(open + n);
    const std::string text = asText(bytes);
    Decoder d(text);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
    std::vector<Record> records;
    while (auto r = d.next()) records.push_back(*r);
    EXPECT_EQ(d.damage(), "");
    EXPECT_EQ(d.stopped(), c.stop);
    // A nonzero stop ends the records, so the End is not handed out; with no stop the End comes
    // out as a fourth record.
    ASSERT_EQ(records.size(), c.stop ? 3u : 4u);
    if (c.stop) continue;
    EXPECT_EQ(records[3].kind, Kind::End);
    EXPECT_EQ(records[3].a, c.status);
    EXPECT_EQ(records[3].b, c.signal);
  }
}

TEST(JournalFormat, RandomBytesAfterAHeaderNeverReadPastTheEnd) {
  // A fixed seed makes every round repeatable when a failure has to be traced.
  std::mt19937 random(20261213);
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes;
    Encoder::header(bytes, "1.0");
    const std::size_t n = random() % 200;
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
    const std::string text = asText(bytes);
    Decoder d(text);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
    while (auto r = d.next()) EXPECT_LE(r->text.size() + r->data.size(), text.size());
    EXPECT_LE(d.offset(), text.size());
  }
}

}  // namespace
}  // namespace tomiro::journal
