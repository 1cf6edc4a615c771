// The ranking file's format: exact bytes out, and a reader that takes nothing
// but exactly that format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/ranking_file.h"

namespace tomiro::record {
namespace {

using platform::Bytes;

// Copies each char into Bytes one to one, so ASCII text and the file bytes it stands for compare
// directly in the expectations below.
Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Names here are ASCII, whose code page 932 bytes are the same.
const NameEncoder kAscii = [](const std::string& s) { return bytesOf(s); };
// The inverse of kAscii. parseFile takes a decoder and an encoder together, and the lossy test at
// the end relies on that pairing.
const NameDecoder kAsciiBack = [](const Bytes& b) { return textOf(b); };

// The five rows formatRows must give for freshRanking(): weight 0 and the placeholder name, each
// row ended by CR LF.
const std::string kFreshRows =
    "0,\"- - -\"\r\n0,\"- - -\"\r\n0,\"- - -\"\r\n0,\"- - -\"\r\n0,\"- - -\"\r\n";
// The sixth line, the quoted stamp with CR LF. A whole file is the five rows plus this line, and
// the rejection cases below count lines against that.
const std::string kStampLine = "\"2026/12/12 21:53:22\"\r\n";

// Parses with the ASCII pair. On success, stamp receives the stamp text without its quotes, as
// ParsesWhatItWritesBack checks.
std::optional<Ranking> parse(const std::string& text, std::string& stamp) {
  return parseFile(bytesOf(text), kAsciiBack, kAscii, stamp);
}

TEST(RankingFormat, FreshFileByteForByte) {
  const Bytes rows = formatRows(freshRanking(), kAscii);
  EXPECT_EQ(textOf(rows), kFreshRows);
  // One row of a fresh file is exactly eleven bytes.
  EXPECT_EQ(Bytes(rows.begin(), rows.begin() + 11),
            (Bytes{0x30, 0x2C, 0x22, 0x2D, 0x20, 0x2D, 0x20, 0x2D, 0x22, 0x0D, 0x0A}));
  // formatStampLine wraps the given text in quotes and appends CR LF.
  EXPECT_EQ(textOf(formatStampLine("2026/12/12 21:53:22")), kStampLine);
}

TEST(RankingFormat, RowsWithWeightsAndNames) {
  Ranking r = freshRanking();
  // Slot 0 is not written. Only slots 1 to 5 appear, in stored order and unsorted: -5 comes out
  // ahead of 0.
  r.kg = {0, 125, 80, -5, 0, 0};
  // Names go between quotes as they are: the comma in "A,B" is not escaped, and an empty name
  // gives two bare quotes.
  r.name = {"", "ABC", "* * *", "A,B", "- - -", ""};
  EXPECT_EQ(textOf(formatRows(r, kAscii)),
            "125,\"ABC\"\r\n80,\"* * *\"\r\n-5,\"A,B\"\r\n0,\"- - -\"\r\n0,\"\"\r\n");
}

TEST(RankingFormat, ParsesWhatItWritesBack) {
  Ranking r = freshRanking();
  // The signed 16-bit limits 32767 and -32768 come back exactly, while 32768 and -32769 are
  // refused in the next test.
  r.kg = {0, 32767, 900, 125, 43, -32768};
  r.name = {"", "ABCDE", "A,B", "* * *", "Z", "- - -"};
  std::string stamp;
  const auto back = parse(textOf(formatRows(r, kAscii)) + kStampLine, stamp);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kg, r.kg);
  // The names are compared only for places 1 to 5, because slot 0 is never written. kg is compared
  // whole, including its slot 0 of 0.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(back->name[i], r.name[i]);
  EXPECT_EQ(stamp, "2026/12/12 21:53:22");
}

// Each case must make parse return an empty optional. Only five rows plus one quoted stamp line,
// all ended by CR LF with nothing after, are accepted.
TEST(RankingFormat, RejectsEverythingButExactlyTheFormat) {
  const std::string row = "0,\"- - -\"\r\n";
  // Four valid rows, so a case with a bad first row still has five rows and a stamp, and only that
  // one row's flaw is tested.
  const std::string four = row + row + row + row;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty file", ""},
      {"five lines", kFreshRows},
      {"seven lines", kFreshRows + kStampLine + kStampLine},
      {"bytes after the last line", kFreshRows + kStampLine + "x"},
      {"no line end at the end", kFreshRows + "\"2026/12/12 21:53:22\""},
      {"bare line feeds", "0,\"- - -\"\n0,\"- - -\"\n0,\"- - -\"\n0,\"- - -\"\n0,\"- - -\"\n\"s\"\n"},
      {"a carriage return inside a line", "0,\"- -\r-\"\r\n" + four + kStampLine},
      {"blank before the weight", " 0,\"- - -\"\r\n" + four + kStampLine},
      {"blank after the comma", "0, \"- - -\"\r\n" + four + kStampLine},
      {"leading zero", "012,\"ABC\"\r\n" + four + kStampLine},
      {"minus zero", "-0,\"ABC\"\r\n" + four + kStampLine},
      {"plus sign", "+5,\"ABC\"\r\n" + four + kStampLine},
      {"weight above 16 bits", "32768,\"ABC\"\r\n" + four + kStampLine},
      {"weight below 16 bits", "-32769,\"ABC\"\r\n" + four + kStampLine},
      {"huge weight", "99999999999999999999,\"ABC\"\r\n" + four + kStampLine},
      {"weight not a number", "abc,\"ABC\"\r\n" + four + kStampLine},
      {"no weight", ",\"ABC\"\r\n" + four + kStampLine},
      {"no comma", "0\"ABC\"\r\n" + four + kStampLine},
      {"name without quotes", "0,ABC\r\n" + four + kStampLine},
      {"unterminated quote", "0,\"ABC\r\n" + four + kStampLine},
      {"quote inside the name", "0,\"A\"B\"\r\n" + four + kStampLine},
      {"text after the name", "0,\"ABC\"x\r\n" + four + kStampLine},
      {"name of six characters", "0,\"ABCDEF\"\r\n" + four + kStampLine},
      {"control byte in a name", std::string("0,\"A\0B\"\r\n", 9) + four + kStampLine},
      {"unquoted stamp", kFreshRows + "2026/12/12 21:53:22\r\n"},
      {"stamp with a quote inside", kFreshRows + "\"2026\"12\"\r\n"},
      {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"a huge file", kFreshRows + "\"" + std::string(5000, '9') + "\"\r\n"},
  };
  // The case's description is streamed into the failure message to show which input parsed.
  for (const auto& [what, text] : cases) {
    std::string stamp = "untouched";
    EXPECT_FALSE(parse(text, stamp)) << what;
  }
}

// A name is kept only if decoding it and encoding the result again gives back the same bytes.
TEST(RankingFormat, NamesMustSurviveTheRoundTripThroughTheCodePage) {
  // A decoder that loses a byte stands for bytes that are no valid code page 932.
  const NameDecoder lossy = [](const Bytes& b) {
    std::string s;
    // Keeps bytes below 0x80 and drops the rest, so "A" followed by 0x81 decodes to "A" alone.
    for (auto c : b)
      if (c < 0x80) s.push_back(static_cast<char>(c));
    return s;
  };
  std::string stamp;
  // The first name holds 0x81, which lossy drops. Encoding "A" back gives one byte, not the two in
  // the file, so the whole file is refused.
  const std::string bad = "0,\"A\x81\"\r\n" + std::string("0,\"- - -\"\r\n") +
                          "0,\"- - -\"\r\n0,\"- - -\"\r\n0,\"- - -\"\r\n" + kStampLine;
  EXPECT_FALSE(parseFile(bytesOf(bad), lossy, kAscii, stamp));
  // The same lossy decoder accepts a file of plain ASCII, so the refusal above comes from the lost
  // byte alone.
  EXPECT_TRUE(parseFile(bytesOf(kFreshRows + kStampLine), lossy, kAscii, stamp));
}

}  // namespace
}  // namespace tomiro::record
