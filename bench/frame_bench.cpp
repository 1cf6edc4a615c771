// Frame cost: composing and presenting a fight frame against a bare memcpy of
// one 800×600 32-bit frame, reported side by side with their ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "bass/fight.h"
#include "platform/journal/recorder.h"
#include "platform/sim/sim_platform.h"
#include "core/frame.h"
#include "core/game.h"
#include "shell/startup.h"

namespace {

using tomiro::Game;

// A game booted on the simulation; journaled, with the journal's recorder
// between them writing its file beside the ranking file, as the program does
// (the simulation's own random numbers passed through, so that a test can
// queue them: a little more to write than the program's own seeds).
struct BootedGame {
  explicit BootedGame(bool journaled)
      : sim(options()),
        recorder(journaled ? std::make_unique<tomiro::journal::Recorder>(sim, journal()) : nullptr),
        game(recorder ? static_cast<tomiro::platform::Platform&>(*recorder) : sim) {
    sim.start([this] { tomiro::shell::Main(game); });
  }
  static tomiro::sim::SimPlatform::Options options() {
    tomiro::sim::SimPlatform::Options o;
    o.folder = (std::filesystem::temp_directory_path() / "tomiro-bench").string();
    std::filesystem::create_directories(o.folder);
    return o;
  }
  tomiro::journal::Recorder::Options journal() {
    tomiro::journal::Recorder::Options o;
    o.clock = [this] { return sim.now(); };
    o.ownRandom = false;
    o.anchorName = "tomiro.dat";
    return o;
  }
  tomiro::sim::SimPlatform sim;
  std::unique_ptr<tomiro::journal::Recorder> recorder;
  Game game;
};

BootedGame& booted(bool journaled = false) {
  static BootedGame plain(false);
  if (!journaled) return plain;
  static BootedGame withJournal(true);
  return withJournal;
}

// A hooked 50 cm bass on a yellow line: it neither runs nor surfaces.
void hook(Game& g) {
  g.st.BASS_HOOKED = true;
  g.st.BASS_CM = 50;
  g.st.BASS_W = 60;
  g.st.BASS_H = 25;
  g.st.LURE_X = 400.0f;
  g.st.LURE_Y = -120.0f;
  g.f1.tmrBASS->setInterval(tomiro::bass::fightInterval(50));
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
  hook(g);
  for (auto _ : state) {
    b.sim.queueRandom({0.3});  // k = 2: a yellow line
    tomiro::bass::onFightTick(g);
    benchmark::ClobberMemory();
  }
  g.st.BASS_HOOKED = false;
}
BENCHMARK(BM_FightTick);

// The fight tick as the running program gets it: the fight timer ticks and
// its handler runs. Journaled, each tick is written down and the file
// written out (a write to the disk each time); the difference of the two is
// the journal's cost per frame.
void fightTicks(benchmark::State& state, bool journaled) {
  BootedGame& b = booted(journaled);
  Game& g = b.game;
  hook(g);
  g.f1.tmrBASS->start();
  const int interval = g.f1.tmrBASS->interval();
  for (auto _ : state) {
    b.sim.queueRandom({0.3});
    b.sim.runUntil(b.sim.now() + interval);
    benchmark::ClobberMemory();
  }
  g.f1.tmrBASS->stop();
  g.st.BASS_HOOKED = false;
}
void BM_FightTickDelivered(benchmark::State& state) { fightTicks(state, false); }
void BM_FightTickJournaled(benchmark::State& state) { fightTicks(state, true); }
BENCHMARK(BM_FightTickDelivered);
BENCHMARK(BM_FightTickJournaled);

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
    if (seconds_.count("BM_FightTickDelivered") && seconds_.count("BM_FightTickJournaled"))
      std::cout << "journal per fight tick = "
                << (seconds_["BM_FightTickJournaled"] - seconds_["BM_FightTickDelivered"])
                << " ns\n";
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
