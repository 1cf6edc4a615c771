// Pieces both platforms share: code page 932 text, the random generator,
// resource names and the Japanese font faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster/shared.h"
#include "platform/sim/sim_platform.h"

namespace tomiro::raster {
namespace {

using platform::Bytes;

// Each text must come back unchanged after encoding and then decoding. The empty string is
// included, so an empty input has to give an empty result in both directions.
TEST(Cp932Test, GameTextsRoundTrip) {
  const std::vector<std::string> texts = {
      "＜ルール　及び　仕様＞",
      "キャスト失敗(押早）",
      "釣果保存ファイル不正！　　　　",
      "ﾊﾝｶｸｶﾅ and ASCII 0-9 \"quoted\", commas\r\n",
      "～－∥￢①㈱髙",  // the code page's own picks
      "",
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t);
    EXPECT_EQ(fromCp932(toCp932(t)), t);
  }
}

// Pins exact byte sequences, so a change that still round-trips but picks different bytes fails
// here. The last case shows a two-byte pair followed by a single ASCII byte decoding as two
// characters.
TEST(Cp932Test, EncodesTheKnownBytes) {
  EXPECT_EQ(toCp932("＜ル"), (Bytes{0x81, 0x83, 0x83, 0x8b}));
  EXPECT_EQ(toCp932("　"), (Bytes{0x81, 0x40}));
  EXPECT_EQ(toCp932("ｱ"), (Bytes{0xb1}));
  EXPECT_EQ(toCp932("～"), (Bytes{0x81, 0x60}));
  EXPECT_EQ(fromCp932(Bytes{0x82, 0xa0, 0x41}), "あA");
}

// All 128 values below 0x80, NUL and CR among them, must map to themselves both ways. The string
// is built from the byte vector so that the embedded NUL is kept.
TEST(Cp932Test, AsciiIncludingControlCodesPassesUnchanged) {
  Bytes all;
  for (int b = 0; b < 0x80; ++b) all.push_back(static_cast<std::uint8_t>(b));
  const std::string text(all.begin(), all.end());
  EXPECT_EQ(fromCp932(all), text);
  EXPECT_EQ(toCp932(text), all);
}

// Decoding never fails. Each bad unit becomes one U+FFFD and decoding goes on. When a lead byte
// lacks its trail, the byte after it (a space here) is kept as its own character rather than
// swallowed. A pair the code page leaves empty becomes a single replacement.
TEST(Cp932Test, BadBytesBecomeReplacementCharacters) {
  struct Case {
    Bytes in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{0x80}, "\uFFFD"},
      {{0xa0, 0x41}, "\uFFFDA"},
      {{0x82}, "\uFFFD"},                // a lead byte cut off at the end
      {{0x81, 0x20, 0x41}, "\uFFFD A"},  // a lead byte without its trail
      {{0x85, 0x40, 0x41}, "\uFFFDA"},   // a pair the code page leaves empty
      {{0xff, 0x82, 0xa0}, "\uFFFDあ"},
  };
  for (const auto& c : cases) EXPECT_EQ(fromCp932(c.in), c.out);
}

// Encoding never fails either. A character with no mapping, a stray non-UTF-8 byte, or a sequence
// cut short each becomes one '?', and the characters around it are kept.
TEST(Cp932Test, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(toCp932("a😀b"), (Bytes{'a', '?', 'b'}));
  EXPECT_EQ(toCp932("한"), (Bytes{'?'}));
  EXPECT_EQ(toCp932(std::string("x\xff") + "y"), (Bytes{'x', '?', 'y'}));  // not UTF-8
  EXPECT_EQ(toCp932("\xe3\x81"), (Bytes{'?'}));                            // cut off
}

// The same seed must give the same stream, and a different seed a different one. Over 100000
// draws, the mean near 0.5 and the share below 0.1 near 0.1 check the spread. seed() must restart
// the stream exactly as a fresh generator would.
TEST(UniformRandomTest, IsUniformInTheHalfOpenIntervalAndRepeatable) {
  UniformRandom a(42), b(42), c(43);
  double sum = 0;
  int low = 0;
  bool differs = false;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const double v = a.next();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
    ASSERT_EQ(v, b.next());
    differs = differs || v != c.next();
    sum += v;
    if (v < 0.1) ++low;
  }
  EXPECT_TRUE(differs);
  EXPECT_NEAR(sum / n, 0.5, 0.01);
  EXPECT_NEAR(static_cast<double>(low) / n, 0.1, 0.01);
  a.seed(42);
  UniformRandom fresh(42);
  EXPECT_EQ(a.next(), fresh.next());
}

// mixSeed must be deterministic and must change when either argument changes by one.
TEST(UniformRandomTest, MixedSeedsDependOnBothParts) {
  EXPECT_EQ(mixSeed(1, 1000), mixSeed(1, 1000));
  EXPECT_NE(mixSeed(1, 1000), mixSeed(1, 1001));
  EXPECT_NE(mixSeed(1, 1000), mixSeed(2, 1000));
}

// The type name is matched without regard to case. A type with no mapping gives an empty path, and
// loadResource gives nullopt for it.
TEST(ResourceTest, TypesMapOntoResourcePathsWithoutCase) {
  EXPECT_EQ(resourcePath("WAVE", 101), ":/sounds/101.wav");
  EXPECT_EQ(resourcePath("wave", 106), ":/sounds/106.wav");
  EXPECT_EQ(resourcePath("text", 107), ":/text/107.txt");
  EXPECT_EQ(resourcePath("TEXT", 111), ":/text/111.txt");
  EXPECT_EQ(resourcePath("BITMAP", 101), "");
  EXPECT_EQ(loadResource("BITMAP", 101), std::nullopt);
}

// Checks the family each face resolves to after substitution, not the face name the game asks for.
TEST(FontTest, TheGameFacesResolveToTheIpaGothicFonts) {
  sim::SimPlatform sim{sim::SimPlatform::Options{}};  // the application and substitutions
  EXPECT_EQ(resolvedFamily(platform::kFaceProportional), "IPAPGothic");
  EXPECT_EQ(resolvedFamily(platform::kFaceMonospace), "IPAGothic");
}

}  // namespace
}  // namespace tomiro::raster
