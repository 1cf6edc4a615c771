// Leaves in a folder the ranking file the game writes after a registration:
// the game itself, on the simulation, ends a game with the given total and
// registers the name, so the end-to-end tests can hand the real program a
// ranking that holds a name.
//   tomiro_ranking_maker <folder> <total in tenths of a kg> <name>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "flow/turn_cycle.h"
#include "support/harness.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tomiro_ranking_maker <folder> <total> <name>\n");
    return 2;
  }
  tomiro::sim::SimPlatform::Options options;
  options.folder = argv[1];
  tomiro::testing::GameHarness h(options);
  h.newGame();
  h.st().CAST_NUM = tomiro::kCastsPerGame;
  h.st().TOTAL_KG = static_cast<std::int16_t>(std::atoi(argv[2]));
  const std::int64_t t0 = h.now();
  h.sim.at(t0, [&h] { tomiro::flow::runGameOver(h.game); });
  h.sim.type(t0 + 100, argv[3]);
  h.sim.key(t0 + 200, tomiro::platform::kKeyEnter);
  h.sim.click(t0 + 2000, "Form4.cmdCLOSE");
  h.run(2100);
  for (const auto& m : h.sim.messages())
    if (m.text != "ERR_LOAD_WAVE") {
      std::fprintf(stderr, "tomiro_ranking_maker: the game said %s\n", m.text.c_str());
      return 1;
    }
  if (h.st().RANK_POS < 1) {
    std::fprintf(stderr, "tomiro_ranking_maker: the total did not enter the ranking\n");
    return 1;
  }
  std::printf("%s\n", h.st().RANK_NAME[h.st().RANK_POS].c_str());
  return 0;
}
