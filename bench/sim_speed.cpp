// Simulation speed: the scripted whole game of the golden scenario played
// again and again; prints the virtual time over the real time it took.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/harness.h"
#include "whole_game.h"

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::int64_t virtualMs = 0;
  double realMs = 0;
  for (int i = 0; i < games; ++i) {
    tomiro::testing::TempDir dir;
    const auto t0 = std::chrono::steady_clock::now();
    // Each game with its own seed, so that the games differ.
    const auto result = tomiro::scenario::playWholeGame(dir.path(), 1000 + static_cast<unsigned>(i));
    realMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    virtualMs += result.virtualMs;
  }
  std::printf("games=%d virtual_s=%.1f real_s=%.3f speed=%.0f\n", games, virtualMs / 1000.0,
              realMs / 1000.0, static_cast<double>(virtualMs) / realMs);
  return 0;
}
