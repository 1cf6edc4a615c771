// The ranking file "tomiro.dat" beside the program (or, where the player
// cannot write there, in the player's data folder): six CR LF lines, five
// places and a time stamp, read-only after every write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace tomiro {
class Game;
struct GameState;
}

namespace tomiro::record {

inline constexpr const char* kRankingFileName = "tomiro.dat";
// The ranking file's temporary name while the platform saves it: a whole
// file left there by a save cut off before its rename is adopted at the next
// start.
inline constexpr const char* kRankingNewFileName = "tomiro.dat.new";
// A genuine file is about 150 bytes; anything beyond this is not ours.
inline constexpr std::size_t kRankingFileLimit = 4096;
// Read up to this, so that a file too large to be ours is told by its
// content (a reset) and not taken for a failing disk.
inline constexpr std::size_t kRankingReadLimit = 1u << 20;
// The one copy of the game that plays against a ranking holds this lock
// file beside it.
inline constexpr const char* kRankingLockFileName = "tomiro.lock";
// A file the tamper check rejected stays beside the new one as
// "tomiro.dat.rejected-YYYYMMDD-hhmmss" (universal time), "-2", "-3" …
// after it when a reset of the same second came first.
inline constexpr const char* kRejectedInfix = ".rejected-";

inline constexpr const char* kWarningTitle = "警告！";
inline constexpr const char* kMsgFileInvalid = "釣果保存ファイル不正！　　　　";
inline constexpr const char* kMsgFileReadError = "ファイル読み込みエラー！　初期化します　　　　";
inline constexpr const char* kMsgInitErrorPrefix = "エラー！＝";
// A ranking file gone since the start, in the system's own words.
inline constexpr const char* kMsgFileGone = "No such file or directory";
// The name of a place never taken, and of a registered empty name.
inline constexpr const char* kNameFree = "- - -";
inline constexpr const char* kNameEmpty = "* * *";

struct Ranking {
  std::array<std::int16_t, 6> kg{};     // 1..5
  std::array<std::string, 6> name{};    // 1..5, UTF-8
};

// Names travel in code page 932 inside the file.
using NameEncoder = std::function<platform::Bytes(const std::string& utf8)>;
using NameDecoder = std::function<std::string(const platform::Bytes& bytes)>;

// Five places of weight 0 and name "- - -".
Ranking freshRanking();
// The five rows in the file's format (without the stamp line).
platform::Bytes formatRows(const Ranking& ranking, const NameEncoder& encode);
// The sixth line: the stamp in double quotes, CR LF.
platform::Bytes formatStampLine(const std::string& stamp);
// Parses a whole file; nullopt unless it is exactly the format: six CR LF
// lines, 16-bit weights without blanks or leading zeros and in non-increasing
// order, names of at most five characters that survive the round trip through
// code page 932, a quoted stamp, nothing else and no more than
// kRankingFileLimit bytes.
std::optional<Ranking> parseFile(const platform::Bytes& data, const NameDecoder& decode,
                                 const NameEncoder& encode, std::string& stamp);

// The folder for the ranking: the program's own where the player may write
// there (a copied or unpacked game), else the player's data folder (an
// installed game, whose folder belongs to the system).
std::string rankingFolder(Game& g);
std::string rankingPath(const Game& g);
std::string rankingNewPath(const Game& g);
std::string rankingLockPath(const Game& g);
// "YYYY/MM/DD hh:mm:ss" (FileSystem::formatTime) as "YYYYMMDD-hhmmss".
std::string compactTime(const std::string& formatted);
// `disk` with a total placed as CHECK_SCR places it (below equal weights);
// `pos` gets its place, 0 when it takes none.
Ranking withEntry(Ranking disk, std::int16_t kg, const std::string& name, int& pos);

// Start-up, before the single-instance check: APP_PATH and DATA_PATH, and
// the player's data folder made where the ranking goes there, so that the
// lock can lie beside the ranking from the first start on.
void settleRankingFolder(Game& g);

// RANK_KG and RANK_NAME as one value, and back.
Ranking rankingOf(const GameState& st);
void holdRanking(GameState& st, const Ranking& ranking);

// Start-up: settles DATA_PATH (unless done), adopts a whole new file a save
// left before its rename, then fills RANK_KG and RANK_NAME from the file, or
// from a fresh file after the proper warning (the rejected file kept aside).
// A file that cannot be read is reported and left alone for the run. Every
// outcome leaves a valid ranking in memory.
void LOAD_SCORE(Game& g);
// After a registration: writes RANK_KG and RANK_NAME, or, where another run
// wrote the file meanwhile, the new place inserted into that file's ranking
// (memory follows).
void SAVE_SCORE(Game& g);
// A fresh ranking in memory and on disk.
void INIT_SCORE(Game& g);

}  // namespace tomiro::record
