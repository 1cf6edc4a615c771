// Writes journals a stranger could hand over, for the command-line test:
// well-formed records whose texts try to steer the terminal, or a journal
// of another build. Each departs at once from the real game.
//   tomiro_journal_maker escapes|other-build <file>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/journal/format.h"

namespace {

using tomiro::journal::Kind;
using tomiro::journal::Record;

// A title change, a screen clear, a C1 CSI, a bell and bytes that are no UTF-8.
constexpr std::string_view kHostile = "\x1b]0;owned\x07" "Form1.\x1b[2J\xc2\x9b" "31m\xff\xfe";

tomiro::platform::Bytes journal(const std::string& version, const std::string& name) {
  Record named;
  named.kind = Kind::Name;
  named.object = 1;
  named.text = name;
  // Where the game first asks the machine something: a departure naming it.
  Record click;
  click.kind = Kind::Click;
  click.object = 1;
  return tomiro::journal::encodeJournal(version, {named, click});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[1] : "";
  tomiro::platform::Bytes bytes;
  if (kind == "escapes") bytes = journal("1.0", std::string(kHostile));
  else if (kind == "other-build") bytes = journal("0.0-other\x1b[2J", "Form1.cmdQUIT");
  else {
    std::fprintf(stderr, "usage: tomiro_journal_maker escapes|other-build <file>\n");
    return 2;
  }
  std::ofstream(argv[2], std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return 0;
}
