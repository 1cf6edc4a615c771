// A whole game booted on the simulation, for tests that script a player.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sim/sim_platform.h"
#include "core/game.h"

namespace tomiro::testing {

// A private folder that disappears with the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Options for one of the many games a test process boots, sharing what only
// makes them faster: one cache of decoded pictures for the whole process,
// and big image blocks kept in the heap (set once, on first use).
sim::SimPlatform::Options suiteOptions(sim::SimPlatform::Options options = {});

struct GameHarness {
  // A platform the game sees instead of the simulation itself (a journal's
  // recorder around it), and what to do with the program's exit status when
  // the harness ends (−1 while the program still runs).
  struct Wrapped {
    std::unique_ptr<platform::Platform> platform;
    std::function<void(int status)> atEnd;
  };
  using Wrap = std::function<Wrapped(sim::SimPlatform&)>;

  // The program folder is a fresh temporary folder unless options.folder is
  // set; the options go through suiteOptions().
  explicit GameHarness(sim::SimPlatform::Options options = {}, const Wrap& wrap = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  TempDir dir;
  sim::SimPlatform sim;
  Wrapped outer;
  Game game;

  // Runs the start-up sequence; afterwards the prompt reads "新規ゲーム？".
  void boot();
  // Clicks the prompt button now and serves what follows.
  void clickPrompt(platform::MouseButton button = platform::MouseButton::Left);
  // Clicks a control ("cmdPLACE" or "Form4.cmdCLOSE") now and serves what follows.
  void click(const std::string& control);
  // boot() if needed, then "新規ゲーム？" → ready ("キャスティング").
  void newGame();
  // "キャスティング" → casting: the playfield takes the mouse.
  void startCasting();
  // Serves everything for ms virtual milliseconds.
  void run(int ms);
  std::int64_t now() const { return sim.now(); }
  GameState& st() { return game.st; }
  std::string prompt() const { return game.prompt(); }
  bool booted = false;

 private:
  static sim::SimPlatform::Options withFolder(sim::SimPlatform::Options options,
                                              const std::string& folder);
};

}  // namespace tomiro::testing
