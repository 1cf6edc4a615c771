// A whole game booted on the simulation.
#include "harness.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "scene/pictures.h"
#include "shell/startup.h"

namespace tomiro::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tomiro-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// A picture the game asks for and the catalogue lacks fails the test (the
// release game would play on with a blank).
void failOnMissingPicture(const std::string& name) {
  if (::testing::UnitTest::GetInstance()->current_test_info()) {
    ADD_FAILURE() << "the picture catalogue lacks " << name;
    return;
  }
  std::fprintf(stderr, "the picture catalogue lacks %s\n", name.c_str());
  std::abort();
}

sim::SimPlatform::Options suiteOptions(sim::SimPlatform::Options options) {
  static const bool tuned = [] {
    // Frames are copied through big short-lived images: keep such blocks in
    // the heap instead of mapping and faulting in fresh pages every time.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    scene::setMissingPictureHandler(failOnMissingPicture);
    return true;
  }();
  (void)tuned;
  static const auto pictures = std::make_shared<sim::PictureCache>();
  if (!options.pictures) options.pictures = pictures;
  return options;
}

sim::SimPlatform::Options GameHarness::withFolder(sim::SimPlatform::Options options,
                                                  const std::string& folder) {
  if (options.folder.empty()) options.folder = folder;
  return suiteOptions(std::move(options));
}

GameHarness::GameHarness(sim::SimPlatform::Options options, const Wrap& wrap)
    : sim(withFolder(std::move(options), dir.path())),
      outer(wrap ? wrap(sim) : Wrapped{}),
      game(outer.platform ? *outer.platform : static_cast<platform::Platform&>(sim)) {}

GameHarness::~GameHarness() {
  if (outer.atEnd) outer.atEnd(sim.exitStatus().value_or(-1));
}

void GameHarness::boot() {
  booted = true;
  sim.start([this] { shell::Main(game); });
}

void GameHarness::clickPrompt(platform::MouseButton button) {
  sim.click(sim.now(), "Form1.chkCOMENT", button);
  sim.runUntil(sim.now());
}

void GameHarness::click(const std::string& control) {
  sim.click(sim.now(), control.find('.') == std::string::npos ? "Form1." + control : control);
  sim.runUntil(sim.now());
}

void GameHarness::newGame() {
  if (!booted) boot();
  clickPrompt();
}

void GameHarness::startCasting() { clickPrompt(); }

void GameHarness::run(int ms) { sim.runUntil(sim.now() + ms); }

}  // namespace tomiro::testing
