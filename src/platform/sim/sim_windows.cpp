// Which window has the keyboard and which ones input can reach while
// modal windows and message boxes are open.
#include "platform/sim/sim_windows.h"

#include "platform/sim/sim_internal.h"

namespace tomiro::sim {

const char* SimPlatform::Impl::blockedBy(const WindowImpl* w) const {
  const Layer* top = topLayer();
  if (!top) return nullptr;
  if (!top->window) return "under a message box";
  for (const WindowImpl* o = w; o; o = o->ownerImpl())
    if (o == top->window) return nullptr;
  return "under a modal window";
}

void SimPlatform::Impl::activate(WindowImpl* w) {
  if (w == active) return;
  active = w;
  // Delivered at the next pump, like the window system's activation event.
  if (w) push(now, Entry::Activate, w->id());
}

// The toolkit's rule: a window that becomes active with no control focused
// (once its handler has run) gives the focus to the first control that
// takes it, in the order they were added.
void SimPlatform::Impl::activated(std::uint64_t windowId) {
  WindowImpl* w = window(windowId);
  if (!w || w != active) return;
  deliver(*w, {.kind = platform::Event::Kind::Activate});
  w = window(windowId);  // the handler may have destroyed it
  if (w && w == active) door.focusFirst(*w);
}

// No handler: the window hides, and the main window's close ends the program.
void SimPlatform::Impl::closedByProgram(std::uint64_t windowId) {
  WindowImpl* w = window(windowId);
  if (!w) return;
  if (deliver(*w, {.kind = platform::Event::Kind::CloseRequest})) return;
  w->hide();
  if (w->kind() == WindowKind::Main) endProgram(0);
}

void SimPlatform::Impl::activateNext() {
  if (const Layer* top = topLayer()) return activate(top->window);
  if (mainWindow && mainWindow->visible()) return activate(mainWindow);
  if (active && !active->visible()) activate(nullptr);
}

void SimPlatform::Impl::windowShown(WindowImpl* w) {
  if (!blockedBy(w)) activate(w);
}

void SimPlatform::Impl::windowDestroyed(WindowImpl* w) {
  if (w->layer) {
    w->layer->ended = true;
    w->layer->window = nullptr;
    w->layer = nullptr;
  }
  for (auto& g : grabs) {
    ControlImpl* c = control(g);
    if (c && &c->windowImpl() == w) g = 0;
  }
  windowsById.erase(w->id());
  auto it = windowsByName.find(w->name());
  if (it != windowsByName.end() && it->second == w) windowsByName.erase(it);
  if (active == w) active = nullptr;
  const bool wasMain = mainWindow == w;
  if (wasMain) mainWindow = nullptr;
  activateNext();
  // The main window gone is the program gone.
  if (wasMain) endProgram(0);
}

// ---------------------------------------------------------------- the door

const std::string& SimPlatform::Impl::tapName(const WindowImpl& w) { return w.name(); }
const std::string& SimPlatform::Impl::tapName(const ControlImpl& c) { return c.qualifiedName(); }
const std::string& SimPlatform::Impl::tapName(const TimerImpl& t) { return t.core()->name; }
platform::Control* SimPlatform::Impl::asControl(ControlImpl& c) { return &c; }

platform::Window* SimDoor::window(const std::string& name) {
  auto it = impl_.windowsByName.find(name);
  return it == impl_.windowsByName.end() ? nullptr : it->second;
}

platform::Timer* SimDoor::timer(const std::string& name) {
  auto it = impl_.timersByName.find(name);
  return it == impl_.timersByName.end() ? nullptr : it->second->owner;
}

platform::Control* SimDoor::focused(platform::Window& window) {
  auto* w = dynamic_cast<WindowImpl*>(&window);
  return w ? w->focus : nullptr;
}

void SimDoor::focusFirst(platform::Window& window) {
  auto* w = dynamic_cast<WindowImpl*>(&window);
  if (!w || (w->focus && w->focus->shownAndEnabled())) return;
  w->focus = w->firstFocusable();
}

platform::InputFilter SimDoor::filter(platform::Control& control) {
  auto* c = dynamic_cast<ControlImpl*>(&control);
  return c ? c->inputFilter() : nullptr;
}

}  // namespace tomiro::sim
