// The simulation's event loops on the virtual clock: serving what is due,
// timer ticks, modal windows and message boxes, and presenting drawings.
#include <algorithm>
#include <stdexcept>

#include "platform/raster/shared.h"
#include "platform/sim/sim_windows.h"

namespace tomiro::sim {

void SimPlatform::Impl::present() {
  for (std::uint64_t id : dirtyViews)
    if (ControlImpl* c = control(id)) c->present(now);
  dirtyViews.clear();
}

void SimPlatform::Impl::serveDue() {
  // Entries scheduled during this pass (a timer's next tick, a posted
  // activation) wait for the next pump, as in one pass of an event loop.
  const std::uint64_t passStart = seq;
  std::vector<Entry> deferred;
  while (!closing && !queue.empty() && queue.top().time <= now) {
    Entry e = queue.top();
    queue.pop();
    if (stale(e)) continue;
    if (e.seq >= passStart) {
      deferred.push_back(std::move(e));
      continue;
    }
    // Nested pumps inside the handler must see the deferred entries.
    for (auto& d : deferred) queue.push(std::move(d));
    deferred.clear();
    dispatch(e);
  }
  for (auto& d : deferred) queue.push(std::move(d));
}

void SimPlatform::Impl::dispatch(const Entry& e) {
  switch (e.kind) {
    case Entry::Script:
      serveScript(e.ref);
      break;
    case Entry::Tick:
      tick(e.timer);
      break;
    case Entry::Activate:
      activated(e.ref);
      break;
    case Entry::Terminate:
      terminate(static_cast<int>(e.ref));
      break;
    case Entry::Close:
      closedByProgram(e.ref);
      break;
    case Entry::Changed:
      if (ControlImpl* c = control(e.ref)) deliver(*c, {.kind = platform::Event::Kind::TextChanged});
      break;
  }
}

void SimPlatform::Impl::tick(const std::shared_ptr<TimerCore>& core) {
  // As Qt's precise timers: the next tick is set before the handler runs.
  const int p = core->interval;
  if (p <= 0) return;
  std::int64_t next = core->due + p;
  if (next <= now) next = now + p;
  schedule(*core, core, next);
  if (core->inHandler) return;  // never inside its own handler
  core->inHandler = true;
  deliver(*core->owner, {.kind = platform::Event::Kind::Tick});
  core->inHandler = false;
}

void SimPlatform::Impl::holdTimers(bool held) {
  if (held == timersHeld) return;
  timersHeld = held;
  std::vector<std::shared_ptr<TimerCore>> cores;
  for (TimerImpl* t : timers)
    if (t->core()->running && t->core()->interval > 0) cores.push_back(t->core());
  if (held) {
    for (const auto& c : cores) {
      c->left = std::max<std::int64_t>(0, c->due - now);
      ++c->gen;  // its queued tick is void
    }
    return;
  }
  // Due in the order they were: the same ticks in the same order as without the hold.
  std::sort(cores.begin(), cores.end(), [](const auto& a, const auto& b) {
    return a->due != b->due ? a->due < b->due : a->dueSeq < b->dueSeq;
  });
  for (const auto& c : cores) {
    const std::int64_t left = c->left < 0 ? c->interval : c->left;
    c->left = -1;
    schedule(*c, c, now + left);
  }
}

std::string SimPlatform::Impl::describeWait(const Layer& layer) const {
  std::string what = layer.window ? layer.window->name() + " is shown modally" : "a message box";
  what += " at t=" + std::to_string(now);
  if (pendingScript > 0) return what;
  if (runningTimers == 0) return what + " with nothing scripted and no timer running";
  std::string names;
  for (const auto& [name, core] : timersByName)
    if (core->running) names += (names.empty() ? "" : ", ") + name;
  return what + " with nothing scripted; only timers (" + names + ") ran for " +
         std::to_string(opts.modalIdleLimit) + " ms";
}

void SimPlatform::Impl::runModal(WindowImpl* w) {
  if (closing) throw Closing{};
  if (w->layer) return;  // already in its loop
  Layer layer{w, false, now};
  w->layer = &layer;
  layers.push_back(&layer);
  ++modalCounts[w->name()];
  struct Pop {
    Impl& impl;
    Layer& layer;
    ~Pop() {
      std::erase(impl.layers, &layer);
      if (layer.window) layer.window->layer = nullptr;
      impl.activateNext();
    }
  } pop{*this, layer};
  w->markVisible();
  activate(w);
  while (true) {
    if (closing) throw Closing{};
    if (layer.ended) return;
    serveDue();
    if (closing) throw Closing{};
    present();
    if (layer.ended) return;
    dropStaleTop();
    if (queue.empty()) throw Stalled{describeWait(layer)};
    const std::int64_t next = queue.top().time;
    if (next <= now) continue;
    const std::int64_t idleSince = std::max(layer.since, lastScriptServed);
    if (pendingScript == 0 && next - idleSince > opts.modalIdleLimit)
      throw Stalled{describeWait(layer)};
    now = next;
  }
}

void SimPlatform::Impl::runMessageBox(const std::string& text, const std::string& title,
                                      Icon icon) {
  if (closing) throw Closing{};
  messages.push_back({text, title.empty() ? platform::kProgramTitle : title, icon, now});
  Layer layer{nullptr, false, now};
  layers.push_back(&layer);
  struct Pop {
    Impl& impl;
    Layer& layer;
    ~Pop() {
      std::erase(impl.layers, &layer);
      impl.activateNext();
    }
  } pop{*this, layer};
  activate(nullptr);
  const std::int64_t end = now + std::max(0, opts.messageBoxDelay);
  while (true) {
    if (closing) throw Closing{};
    serveDue();
    if (closing) throw Closing{};
    present();
    dropStaleTop();
    if (!queue.empty() && queue.top().time <= now) continue;
    // Input scripted for the moment OK is pressed goes to the program.
    if (!queue.empty() && queue.top().time < end) {
      now = queue.top().time;
      continue;
    }
    now = std::max(now, end);
    return;
  }
}

namespace {
// The run loops are the outermost event loop: they cannot nest.
struct RunGuard {
  explicit RunGuard(bool& flag) : flag_(flag) {
    if (flag_) throw std::logic_error("the simulation's run loop was entered from a handler");
    flag_ = true;
  }
  ~RunGuard() { flag_ = false; }
  bool& flag_;
};
}  // namespace

void SimPlatform::start(const std::function<void()>& entry) {
  RunGuard guard(impl_->inRun);
  if (entry && !impl_->closing) guarded(entry);
  if (!impl_->closing) impl_->present();
}

void SimPlatform::runUntil(std::int64_t t) {
  RunGuard guard(impl_->inRun);
  Impl& m = *impl_;
  while (!m.closing) {
    m.serveDue();
    if (m.closing) break;
    m.present();
    m.dropStaleTop();
    if (m.queue.empty()) break;
    const std::int64_t next = m.queue.top().time;
    if (next > t) break;
    m.now = std::max(m.now, next);
  }
  m.now = std::max(m.now, t);
}

bool SimPlatform::runScript(std::int64_t limit) {
  RunGuard guard(impl_->inRun);
  Impl& m = *impl_;
  while (!m.closing && m.pendingScript > 0) {
    m.serveDue();
    if (!m.closing) m.present();
    if (m.closing || m.pendingScript == 0) break;
    m.dropStaleTop();
    if (m.queue.empty()) break;
    const std::int64_t next = m.queue.top().time;
    if (next > limit) {
      m.now = std::max(m.now, limit);
      return false;
    }
    m.now = std::max(m.now, next);
  }
  return true;
}

std::size_t SimPlatform::pendingScript() const { return impl_->pendingScript; }

void SimPlatform::pumpEvents() {
  if (impl_->closing) throw Closing{};
  impl_->serveDue();
  if (impl_->closing) throw Closing{};
  impl_->present();
}

void SimPlatform::holdTimers(bool held) { impl_->holdTimers(held); }

void SimPlatform::sleep(int ms) {
  if (ms <= 0) return;
  Impl& m = *impl_;
  // A game that waits out a pause in steps, with every timer held and
  // nothing scripted to end it, would wait for ever.
  if (m.timersHeld && m.pendingScript == 0 && m.now - m.lastScriptServed > m.opts.modalIdleLimit)
    throw Stalled{"the timers are held at t=" + std::to_string(m.now) +
                  " with nothing scripted to let them go"};
  m.present();
  m.now += ms;
}

}  // namespace tomiro::sim
