// Playing a journal back: deliveries in their frames, answers in order,
// every disagreement a stop with a message.
#include "platform/journal/replayer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <variant>

#include "platform/door.h"
#include "platform/journal/answers.h"

namespace tomiro::journal {

namespace {

// Checked in deliver before any record's a is cast to int; for example 2147483648 fails and is
// reported as damage rather than wrapping.
bool fitsInt(std::int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

}  // namespace

// A frame of the game's that the replay serves; closed on every way out.
class Replayer::Opened {
 public:
  // Each frame gets the next id from counter_, so ids rise by one per wait the game opens. The
  // destructor pops it even when atWait throws Closing, which keeps frames_ matched to the game's
  // nesting of waits.
  Opened(Replayer& r, std::string what) : r_(r) { r_.frames_.push_back({++r_.counter_, std::move(what)}); }
  ~Opened() { r_.frames_.pop_back(); }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

 private:
  Replayer& r_;
};

// Sounds still play where the inner platform has them; whether one could be
// prepared is the journal's answer.
class Replayer::Sound final : public platform::Audio {
 public:
  Sound(Replayer& r, platform::Audio& inner) : r_(r), inner_(inner) {}
  // The inner platform still prepares the sound so it can play, but its result is dropped. The
  // answer is the journal's: true only when the recorded slot is this slot and its b is nonzero. A
  // recorded answer for another slot is a departure.
  bool prepare(int slot, const platform::Bytes& wave) override {
    (void)inner_.prepare(slot, wave);
    const auto a = r_.nextAnswer(Kind::SoundPrepared,
                                 "whether sound " + std::to_string(slot) + " could be prepared");
    if (a && a->a != slot) r_.departure("sound " + std::to_string(slot) + " is prepared");
    return a && a->a == slot && a->b != 0;
  }
  void play(int slot, bool loop) override { inner_.play(slot, loop); }
  void stop() override { inner_.stop(); }
  void release() override { inner_.release(); }
  void setEnabled(bool on) override { inner_.setEnabled(on); }

 private:
  Replayer& r_;
  platform::Audio& inner_;
};

namespace {

// Runs in the constructor's initializer list, so a Replayer cannot be built on a platform whose
// door() is null.
platform::Door& doorOf(platform::Platform& inner) {
  platform::Door* door = inner.door();
  if (!door) throw std::invalid_argument("a replay needs a platform with a door");
  return *door;
}

}  // namespace

// Nothing of the inner platform's own reaches the game: the viewer of a
// replay in the real window may only stop it (Esc, or closing a window).
class Replayer::Tapping final : public platform::Tap {
 public:
  explicit Tapping(Replayer& r) : r_(r) {}

  // Every event gets false here. Only while watching, and only while showInner is pumping the
  // inner platform, do Escape key-downs and close requests set escape_, which pace turns into a
  // stop.
  bool deliver(const std::string& name, const platform::Event& event, platform::Control* control,
               const std::function<void()>& handler) override {
    (void)name;
    (void)control;
    (void)handler;
    using K = platform::Event::Kind;
    if (r_.options_.watch && r_.viewing_ &&
        ((event.kind == K::KeyDown && event.key == platform::kKeyEscape) || event.kind == K::CloseRequest))
      r_.escape_ = true;
    return false;
  }

  // What the game's own calls owe: the recorded run got it at a pump.
  void raised(const std::string& name, const platform::Event& event) override {
    // Counts per name the closes and text changes the game's own calls raise, which deliverTo and
    // unreachable then use up. A text change raised while the replayer itself sets a box's text
    // (settingText_) is not counted.
    if (event.kind == platform::Event::Kind::CloseRequest) ++r_.owedCloses_[name];
    if (event.kind == platform::Event::Kind::TextChanged && !r_.settingText_) ++r_.owedChanges_[name];
  }

  void modal(platform::Window& window, const std::function<void()>& wait) override {
    (void)wait;
    // The inner platform's wait is not run: modal serves the frame from the journal instead.
    r_.modal(window);
  }

 private:
  Replayer& r_;
};

Replayer::Replayer(platform::Platform& inner, std::string_view journal, Options options)
    : inner_(inner),
      door_(doorOf(inner)),
      options_(std::move(options)),
      decoder_(journal),
      files_(keys_, [this](const Record& asked) -> std::optional<Record> {
        // A file call is answered only by the next record and only when sameFileCall matches it;
        // anything else is a departure. After a stop, every file call gets nullopt.
        if (stopped_) return std::nullopt;
        const Record* r = peek();
        if (r && sameFileCall(asked, *r)) return take();
        departure("the game asks for " + describeFileCall(asked));
        return std::nullopt;
      }) {
  tapping_ = std::make_unique<Tapping>(*this);
  door_.setTap(tapping_.get());
  // With input shut, the viewer's own input cannot reach the game; Tapping still sees Escape and
  // closes.
  if (options_.watch) door_.shutInput(true);
  // On NotJournal or OtherVersion the outcome has status 2 and readable_ stays false, so run
  // returns that outcome without starting the game.
  switch (decoder_.readHeader()) {
    case Decoder::Header::Ok:
      readable_ = true;
      break;
    case Decoder::Header::NotJournal:
      outcome_ = {2, "not a journal of this game"};
      return;
    case Decoder::Header::OtherVersion:
      outcome_ = {2, "a journal of format " + std::to_string(decoder_.version()) +
                         "; this program reads format " + std::to_string(kFormatVersion)};
      return;
  }
  // The run's first record: where its random numbers come from.
  if (const Record* r = peek(); r && r->kind == Kind::Seed) {
    const Record seed = take();
    // A nonzero b means the recorded run journaled every random number; a is the seed for the
    // replay's own generator either way.
    passedRandom_ = seed.b != 0;
    random_.seed(static_cast<std::uint64_t>(seed.a));
  }
}

Replayer::~Replayer() {
  // The tap is cleared only if it is still this one, so a tap set by someone else meanwhile stays.
  if (door_.tap() == tapping_.get()) door_.setTap(nullptr);
  if (options_.watch) door_.shutInput(false);
}

// ------------------------------------------------------------------ records

const Record* Replayer::peek() {
  // Reads until one non-Name record is pending or damage is found; Name records are consumed here
  // into names_. Once readDamage_ is set the loop never runs again and peek returns null.
  // pendingNumber_ counts every record read, Names included, starting at 1.
  while (!pending_ && readDamage_.empty()) {
    std::optional<Record> r = decoder_.next();
    if (!r) return nullptr;
    ++pendingNumber_;
    if (r->kind == Kind::Name) {
      if (!named(*r)) return nullptr;
      continue;
    }
    // The recorder names an object right before its first delivery.
    const bool fresh = lastWasName_;
    lastWasName_ = false;
    // After the third Name, the next record must be a delivery to object 3; anything else damages
    // the journal.
    if (fresh && (!isDelivery(r->kind) || r->object != names_.size())) {
      readDamage_ = "the object named in record " + std::to_string(pendingNumber_ - 1) +
                    " gets no delivery next";
      return nullptr;
    }
    pending_ = std::move(r);
  }
  return pending_ ? &*pending_ : nullptr;
}

bool Replayer::named(const Record& r) {
  // Names must alternate with deliveries, run 1, 2, 3 in order, and be non-empty and unique. For
  // example, with two names known, a Name numbered 4 is damage.
  if (lastWasName_)
    readDamage_ = "a Name where the object named before it should get its delivery";
  else if (r.object != names_.size() + 1)
    readDamage_ = "a Name numbered " + std::to_string(r.object) + " where the next is " +
                  std::to_string(names_.size() + 1);
  else if (r.text.empty() || !named_.insert(r.text).second)
    readDamage_ = r.text.empty() ? "an empty Name" : "a second Name for " + r.text;
  if (!readDamage_.empty()) return false;
  names_.push_back(r.text);
  lastWasName_ = true;
  return true;
}

Record Replayer::take() {
  Record r = std::move(*pending_);
  pending_.reset();
  // lastNumber_ is the number used in messages about a record already taken, such as departures
  // given an about record.
  lastNumber_ = pendingNumber_;
  return r;
}

const std::string* Replayer::nameOf(std::uint64_t object) const {
  // Objects are numbered from 1; 0 or any number past the last Name gives null.
  return object >= 1 && object <= names_.size() ? &names_[object - 1] : nullptr;
}

// Builds text such as the kind's name, the object's name (or #n when unnamed), then detail, e.g. a
// key-down to a box with key 13 in frame 4. Mouse a is 0 left, 1 right, anything else middle;
// frame 0 is the main event loop.
std::string Replayer::describe(const Record& r) const {
  std::string s = kindName(r.kind);
  const KindInfo* info = kindInfo(static_cast<std::uint8_t>(r.kind));
  if (r.kind == Kind::Answer) {
    s += " to question " + std::to_string(r.object);
  } else if (info && (info->fields & kObject)) {
    const std::string* name = nameOf(r.object);
    s += " " + (name ? *name : "#" + std::to_string(r.object));
  }
  switch (r.kind) {
    case Kind::MouseDown:
    case Kind::MouseUp: s += r.a == 1 ? " (right)" : r.a == 0 ? " (left)" : " (middle)"; break;
    case Kind::KeyDown:
    case Kind::KeyRepeat:
    case Kind::KeyUp: s += " (key " + std::to_string(r.a) + ")"; break;
    case Kind::File: s += " " + describeFileCall(r); break;
    case Kind::End:
      s += r.b ? " (signal " + std::to_string(r.b) + ")" : " (status " + std::to_string(r.a) + ")";
      break;
    default: break;
  }
  if (isDelivery(r.kind))
    s += r.frame ? " in frame " + std::to_string(r.frame) : std::string(" in the main event loop");
  return s;
}

std::string Replayer::where() const {
  if (frames_.empty()) return "the main event loop";
  return frames_.back().what + " (frame " + std::to_string(frames_.back().id) + ")";
}

// ------------------------------------------------------------------ stopping

void Replayer::stop(int status, std::string message) {
  // The first stop wins: later stops keep its status and message. The inner quit is asked only
  // once, so every later wait sees closing().
  if (stopped_) return;
  stopped_ = true;
  outcome_ = {status, std::move(message)};
  // Every wait of the game's throws Closing from here on: the game unwinds
  // as at the end of the program.
  if (!inner_.closing()) inner_.quit(status);
}

void Replayer::departure(const std::string& what, const Record* about) {
  if (stopped_) return;
  // With no record left, a departure is really the end of the journal and is reported as damage
  // instead.
  const Record* r = about ? about : peek();
  if (!r) {
    damaged("");
    return;
  }
  std::string message = "departure at record " +
                        std::to_string(about ? lastNumber_ : pendingNumber_) + " (" +
                        describe(*r) + "): " + what;
  // Another build may play otherwise: that is no fault of this one's.
  const std::string& wrote = decoder_.gameVersion();
  if (!options_.gameVersion.empty() && wrote != options_.gameVersion)
    message += "; the journal was written by another build (game " + wrote +
               "), this is game " + options_.gameVersion;
  stop(1, std::move(message));
}

// At the end of the records: a clean end without the run's end is a cut.
void Replayer::damaged(const std::string& why) {
  // Checked in order: an explicit reason about the taken record; damage found by peek or named;
  // damage the decoder met (record pendingNumber_ + 1, since it was never counted); a recorded
  // stop reason; else an end without the run's End record.
  if (stopped_) return;
  if (!why.empty()) {
    // About the record just taken.
    stop(1, "the journal is damaged at record " + std::to_string(lastNumber_) + ": " + why);
  } else if (!readDamage_.empty()) {
    stop(1, "the journal is damaged at record " + std::to_string(pendingNumber_) + " (byte " +
                std::to_string(decoder_.offset()) + "): " + readDamage_);
  } else if (!decoder_.damage().empty()) {
    stop(1, "the journal is damaged at record " + std::to_string(pendingNumber_ + 1) + " (byte " +
                std::to_string(decoder_.offset()) + "): " + decoder_.damage());
  } else if (decoder_.stopped() != 0) {
    stop(1, "the journal stops after record " + std::to_string(pendingNumber_) + ": " +
                stopReasonText(decoder_.stopped()) + "; the game waits in " + where());
  } else {
    stop(1, "the journal is cut short after record " + std::to_string(pendingNumber_) +
                ": the game waits in " + where() + " and the run has no end");
  }
}

// ------------------------------------------------------------------ serving

void Replayer::atWait() {
  // A record ending the run by signal at this wait is a normal end with status 0. Throws Closing
  // whenever the replay is stopped, including by an earlier stop, so the game unwinds from every
  // wait.
  if (onStep) onStep();
  if (!stopped_) {
    const Record* r = peek();
    if (!r) damaged("");
    else if (r->kind == Kind::End && r->b != 0)
      stop(0, "the recorded run was ended by signal " + std::to_string(r->b) + " here, in " +
                  where());
  }
  if (stopped_) throw platform::Closing{};
}

void Replayer::serve() {
  // Id 0 is the main event loop, used when no frame is open.
  const std::uint64_t id = frames_.empty() ? 0 : frames_.back().id;
  while (!stopped_ && !inner_.closing()) {
    const Record* r = peek();
    // Serves deliveries in journal order while they belong to the innermost open frame; the first
    // answer, End or delivery for another frame ends the serving.
    if (!r || !isDelivery(r->kind) || r->frame != id) return;
    const Record record = take();
    // Pacing comes first because the viewer may stop the replay while it waits.
    pace(record);
    if (stopped_) return;
    deliver(record);
    if (onStep) onStep();
  }
}

void Replayer::checkReachable() {
  const Record* r = peek();
  // Only deliveries for frames already opened (id up to counter_) can have been missed; frame 0
  // and frames still to come are left alone.
  if (stopped_ || !r || !isDelivery(r->kind) || r->frame == 0 || r->frame > counter_) return;
  for (const Frame& f : frames_)
    if (f.id == r->frame && f.id != frames_.back().id) return;
  departure("its frame has passed; the game is in " + where());
}

void Replayer::blocked() {
  // Reached when the game waits but the journal's next record is not for this wait; the message
  // depends on what that record is.
  const Record* r = peek();
  if (!r) return damaged("");
  if (r->kind == Kind::End && r->b != 0)
    return stop(0, "the recorded run was ended by signal " + std::to_string(r->b) + " here, in " +
                       where());
  if (r->kind == Kind::End) return departure("the game goes on in " + where());
  if (!isDelivery(r->kind)) return departure("an answer where the game waits in " + where());
  departure("the game waits in " + where());
}

void Replayer::invoke(const std::function<void()>& handler) {
  try {
    // Closing is the normal unwinding after a stop and is swallowed. Any other exception keeps
    // only the first error message and quits with 1.
    handler();
  } catch (const platform::Closing&) {
  } catch (const std::exception& e) {
    // As the platforms take a failing handler: the program ends with 1.
    if (outcome_.message.empty()) outcome_.message = std::string("internal error: ") + e.what();
    quit(1);
  }
}

void Replayer::deliver(const Record& r) {
  const std::string* named = nameOf(r.object);
  // The name is copied because handlers may add names, and growing names_ can move the strings.
  if (!named) return damaged("a delivery to #" + std::to_string(r.object) + ", which no Name gave");
  // A copy: the handler reads on, and new names may move the old ones.
  const std::string name = *named;
  // A dotted name is window.control; ticks, closes and activation changes always go to the window
  // or timer itself.
  const bool toControl =
      r.kind != Kind::Tick && r.kind != Kind::CloseRequest && r.kind != Kind::Activate &&
      r.kind != Kind::Deactivate && name.find('.') != std::string::npos;
  // Button and int range are checked before deliverTo dereferences buttonOf and casts a to int.
  if ((r.kind == Kind::MouseDown || r.kind == Kind::MouseUp) && !buttonOf(r.a))
    return damaged("a mouse button numbered " + std::to_string(r.a));
  if (!fitsInt(r.a)) return damaged("a number beyond any key or caret: " + std::to_string(r.a));

  if (r.kind == Kind::Tick) return tick(name, r);
  if (!toControl) {
    platform::Window* window = door_.window(name);
    if (!window) return departure("the game has no window " + name, &r);
    return deliverTo(*window, r, name);
  }
  platform::Control* target = control(name);
  if (!target) return departure("the game has no control " + name, &r);
  // The control must be reachable as the platforms hand input on; see unreachable.
  if (auto why = unreachable(r, *target, name)) return departure(*why, &r);
  deliverTo(*target, r, name);
}

platform::Control* Replayer::control(const std::string& qualified) {
  // Splits at the first dot: "main.ok" gives window "main" and control "ok"; "a.b.c" gives window
  // "a" and control "b.c".
  const std::size_t dot = qualified.find('.');
  if (dot == std::string::npos) return nullptr;
  platform::Window* window = door_.window(qualified.substr(0, dot));
  return window ? window->find(qualified.substr(dot + 1)) : nullptr;
}

void Replayer::tick(const std::string& name, const Record& r) {
  platform::Timer* timer = door_.timer(name);
  if (!timer) return departure("the game has no timer " + name, &r);
  // A tick for a missing or stopped timer is a departure.
  if (!timer->running()) return departure("the timer " + name + " is not running", &r);
  // Never inside its own handler, as on both platforms.
  if (!ticking_.insert(name).second) return;
  struct Done {
    Replayer& replayer;
    const std::string& name;
    ~Done() { replayer.ticking_.erase(name); }
  } done{*this, name};
  if (auto handler = platform::handlerFor(*timer, {.kind = platform::Event::Kind::Tick})) invoke(handler);
}

void Replayer::deliverTo(platform::Window& window, const Record& r, const std::string& name) {
  const platform::Event event{.kind = *eventKindOf(r.kind), .key = static_cast<int>(r.a)};
  if (r.kind == Kind::KeyDown) {
    const platform::Control* focused = door_.focused(window);
    // The press records the key and the control that had the focus, qualified by the window's
    // name, or empty when none; unreachable checks a later key-down to a control against it.
    press() = Press{r.a, focused ? name + "." + focused->name() : std::string()};
  }
  int* owedClose = nullptr;
  if (r.kind == Kind::CloseRequest)
    if (auto owed = owedCloses_.find(name); owed != owedCloses_.end() && owed->second > 0)
      owedClose = &owed->second;
  const std::function<void()> handler = platform::handlerFor(window, event);
  if (owedClose) --*owedClose;
  if (handler) {
    invoke(handler);
  } else if (r.kind == Kind::CloseRequest) {
    // No handler: as the platforms take a close nobody listens to. The
    // game's own close() hides the window; the main window's ends the program.
    if (owedClose) window.hide();
    const auto made = windowKinds_.find(name);
    // Only a window created through createWindow has a known kind; an unhandled close of the Main
    // one ends the program with 0.
    if (made != windowKinds_.end() && made->second == platform::WindowKind::Main) quit(0);
  }
  // The toolkit's rule once the handler has run, on both platforms; the
  // handler may have destroyed the window.
  if (r.kind == Kind::Activate && door_.window(name) == &window) door_.focusFirst(window);
}

void Replayer::deliverTo(platform::Control& control, const Record& r, const std::string& name) {
  platform::Event event{.kind = *eventKindOf(r.kind), .key = static_cast<int>(r.a)};
  if (r.kind == Kind::MouseDown || r.kind == Kind::MouseUp) event.button = *buttonOf(r.a);
  switch (r.kind) {
    case Kind::KeyDown:
      // Marks the press as heard, so a second key-down to a control for the same press fails
      // unreachable.
      press()->controlHeard = true;
      break;
    case Kind::MouseDown:
      // A press focuses what a click focuses, on both platforms: the game
      // asks for the focus, and the keys that follow go there.
      if (platform::takesClickFocus(control.kind())) control.setFocus();
      break;
    case Kind::Click:
      if (platform::isToggle(control.kind())) control.setChecked(r.a != 0);
      break;
    case Kind::TextChanged: {
      // Uses up one change the game's own setText owed; settingText_ keeps this setText from being
      // counted as owed again.
      if (auto owed = owedChanges_.find(name); owed != owedChanges_.end() && owed->second > 0) --owed->second;
      // The box answers the game's reads: it gets the player's text.
      settingText_ = true;
      control.setText(r.text);
      settingText_ = false;
      control.setCursorPosition(static_cast<int>(r.a));
      break;
    }
    case Kind::Filter: {
      const platform::InputFilter filter = door_.filter(control);
      if (!filter) return;
      // The filter runs on copies of the recorded text and caret and its result is dropped; no
      // handler follows a Filter record.
      return invoke([&filter, &r] {
        std::string text = r.text;
        int caret = static_cast<int>(r.a);
        (void)filter(text, caret);
      });
    }
    default:
      break;
  }
  if (auto handler = platform::handlerFor(control, event)) invoke(handler);
}

// As the platforms hand input on: the mouse only to a control shown and
// enabled; a key only to the one that had the focus at its press (its
// window heard the press first), and typing to the one that has the focus
// or had it at the last press. A text box's change that the game's own call
// owes (its text set) comes whatever the player can reach.
std::optional<std::string> Replayer::unreachable(const Record& r, platform::Control& control,
                                                 const std::string& name) const {
  // Returns why the control could not have received the record, or nullopt. Owed text changes, and
  // kinds other than mouse, text and key-down, pass without checks.
  const bool mouse = r.kind == Kind::MouseDown || r.kind == Kind::Click;
  const bool text = r.kind == Kind::TextChanged || r.kind == Kind::Filter;
  if (r.kind == Kind::KeyRepeat || r.kind == Kind::KeyUp)
    return name + " hears no repeat or release of a key, only its window does";
  if (r.kind == Kind::TextChanged) {
    auto owed = owedChanges_.find(name);
    if (owed != owedChanges_.end() && owed->second > 0) return std::nullopt;
  }
  if (!mouse && !text && r.kind != Kind::KeyDown) return std::nullopt;
  if (!control.enabled()) return name + " is disabled";
  if (!control.visible()) return name + " is hidden";
  const std::optional<Press>& p = press();
  const bool hadIt = p && p->focused == name;
  // A key-down passes only once per press: the recorded press had this control focused, had the
  // same key, and no control has heard it yet.
  if (r.kind == Kind::KeyDown && !(hadIt && p->key == r.a && !p->controlHeard))
    return name + " did not have the focus when the key was pressed" +
           (p && !p->focused.empty() && p->focused != name ? " (" + p->focused + " had it)" : "");
  if (text && !hadIt && !control.hasFocus()) return name + " does not have the focus";
  return std::nullopt;
}

// Only when watching. It sleeps at most 10 ms at a time, pumping the inner platform between sleeps
// so Escape is seen promptly.
void Replayer::pace(const Record& r) {
  if (!options_.watch) return;
  while (!escape_) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start_)
                             .count();
    const std::int64_t left = watchWait(r.time, elapsed, skipped_);
    if (left <= 0) return;
    showInner();
    inner_.sleep(static_cast<int>(std::min<std::int64_t>(left, 10)));
  }
  stop(0, "stopped by the viewer");
}

// left = due − skipped − elapsed, with negatives treated as 0 and saturating on overflow. A longer
// pause than kLongestPauseMs is cut to it and the rest is added to skippedMs, moving later records
// earlier. Example: due 10000, elapsed 1000, gives left 9000; if that exceeds P = kLongestPauseMs
// it returns P and skipped becomes 9000 − P; a record due at 12000 when elapsed is 1000 + P then
// waits 2000.
std::int64_t watchWait(std::int64_t dueMs, std::int64_t elapsedMs, std::int64_t& skippedMs) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  auto minus = [](std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // On overflow the result saturates toward the sign the true difference would have.
    return __builtin_sub_overflow(a, b, &out) ? (b > 0 ? kMin : kMax) : out;
  };
  const std::int64_t left = minus(minus(dueMs, std::max<std::int64_t>(skippedMs, 0)),
                                  std::max<std::int64_t>(elapsedMs, 0));
  if (left <= 0) return 0;
  if (left <= kLongestPauseMs) return left;
  std::int64_t skipped = 0;
  if (__builtin_add_overflow(std::max<std::int64_t>(skippedMs, 0), left - kLongestPauseMs, &skipped))
    skipped = kMax;
  skippedMs = skipped;
  return kLongestPauseMs;
}

std::optional<Record> Replayer::nextAnswer(Kind kind, const std::string& asked) {
  if (stopped_) return std::nullopt;
  const Record* r = peek();
  // Answers must come in recorded order with the asked kind; anything else is a departure and
  // gives nullopt.
  if (r && r->kind == kind) return take();
  departure("the game asks for " + asked + " in " + where());
  return std::nullopt;
}

std::optional<Record> Replayer::repeatedAnswer(Kind kind, std::uint64_t slot, const std::string& asked) {
  if (stopped_) return std::nullopt;
  const Record* r = peek();
  // An Again record repeats the last answer stored for this slot; only real answers are stored, so
  // Again before any is damage.
  if (r && r->kind == Kind::Again) {
    take();
    auto it = lastAnswers_.find(slot);
    if (it != lastAnswers_.end()) return it->second;
    damaged("the same " + asked + " as before, which was never given");
    return std::nullopt;
  }
  std::optional<Record> a = nextAnswer(kind, asked);
  if (a) lastAnswers_[slot] = *a;
  return a;
}

// ------------------------------------------------------------------ running

const Replayer::Outcome& Replayer::run(const std::function<void()>& entry) {
  // An unreadable journal returns the header's outcome without running the game.
  if (!readable_) return outcome_;
  invoke(entry);
  // The main event loop between the game's waits; Closing thrown from atWait lands here and the
  // loop condition then ends it.
  while (!stopped_ && !inner_.closing()) {
    try {
      atWait();
      serve();
      if (!stopped_ && !inner_.closing()) blocked();
    } catch (const platform::Closing&) {
    }
  }
  if (!stopped_) ended();
  return outcome_;
}

// The game has ended: the journal must end here too, the same way.
void Replayer::ended() {
  const Record* r = peek();
  // A game that never called quit counts as status 0.
  const int status = gameStatus_.value_or(0);
  if (!r) return damaged("");
  if (r->kind != Kind::End)
    return departure("the game has ended with status " + std::to_string(status));
  const Record end = take();
  if (end.b == 0 && end.a != status) {
    // The End record is put back as pending so the departure names it with its own number.
    pending_ = end;
    pendingNumber_ = lastNumber_;
    return departure("the game has ended with status " + std::to_string(status));
  }
  // Nothing may follow the run's End, and damage met while reading is still reported.
  if (peek()) return damaged("records after the end of the run");
  if (!decoder_.damage().empty() || !readDamage_.empty()) return damaged("");
  if (end.b != 0)
    outcome_.message = "the recorded run was ended by signal " + std::to_string(end.b) +
                       " as the game was ending";
}

// ------------------------------------------------------------------ frames

void Replayer::pumpEvents() {
  // The frame closes before showInner, so the inner pump runs outside any frame the journal sees.
  if (inner_.closing()) throw platform::Closing{};
  {
    Opened frame(*this, "pumpEvents");
    atWait();
    serve();
    checkReachable();
  }
  if (inner_.closing()) throw platform::Closing{};
  showInner();
}

void Replayer::showInner() {
  // viewing_ is true only during the inner pump, so Tapping reacts only to the viewer's input; the
  // Reset clears it even if the pump throws.
  viewing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{viewing_};
  inner_.pumpEvents();
}

// A sleep serves nothing and never throws; a stop there shows at the next pump.
void Replayer::sleep(int ms) {
  {
    Opened frame(*this, "sleep");
    try {
      // A stop is swallowed here and the inner sleep is skipped; the next pump throws.
      atWait();
    } catch (const platform::Closing&) {
      return;
    }
    const Record* r = peek();
    if (r && isDelivery(r->kind) && r->frame == frames_.back().id)
      departure("nothing reaches the game in a sleep");
    checkReachable();
  }
  if (!inner_.closing()) inner_.sleep(ms);
}

void Replayer::messageBox(const std::string& text, const std::string& title, platform::Icon icon) {
  (void)text;
  (void)title;
  (void)icon;
  // The box is not shown; its wait is served from the journal like a pump.
  if (inner_.closing()) throw platform::Closing{};
  {
    Opened frame(*this, "a message box");
    atWait();
    serve();
    checkReachable();
  }
  if (inner_.closing()) throw platform::Closing{};
}

void Replayer::modal(platform::Window& window) {
  const std::string name = window.name();
  Opened frame(*this, name + " shown modally");
  atWait();
  // The window is held while door_ still has it under its name and it is visible; each time
  // serving runs out while held, blocked reports why.
  window.show();
  // Until a handler hides or destroys it, the window holds the game here.
  const auto held = [&] { return door_.window(name) == &window && window.visible(); };
  while (!stopped_ && !inner_.closing()) {
    if (!held()) break;
    serve();
    if (stopped_ || inner_.closing() || !held()) break;
    blocked();
  }
}

// ------------------------------------------------------------------ objects

std::unique_ptr<platform::Window> Replayer::createWindow(const platform::WindowDesign& design,
                                                         platform::Window* owner) {
  // Kept by name so deliverTo can tell whether an unhandled close ends the program.
  windowKinds_[design.name] = design.kind;
  return inner_.createWindow(design, owner);
}

platform::Audio& Replayer::audio() {
  // Made on first use and reused by every later call.
  if (!audio_) audio_ = std::make_unique<Sound>(*this, inner_.audio());
  return *audio_;
}

// ------------------------------------------------------------------ answers

template <class Q>
typename Q::Answer Replayer::replayed(const Q& question) {
  using Answer = typename Q::Answer;
  const AnswerRow<Q>& row = answerRow<Q>();
  const std::string argument = argumentOf(question, keys_);
  const std::string asked = row.argument ? row.asked + (" " + argument) : row.asked;
  // Kinds marked again may come back as Again records and use repeatedAnswer.
  const auto a = row.again ? repeatedAnswer(row.kind, againSlot<Q>(), asked) : nextAnswer(row.kind, asked);
  // The answer must match the question's code, tag and argument text and fit the row's range;
  // otherwise the replay stops, and the row's stopped value is returned.
  if (a && row.kind == Kind::Answer && a->object != row.code)
    departure("the game asks for " + asked, &*a);
  else if (a && row.tag >= 0 && a->a != row.tag)
    departure("the game asks for " + asked, &*a);
  else if (a && row.argument && a->text != argument)
    departure("the game asks for " + asked + " instead of " + a->text, &*a);
  else if (a && !Codec<Answer>::fits(*a, row.range))
    damaged(row.damage + (" " + Codec<Answer>::shown(*a)) + row.unit);
  Answer answer = stopped_ || !a ? row.stopped : Codec<Answer>::get(*a, row.replayed);
  // settle lets the answer update keys_ for later file calls.
  if (row.settle) row.settle(keys_, answer);
  return answer;
}

void Replayer::answer(platform::Question& question) {
  // Each alternative of the question gets the answer replayed for its own type.
  std::visit([this](auto& asked) { asked.answer = replayed(asked.question); }, question);
}

double Replayer::random() {
  // In own-random mode nothing is read from the journal; otherwise each number is a double's bits
  // in a, and anything outside [0, 1) is damage, with 0.5 returned.
  if (!passedRandom_) return random_.next();
  const auto a = nextAnswer(Kind::Random, "a random number");
  if (!a) return 0.5;
  const double v = std::bit_cast<double>(a->a);
  if (!(v >= 0.0 && v < 1.0)) {
    damaged("a random number outside [0, 1)");
    return 0.5;
  }
  return v;
}

void Replayer::reseedFromClock() {
  // The new seed record also switches between the two random modes, as the first Seed record does.
  const auto a = nextAnswer(Kind::Seed, "a seed from the clock");
  if (!a) return;
  passedRandom_ = a->b != 0;
  random_.seed(static_cast<std::uint64_t>(a->a));
}

void Replayer::quit(int status) {
  // Only the first status is kept; ended compares it with the journal's End.
  if (!gameStatus_) gameStatus_ = status;
  if (!inner_.closing()) inner_.quit(status);
}

}  // namespace tomiro::journal
