// The record's text forms, log lines and the name box filter.
#include "record/text_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tomiro::record {
namespace {

TEST(WeightText, PutsTheFullWidthStopBeforeTheLastDigit) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "0．0"}, {43, "4．3"}, {125, "12．5"}, {300, "30．0"}, {1580, "158．0"},
      {5, "．5"},  // no leading zero is added
      {-125, "-12．5"},
  };
  for (const auto& [w, text] : cases) EXPECT_EQ(weightText(w), text) << w;
}

TEST(CastLabel, KeepsTheLastTwoCharactersOfTwoUnderscoresAndTheNumber) {
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "_1． "}, {7, "_7． "}, {9, "_9． "}, {10, "10． "}, {12, "12． "}, {20, "20． "},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(castLabel(n), text) << n;
}

TEST(SignedForm, ReservesThePlaceOfTheSign) {
  EXPECT_EQ(signedForm(43), " 43");
  EXPECT_EQ(signedForm(0), " 0");
  EXPECT_EQ(signedForm(-5), "-5");
}

TEST(LogLines, CastLinesCarryTheResultTextOfEachCode) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "_7． - - -\r\n"},
      {1, "_7． バラシ\r\n"},
      {2, "_7． アタリ\r\n"},
      {4, "_7． キャスト失敗(押早）\r\n"},
      {5, "_7． キャスト失敗(離早）\r\n"},
      {6, "_7． ルアー損失！\r\n"},
      {7, "_7． バラシ＆\r\n"},
      {8, "_7． キャスト失敗(押遅）\r\n"},
      {3, "_7． \r\n"},  // unused code: the cast is still logged
  };
  for (const auto& [code, line] : cases) EXPECT_EQ(castLine(7, code), line) << code;
}

TEST(LogLines, CatchLineAndLargestBassTip) {
  EXPECT_EQ(catchLine(7, 43), "_7． GET !   43 Cm\r\n");
  EXPECT_EQ(catchLine(12, 79), "12． GET !   79 Cm\r\n");
  EXPECT_EQ(largestBassTip(43), "最大サイズ：  43 ㎝！");
}

TEST(LogLines, SummaryLineByteForByte) {
  EXPECT_EQ(summaryLine(125, 3),
            "\u3000計\u300012\uFF0E5\u3000Kg\uFF08 3 匹 \uFF09");
  EXPECT_EQ(summaryLine(0, 0), "　計　0．0　Kg（ 0 匹 ）");
  EXPECT_EQ(summaryLine(-3, 0), "　計　0．0　Kg（ 0 匹 ）");
}

TEST(LogLines, SearchCaptionAndRankWeight) {
  EXPECT_EQ(searchCaption(4), "バス探査  4");
  EXPECT_EQ(rankWeightText(0), "0．0 Kg   ");
  EXPECT_EQ(rankWeightText(125), "12．5 Kg   ");
}

struct FilterCase {
  std::string input;
  int caret;
  std::string kept;
  int keptCaret;
};

TEST(NameFilter, KeepsUpToFiveHalfWidthCapitalsAndTheCaretWhereTheTypingWas) {
  const std::vector<FilterCase> cases = {
      {"abc", 3, "ABC", 3},
      {"Ab", 1, "AB", 1},
      {"AxBC", 2, "AXBC", 2},        // typed in the middle: caret stays after it
      {"ABCDEF", 6, "ABCDE", 5},     // a sixth letter is cut
      {"ABCDEF", 1, "ABCDE", 1},
      {"abcdefghij", 10, "ABCDE", 5},  // a long paste
      {"A1BC", 2, "ABC", 1},         // a digit is dropped, the caret with it
      {"A\"B", 2, "AB", 1},          // quotes would break the file
      {"A,B C", 5, "ABC", 3},
      {"A\r", 2, "A", 1},            // the Enter character never gets in
      {"A\nB", 3, "AB", 2},
      {"ａｂ", 2, "", 0},            // full-width letters
      {"éZ", 2, "Z", 1},
      {"バスAB", 4, "AB", 2},
      {std::string("A\xff\x80" "B", 4), 4, "AB", 2},  // stray bytes
      {"", 0, "", 0},
  };
  for (const auto& c : cases) {
    int caret = c.caret;
    EXPECT_EQ(filterName(c.input, caret), c.kept) << c.input;
    EXPECT_EQ(caret, c.keptCaret) << c.input;
  }
}

}  // namespace
}  // namespace tomiro::record
