// The text forms of the record and the name box filter.
#include "record/text_forms.h"

#include <cstddef>

namespace tomiro::record {

namespace {
constexpr const char* kFullStop = "．";  // U+FF0E
}

std::string weightText(int tenths) {
  // Zero needs its own case: "0" has no digit before the last one, which would give "．0".
  if (tenths == 0) return std::string("0") + kFullStop + "0";
  std::string digits = std::to_string(tenths);
  // The stop goes before the last digit; no leading zero is added (5 → "．5").
  return digits.substr(0, digits.size() - 1) + kFullStop + digits.substr(digits.size() - 1);
}

std::string castLabel(int cast) {
  // Padded with two underscores and cut to the last two characters: 7 gives "__7" and then "_7",
  // while 12 gives "12".
  std::string s = "__" + std::to_string(cast);
  return s.substr(s.size() - 2) + kFullStop + " ";
}

std::string signedForm(int value) {
  // A value that is not negative gets a leading space where a minus sign would stand.
  std::string s = value < 0 ? std::string() : std::string(1, ' ');
  s += std::to_string(value);
  return s;
}

std::string castResultText(int code) {
  switch (code) {
    case 0: return "- - -";
    case 1: return "バラシ";
    case 2: return "アタリ";
    case 4: return "キャスト失敗(押早）";
    case 5: return "キャスト失敗(離早）";
    case 6: return "ルアー損失！";
    case 7: return "バラシ＆";
    case 8: return "キャスト失敗(押遅）";
    default: return "";
  }
}

std::string castLine(int cast, int code) {
  return castLabel(cast) + castResultText(code) + "\r\n";
}

// Cast 12 and 43 cm give "12． GET !   43 Cm" and CR LF.
std::string catchLine(int cast, int size) {
  return castLabel(cast) + "GET !  " + signedForm(size) + " Cm\r\n";
}

std::string largestBassTip(int size) { return "最大サイズ： " + signedForm(size) + " ㎝！"; }

std::string summaryLine(int totalTenths, int bassCount) {
  // A total of zero or below reads "0．0".
  const std::string s = totalTenths <= 0 ? weightText(0) : weightText(totalTenths);
  return "　計　" + s + "　Kg（ " + std::to_string(bassCount) + " 匹 ）";
}

std::string searchCaption(int count) { return "バス探査  " + std::to_string(count); }

std::string rankWeightText(int tenths) { return weightText(tenths) + " Kg   "; }

std::string filterName(const std::string& utf8, int& caret) {
  std::string kept;
  int keptBeforeCaret = 0;
  int index = 0;  // characters seen so far
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Step over one whole UTF-8 sequence; a stray byte counts as one character.
    std::size_t len = 1;
    // Lead bytes F0 to F7 start four-byte sequences, E0 to EF three-byte ones and C0 to DF
    // two-byte ones. F8 to FF and the continuation bytes 80 to BF count as one character each.
    if (lead >= 0xF0 && lead < 0xF8) len = 4;
    else if (lead >= 0xE0) len = lead < 0xF0 ? 3 : 1;
    else if (lead >= 0xC0) len = 2;
    // A sequence cut off at the end of the text is shortened to the bytes that remain.
    if (i + len > utf8.size()) len = utf8.size() - i;
    char c = utf8[i];
    if (len == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool letter = len == 1 && c >= 'A' && c <= 'Z';
    // A letter past the fifth is dropped but still counted in index, like any other character.
    if (letter && static_cast<int>(kept.size()) < kNameLength) {
      kept.push_back(c);
      // The caret keeps its place among the kept letters: "ab1c" with the caret at 3 gives "ABC"
      // and a caret of 2.
      if (index < caret) ++keptBeforeCaret;
    }
    ++index;
    i += len;
  }
  caret = keptBeforeCaret;
  return kept;
}

}  // namespace tomiro::record
