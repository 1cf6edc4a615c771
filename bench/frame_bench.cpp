// Frame cost: composing and presenting a fight frame against a bare memcpy of
// one 800×600 32-bit frame, reported side by side with their ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "bass/fight.h"
#include "platform/sim/sim_platform.h"
#include "core/frame.h"
#include "core/game.h"
#include "shell/startup.h"

namespace {

using tomiro::Game;

struct BootedGame {
  BootedGame() : sim(options()), game(sim) {
    sim.start([this] { tomiro::shell::Main(game); });
  }
  static tomiro::sim::SimPlatform::Options options() {
    tomiro::sim::SimPlatform::Options o;
    o.folder = (std::filesystem::temp_directory_path() / "tomiro-bench").string();
    std::filesystem::create_directories(o.folder);
    return o;
  }
  tomiro::sim::SimPlatform sim;
  Game game;
};

BootedGame& booted() {
  static BootedGame instance;
  return instance;
}

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<std::uint32_t> from(800 * 600, 0x123456), to(800 * 600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame);

// The frame a fight tick builds: stage cleared to the background, pose 18 with
// the braced feet, the bass scaled and masked, the line, the copy to the playfield.
void BM_FightFrame(benchmark::State& state) {
  Game& g = booted().game;
  float x = 400.0f;
  for (auto _ : state) {
    tomiro::core::composeFrame(g, 18);
    g.f1.back.drawSpriteScaled(*g.pics.imgM_BASS[1], *g.pics.imgL_BASS[1], x, -120, 60, 25);
    g.f1.back.drawLine(60, 125, x, -120, tomiro::platform::rgb(255, 0, 0));
    tomiro::core::present(g);
    x = x > 700 ? 400.0f : x + 1.0f;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FightFrame);

// The same frame through the game's own fight tick: a hooked 50 cm bass and a
// yellow line each time, so that it neither runs nor surfaces; the tick also
// pumps events once.
void BM_FightTick(benchmark::State& state) {
  BootedGame& b = booted();
  Game& g = b.game;
  g.st.BASS_HOOKED = true;
  g.st.BASS_CM = 50;
  g.st.BASS_W = 60;
  g.st.BASS_H = 25;
  g.st.LURE_X = 400.0f;
  g.st.LURE_Y = -120.0f;
  g.f1.tmrBASS->setInterval(tomiro::bass::fightInterval(50));
  for (auto _ : state) {
    b.sim.queueRandom({0.3});  // k = 2: a yellow line
    tomiro::bass::onFightTick(g);
    benchmark::ClobberMemory();
  }
  g.st.BASS_HOOKED = false;
}
BENCHMARK(BM_FightTick);

// Collects the mean time of each benchmark so that the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.iterations > 0) seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (seconds_.count("BM_MemcpyFrame") && seconds_.count("BM_FightFrame"))
      std::cout << "fight frame / memcpy frame = "
                << seconds_["BM_FightFrame"] / seconds_["BM_MemcpyFrame"] << " (goal <= 2.3)\n";
    if (seconds_.count("BM_MemcpyFrame") && seconds_.count("BM_FightTick"))
      std::cout << "fight tick / memcpy frame = "
                << seconds_["BM_FightTick"] / seconds_["BM_MemcpyFrame"] << " (goal <= 2.3)\n";
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
