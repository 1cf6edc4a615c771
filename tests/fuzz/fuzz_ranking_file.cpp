// libFuzzer target: any bytes as the ranking file. The reader must take
// exactly the format (what it takes it writes back byte for byte), and a
// start (LOAD_SCORE) on that file must end with the right word and a valid
// ranking in memory, and leave a file that the next start loads silently.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bare_platform.h"
#include "platform/raster/shared.h"
#include "record/ranking_file.h"
#include "core/game.h"

namespace {

using tomiro::Game;
using tomiro::platform::Bytes;
using tomiro::reliability::BarePlatform;
using tomiro::reliability::MemoryFileSystem;
namespace record = tomiro::record;

const std::string kFolder = "/game/";
const std::string kPath = kFolder + record::kRankingFileName;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "ranking file fuzz: %s\n", what);
  std::abort();
}

std::string decode(const Bytes& b) { return tomiro::raster::fromCp932(b); }
Bytes encode(const std::string& s) { return tomiro::raster::toCp932(s); }

int codePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Sorted places, names the file can hold.
void checkRanking(const Game& g) {
  for (int i = 1; i <= 5; ++i) {
    const std::string& n = g.st.RANK_NAME[i];
    if (codePoints(n) > 5 || n.find_first_of("\"\r\n") != std::string::npos)
      fail("a name the file cannot hold");
    if (i > 1 && g.st.RANK_KG[i] > g.st.RANK_KG[i - 1]) fail("places out of order");
  }
}

bool isFresh(const Game& g) {
  for (int i = 1; i <= 5; ++i)
    if (g.st.RANK_KG[i] != 0 || g.st.RANK_NAME[i] != record::kNameFree) return false;
  return true;
}

// One start on the files as they are, with the warning it gave, if any.
struct Started {
  std::unique_ptr<BarePlatform> platform;
  std::unique_ptr<Game> game;
  std::string said;
};

Started start(MemoryFileSystem& files) {
  Started s;
  s.platform = std::make_unique<BarePlatform>(files, kFolder);
  s.game = std::make_unique<Game>(*s.platform);
  s.game->st.APP_PATH = kFolder;
  record::LOAD_SCORE(*s.game);
  if (s.platform->messages.size() > 1) fail("more than one message at a start");
  if (!s.platform->messages.empty()) s.said = s.platform->messages[0].text;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes bytes(data, data + size);

  // The reader alone.
  std::string stamp;
  const auto parsed = record::parseFile(bytes, decode, encode, stamp);
  if (parsed) {
    Bytes again = record::formatRows(*parsed, encode);
    const Bytes line = record::formatStampLine(stamp);
    again.insert(again.end(), line.begin(), line.end());
    if (again != bytes) fail("a file taken that is not written back byte for byte");
  }

  // A start on this file, read-only and stamped with the file system's clock.
  MemoryFileSystem files;
  files.files[kPath] = {bytes, {true, false}, files.clock};
  const Started first = start(files);
  const std::string& said = first.said;
  const Game* g = first.game.get();
  checkRanking(*g);
  const bool genuine = parsed && stamp == files.formatTime(files.clock);
  if (genuine) {
    if (!said.empty()) fail("a genuine file gave a message");
    for (int i = 1; i <= 5; ++i)
      if (g->st.RANK_KG[i] != parsed->kg[i] || g->st.RANK_NAME[i] != parsed->name[i])
        fail("a genuine file loaded as another ranking");
    if (files.files[kPath].data != bytes) fail("a start changed a genuine file");
  } else {
    const std::string expected = parsed ? record::kMsgFileInvalid : record::kMsgFileReadError;
    if (said != expected) fail("a damaged file without its message");
    if (!isFresh(*g)) fail("a damaged file did not give a fresh ranking");
  }
  if (files.files.count(kFolder + record::kRankingNewFileName)) fail("a new file left behind");

  // The next start finds the same ranking without a word.
  const Started next = start(files);
  if (!next.said.empty()) fail("the next start gave a message");
  for (int i = 1; i <= 5; ++i)
    if (next.game->st.RANK_KG[i] != g->st.RANK_KG[i] ||
        next.game->st.RANK_NAME[i] != g->st.RANK_NAME[i])
      fail("the next start found another ranking");
  return 0;
}
