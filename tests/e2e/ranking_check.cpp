// Would the next start accept this ranking file? The game's own start-up
// code (LOAD_SCORE) reads a copy of it on the real file operations; any
// warning it would show, or a file it would have to replace, is a failure.
//
//   ranking_check FOLDER      (the folder that holds tomiro.dat)
//
// Prints the five places; exit status 0 when the file loads as it is, 1 when
// it does not, 2 on bad use.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "bare_platform.h"
#include "platform/raster/files.h"
#include "record/ranking_file.h"
#include "core/game.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ranking_check FOLDER\n");
    return 2;
  }
  const fs::path original = fs::path(argv[1]) / tomiro::record::kRankingFileName;
  struct stat st {};
  if (::stat(original.c_str(), &st) != 0) {
    std::printf("no ranking file in %s\n", argv[1]);
    return 1;
  }
  // A copy with the same bytes, marks and time: a file the loader rejects
  // would be replaced, and the game's own file must stay as it is.
  std::error_code ec;
  const fs::path work = fs::temp_directory_path() /
                        ("tomiro-ranking-check." + std::to_string(::getpid()));
  fs::remove_all(work, ec);
  fs::create_directories(work);
  const fs::path copy = work / tomiro::record::kRankingFileName;
  if (!fs::copy_file(original, copy, ec)) {
    std::printf("cannot copy %s: %s\n", original.c_str(), ec.message().c_str());
    fs::remove_all(work, ec);
    return 1;
  }
  ::chmod(copy.c_str(), st.st_mode & 07777);
  fs::last_write_time(copy, fs::last_write_time(original), ec);

  int status = 0;
  {
    tomiro::raster::RealFileSystem files(false);
    tomiro::reliability::BarePlatform bare(files, work.string() + "/");
    tomiro::Game g(bare);
    g.st.APP_PATH = work.string() + "/";
    tomiro::record::LOAD_SCORE(g);
    for (const auto& m : bare.messages) {
      std::printf("the start would say: %s %s\n", m.title.c_str(), m.text.c_str());
      status = 1;
    }
    for (int i = 1; i <= 5; ++i)
      std::printf("%d %d %s\n", i, g.st.RANK_KG[i], g.st.RANK_NAME[i].c_str());
  }
  fs::remove_all(work, ec);
  return status;
}
