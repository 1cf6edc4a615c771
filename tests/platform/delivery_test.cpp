// The one delivery path: each kind of event reaches its own handler of its
// object, with its key or button, and nothing else.
#include "platform/delivery.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace tomiro::platform {
namespace {

using K = Event::Kind;

// Each handler of the window, the button and the timer pushes its own string onto heard, so a test
// reads from heard exactly which handlers ran, in what order, and with which key or button number.
class DeliveryTest : public ::testing::Test {
 protected:
  DeliveryTest() {
    WindowDesign d;
    d.name = "Form2";
    window = sim.createWindow(d, nullptr);
    button = &window->add(ControlKind::Button, "cmdOK", {0, 0, 80, 25});
    timer = sim.createTimer("tmrGET", 100);
    window->onKeyDown = [this](int k) { heard.push_back("window down " + std::to_string(k)); };
    window->onKeyRepeat = [this](int k) { heard.push_back("window repeat " + std::to_string(k)); };
    window->onKeyUp = [this](int k) { heard.push_back("window up " + std::to_string(k)); };
    window->onCloseRequest = [this] { heard.push_back("window close"); };
    window->onActivate = [this] { heard.push_back("window activate"); };
    window->onDeactivate = [this] { heard.push_back("window deactivate"); };
    // The button's mouse strings carry the MouseButton as its integer value: the cases below
    // expect Right as 1 and Middle as 2, which keeps a mouse-down apart from a key-down on the
    // same button.
    button->onMouseDown = [this](MouseButton b) { heard.push_back("button down " + std::to_string(static_cast<int>(b))); };
    button->onMouseUp = [this](MouseButton b) { heard.push_back("button up " + std::to_string(static_cast<int>(b))); };
    button->onClick = [this] { heard.push_back("button click"); };
    button->onKeyDown = [this](int k) { heard.push_back("button down " + std::to_string(k)); };
    button->onTextChanged = [this] { heard.push_back("button text"); };
    timer->onTick = [this] { heard.push_back("timer tick"); };
  }
  // Delivers straight, as a platform's guard that lets every handler run.
  template <typename T>
  bool send(T& target, const Event& e) {
    // The guard only calls the handler it is given. The bool from deliver is what the tests read
    // as "a handler of this object took the event".
    return deliver(target, e, [](const std::function<void()>& fn) { fn(); });
  }

  sim::SimPlatform sim{sim::SimPlatform::Options{}};
  std::unique_ptr<Window> window;
  Control* button = nullptr;
  std::unique_ptr<Timer> timer;
  std::vector<std::string> heard;
};

TEST_F(DeliveryTest, EachEventReachesItsOwnHandlerAndNoOther) {
  // Each case names the string the window, the button and the timer should each record, with
  // nullptr where that object must take no part.
  const struct {
    Event event;
    const char* window;
    const char* control;
    const char* timer;
  } cases[] = {
      {{.kind = K::MouseDown, .button = MouseButton::Right}, nullptr, "button down 1", nullptr},
      {{.kind = K::MouseUp, .button = MouseButton::Middle}, nullptr, "button up 2", nullptr},
      {{.kind = K::Click}, nullptr, "button click", nullptr},
      {{.kind = K::KeyDown, .key = 90}, "window down 90", "button down 90", nullptr},
      {{.kind = K::KeyRepeat, .key = 88}, "window repeat 88", nullptr, nullptr},
      {{.kind = K::KeyUp, .key = 13}, "window up 13", nullptr, nullptr},
      {{.kind = K::TextChanged}, nullptr, "button text", nullptr},
      {{.kind = K::CloseRequest}, "window close", nullptr, nullptr},
      {{.kind = K::Activate}, "window activate", nullptr, nullptr},
      {{.kind = K::Deactivate}, "window deactivate", nullptr, nullptr},
      {{.kind = K::Tick}, nullptr, nullptr, "timer tick"},
  };
  // Every event is sent to all three objects. deliver must answer true exactly where a string is
  // expected, and heard must list those strings in window, button, timer order. For example,
  // KeyDown 90 reaches the window and the button but not the timer, while KeyRepeat 88 reaches
  // only the window.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event.kind));
    std::vector<std::string> expected;
    for (const char* h : {c.window, c.control, c.timer})
      if (h) expected.push_back(h);
    heard.clear();
    EXPECT_EQ(send(*window, c.event), c.window != nullptr);
    EXPECT_EQ(send(*button, c.event), c.control != nullptr);
    EXPECT_EQ(send(*timer, c.event), c.timer != nullptr);
    EXPECT_EQ(heard, expected);
  }
}

TEST_F(DeliveryTest, AHandlerMayDestroyItsOwnObject) {
  // The handler resets the unique_ptr that owns the window while deliver is still running on it.
  // The test expects deliver to return true, the pointer to be null and the handler to have run
  // exactly once.
  window->onCloseRequest = [this] {
    window.reset();
    heard.push_back("gone");
  };
  EXPECT_TRUE(send(*window, {.kind = K::CloseRequest}));
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(heard, std::vector<std::string>{"gone"});
}

TEST_F(DeliveryTest, NoHandlerIsNoDelivery) {
  window->onCloseRequest = nullptr;
  button->onClick = nullptr;
  bool guarded = false;
  // With the handler cleared, deliver answers false and never calls the guard passed in, so a
  // platform's wrapping work runs only when there is a handler to run.
  EXPECT_FALSE(deliver(*window, {.kind = K::CloseRequest}, [&](const auto&) { guarded = true; }));
  EXPECT_FALSE(deliver(*button, {.kind = K::Click}, [&](const auto&) { guarded = true; }));
  EXPECT_FALSE(guarded) << "the platform's guard runs only for a handler";
}

}  // namespace
}  // namespace tomiro::platform
