// Journal text on the terminal: what could steer it is shown as \xNN, the
// game's own Japanese stays readable.
#include <gtest/gtest.h>

#include <string>

#include "replay/printable.h"

namespace tomiro::replay {
namespace {

TEST(Printable, ShowsWhatCouldSteerATerminalAsItsBytes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"Form4.txtNAME", "Form4.txtNAME"},
      {"1投目 ラバージグ 1.2kg", "1投目 ラバージグ 1.2kg"},  // the record window's own text
      {"\x1b[2J", "\\x1B[2J"},                              // ESC
      {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},           // a title change and BEL
      {std::string("a\0b", 3), "a\\x00b"},
      {"line\nnext\r\t", "line\\x0Anext\\x0D\\x09"},
      {"\x7f", "\\x7F"},                                    // DEL
      {"\xc2\x9b" "31m", "\\xC2\\x9B31m"},                  // C1 CSI, as UTF-8
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\xC2\\x80\\xC2\\x9F\xc2\xa0"},  // C1's ends; NBSP stays
      {"\x9b" "31m", "\\x9B31m"},                           // C1 CSI, a bare byte: no UTF-8
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\xe6\x8a", "\\xE6\\x8A"},                           // a character cut short
      {"\xc0\xaf", "\\xC0\\xAF"},                           // overlong '/'
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                  // a surrogate
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},         // beyond U+10FFFF
      {"\xf0\x9f\x8e\xa3", "\xf0\x9f\x8e\xa3"},             // four bytes, well formed
      {"a\\x1B", "a\\x5Cx1B"},                              // a backslash is escaped too
      {"abc\xe2\x80\xae" "cba", "abc\\xE2\\x80\\xAEcba"},   // a right-to-left override
      {"\xe2\x80\xa8", "\\xE2\\x80\\xA8"},                  // a line separator
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace tomiro::replay
