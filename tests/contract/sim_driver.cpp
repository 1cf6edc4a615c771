// The contract's driver on the simulation: virtual time, scripted input.
#include <gtest/gtest.h>

#include <stdexcept>

#include "contract/driver.h"
#include "platform/sim/sim_platform.h"

namespace tomiro::contract {
namespace {

// Every method reads `sim_`, which only `beginTest` fills, so no call may come before the first
// test begins.
class SimDriver final : public Driver {
 public:
  // A fresh simulation for every test, as a test program gets.
  void beginTest() override { sim_ = std::make_unique<sim::SimPlatform>(sim::SimPlatform::Options{}); }
  platform::Platform& platform() override { return *sim_; }
  const platform::Inspection& inspection() override { return sim_->inspection(); }
  std::int64_t now() override { return sim_->now(); }
  void runFor(int ms) override { sim_->runUntil(sim_->now() + ms); }
  // Schedules `fn` at the current virtual moment, then keeps serving that moment until `fn` has
  // run; if the program ends first, this returns without `fn` having run.
  void handle(const std::function<void()>& fn) override {
    bool done = false;
    sim_->at(sim_->now(), [&] {
      fn();
      done = true;
    });
    while (!done && !sim_->exitStatus()) sim_->runUntil(sim_->now());
  }

  void press(platform::Control& control, platform::MouseButton button) override {
    sim_->mouseDown(sim_->now(), qualified(control), button);
  }
  void release(platform::Control& control, platform::MouseButton button, bool outside) override {
    // A release off every window goes to the "(desktop)" target instead of the control's qualified
    // name.
    sim_->mouseUp(sim_->now(), outside ? std::string("(desktop)") : qualified(control), button);
  }
  void requestClose(platform::Window& window) override {
    sim_->closeWindow(sim_->now(), window.name());
  }
  void terminate(int signal) override { sim_->terminate(sim_->now(), signal); }
  void key(KeyAction action, int key) override {
    switch (action) {
      case KeyAction::Press: sim_->keyDown(sim_->now(), key); break;
      case KeyAction::Repeat: sim_->keyRepeat(sim_->now(), key); break;
      case KeyAction::Release: sim_->keyUp(sim_->now(), key); break;
    }
  }
  // True only while the control holds focus and the simulation shows focus marks at all.
  bool focusMarked(platform::Control& control) override {
    return control.hasFocus() && sim_->focusMarksShown();
  }

  platform::Rgb onScreen(platform::Control& view, int x, int y) override {
    return sim_->shownPicture(qualified(view))->pixel(x, y);
  }

  // Virtual time advances in 1000 ms steps, so at most 600 steps starting from 0; a program still
  // running after 600000 ms makes the test fail by exception.
  int runProgram(const std::function<void()>& entry) override {
    sim_->start(entry);
    for (std::int64_t t = sim_->now(); !sim_->exitStatus() && t < 600000;)
      sim_->runUntil(t += 1000);
    if (!sim_->exitStatus()) throw std::runtime_error("the program did not end");
    return *sim_->exitStatus();
  }


 private:
  // The cast holds only for controls this simulation built.
  static std::string qualified(platform::Control& control) {
    return static_cast<sim::SimControl&>(control).qualifiedName();
  }
  std::unique_ptr<sim::SimPlatform> sim_;
};

SimDriver theDriver;

}  // namespace

Driver& driver() { return theDriver; }

}  // namespace tomiro::contract

// Unlike the Qt driver, nothing is created here: each test's `beginTest` builds its own
// simulation.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
