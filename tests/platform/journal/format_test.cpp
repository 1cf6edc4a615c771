// The journal's bytes: every kind of record comes back as written, frames
// and times survive their differences, and no byte string makes the reader
// do more than stop with a reason.
#include <gtest/gtest.h>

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
  if (info.fields & kWhen) {
    r.frame = frame;
    r.time = time;
  }
  if (info.fields & kObject) r.object = 300 + static_cast<int>(info.kind);
  if (info.fields & kA) r.a = -1234567890123LL * static_cast<int>(info.kind);
  if (info.fields & kB) r.b = INT64_MIN + static_cast<int>(info.kind);
  if (info.fields & kText) r.text = "Form4.txtNAME\r\n富見湖" + std::string(1, '\0');
  if (info.fields & kData) r.data = std::string(300, '\xff');
  if (info.fields & kError) r.error = "No such file or directory";
  return r;
}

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

Bytes journalOf(const std::vector<Record>& records) {
  Bytes out;
  Encoder::header(out, "1.0");
  Encoder e;
  for (const Record& r : records) e.encode(r, out);
  return out;
}

std::vector<Record> everyKind() {
  std::vector<Record> records;
  std::uint64_t frames[] = {0, 7, 3, 7, 1u << 30, 1, 0, 2};
  std::int64_t time = 0;
  int i = 0;
  for (const KindInfo& info : kKinds) {
    time += (i % 3) * 997;
    records.push_back(full(info, frames[i % 8], time));
    ++i;
  }
  return records;
}

TEST(JournalFormat, EveryKindComesBackAsWritten) {
  const std::vector<Record> written = everyKind();
  const std::string bytes = asText(journalOf(written));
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
}

TEST(JournalFormat, ATickInTheMainLoopTakesFourBytes) {
  Record tick;
  tick.kind = Kind::Tick;
  tick.time = 100;
  tick.object = 3;
  Bytes out;
  Encoder e;
  e.encode(tick, out);
  tick.time = 200;
  out.clear();
  e.encode(tick, out);
  EXPECT_EQ(out.size(), 4u) << "kind, main loop, 100 ms later, timer";
}

TEST(JournalFormat, HeadersThatAreNotThisFormat) {
  const struct {
    const char* bytes;
    Decoder::Header expected;
  } cases[] = {
      {"tomiro journal 2\ngame 1.0\n", Decoder::Header::Ok},
      {"tomiro journal 1\ngame 1.0\n", Decoder::Header::OtherVersion},
      {"tomiro journal 3\ngame 9.9\n", Decoder::Header::OtherVersion},
      {"tomiro journal 0\n", Decoder::Header::OtherVersion},
      {"tomiro journal x\ngame 1.0\n", Decoder::Header::NotJournal},
      {"tomiro journal \ngame 1.0\n", Decoder::Header::NotJournal},
      {"tomiro journal 2\nplayer 1.0\n", Decoder::Header::NotJournal},
      {"tomiro journal 2", Decoder::Header::NotJournal},
      {"0,\"- - -\"\r\n", Decoder::Header::NotJournal},
      {"", Decoder::Header::NotJournal},
  };
  for (const auto& c : cases) {
    Decoder d(c.bytes);
    EXPECT_EQ(d.readHeader(), c.expected) << c.bytes;
  }
}

TEST(JournalFormat, ACutOrADamagedRecordStopsTheReaderWithAReason) {
  const Bytes whole = journalOf(everyKind());
  std::size_t headerEnd = 0;
  for (int lines = 0; lines < 2; ++headerEnd)
    if (whole[headerEnd] == '\n') ++lines;
  // Cut at every byte: the records before the cut come back, then a clean
  // end exactly at a record's boundary, else damage.
  std::vector<std::size_t> boundaries;
  const std::string text = asText(whole);
  {
    Decoder d(text);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
    boundaries.push_back(d.offset());
    while (d.next()) boundaries.push_back(d.offset());
  }
  for (std::size_t cut = headerEnd; cut < whole.size(); ++cut) {
    const std::string cutText = text.substr(0, cut);
    Decoder d(cutText);
    ASSERT_EQ(d.readHeader(), Decoder::Header::Ok);
    std::size_t read = 0;
    while (d.next()) ++read;
    const bool atBoundary =
        std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
    EXPECT_EQ(d.damage().empty(), atBoundary) << "cut at " << cut << ": " << d.damage();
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

TEST(JournalFormat, RandomBytesAfterAHeaderNeverReadPastTheEnd) {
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
