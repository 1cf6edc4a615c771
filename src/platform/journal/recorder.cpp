// Writing the journal while the game runs.
#include "platform/journal/recorder.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <variant>

#include "platform/door.h"
#include "platform/journal/answers.h"

namespace tomiro::journal {

// Each wait pushes a fresh number from counter_, and records received during it carry the top
// number. For example, the first pumpEvents is frame 1, and a modal inside it is frame 2 until it
// returns to 1. Numbers are never reused.
class Recorder::Wait {
 public:
  explicit Wait(Recorder& r) : r_(r) { r_.frames_.push_back(++r_.counter_); }
  ~Wait() { r_.frames_.pop_back(); }
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;

 private:
  Recorder& r_;
};

// Whether a sound could be prepared is the machine's answer.
class Recorder::Sound final : public platform::Audio {
 public:
  Sound(Recorder& r, platform::Audio& inner) : r_(r), inner_(inner) {}
  // The result is written as SoundPrepared, with the slot in a and 1 or 0 in b, so a replay can
  // give the same answer.
  bool prepare(int slot, const platform::Bytes& wave) override {
    const bool ok = inner_.prepare(slot, wave);
    r_.writeAnswer(Kind::SoundPrepared, slot, ok ? 1 : 0);
    return ok;
  }
  void play(int slot, bool loop) override { inner_.play(slot, loop); }
  void stop() override { inner_.stop(); }
  void release() override { inner_.release(); }
  void setEnabled(bool on) override { inner_.setEnabled(on); }

 private:
  Recorder& r_;
  platform::Audio& inner_;
};

// Every event the game receives is written down before its handler runs.
class Recorder::Tapping final : public platform::Tap {
 public:
  explicit Tapping(Recorder& r) : r_(r) {}

  // The record is written before the handler runs. It always returns true. Closing passes through
  // untouched, while any other exception marks sawError_ and is rethrown.
  bool deliver(const std::string& name, const platform::Event& event, platform::Control* control,
               const std::function<void()>& handler) override {
    using K = platform::Event::Kind;
    Record r;
    r.kind = kindOf(event.kind);
    switch (event.kind) {
      case K::MouseDown:
      case K::MouseUp:
        r.a = buttonCode(event.button);
        break;
      case K::KeyDown:
      case K::KeyRepeat:
      case K::KeyUp:
        r.a = event.key;
        break;
      case K::Click:
        // A toggle has flipped under the game's feet before the click.
        r.a = control && platform::isToggle(control->kind()) && control->checked() ? 1 : 0;
        break;
      case K::TextChanged:
        // What the player typed, which the game reads later.
        if (control) {
          r.a = control->cursorPosition();
          r.text = control->text();
        }
        break;
      case K::Filter:
        r.a = event.caret;
        r.text = event.text;
        break;
      default:
        break;
    }
    r_.received(r, name);
    if (!handler) return true;
    try {
      handler();
    } catch (const platform::Closing&) {
      throw;
    } catch (...) {
      r_.sawError_ = true;
      throw;
    }
    return true;
  }

  // A modal wait gets a frame of its own, exactly as pumpEvents does.
  void modal(platform::Window& window, const std::function<void()>& wait) override {
    (void)window;
    Wait frame(r_);
    wait();
  }

 private:
  Recorder& r_;
};

Recorder::Recorder(platform::Platform& inner, Options options)
    : inner_(inner),
      options_(std::move(options)),
      files_(inner.files(), keys_, [this](Record& r, const std::string& path) { fileCall(r, path); }) {
  // The default clock counts milliseconds since the Recorder was made.
  clock_ = options_.clock;
  if (!clock_) {
    const auto start = std::chrono::steady_clock::now();
    clock_ = [start] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - start)
          .count();
    };
  }
  // The header goes first. JournalFile holds it in memory until a file is opened.
  Encoder::header(scratch_, options_.gameVersion);
  file_.append(scratch_);
  scratch_.clear();
  // With ownRandom, the seed is written in a and replay draws from it. Otherwise Seed carries b=1,
  // and each draw is written as its own Random record.
  if (options_.ownRandom) {
    const std::uint64_t seed = drawSeed();
    random_.seed(seed);
    writeAnswer(Kind::Seed, static_cast<std::int64_t>(seed));
  } else {
    writeAnswer(Kind::Seed, 0, 1);
  }
  // With no folder, fileCall may open the journal later, beside the anchor file.
  if (!options_.folder.empty()) file_.open(options_.folder, options_.keep);
  // Events are tapped only when the inner platform has a door.
  if (platform::Door* door = inner_.door()) {
    tapping_ = std::make_unique<Tapping>(*this);
    door->setTap(tapping_.get());
  }
}

Recorder::~Recorder() {
  // The tap is cleared only if it is still this recorder's.
  if (platform::Door* door = inner_.door(); door && door->tap() == tapping_.get()) door->setTap(nullptr);
}

// Only the first call closes the file; later calls return.
void Recorder::finish(int status, int signal) {
  if (finished_) return;
  finished_ = true;
  file_.close(status, signal);
}

void Recorder::write(Record& r) {
  // A record whose text, data or error is over kMaxTextBytes is not written. It stops the journal
  // with LongText, so later records are not kept either.
  if (std::max({r.text.size(), r.data.size(), r.error.size()}) > kMaxTextBytes)
    return file_.stop(StopReason::LongText);
  // scratch_ is reused and cleared after each append.
  encoder_.encode(r, scratch_);
  file_.append(scratch_);
  scratch_.clear();
}

void Recorder::writeAnswer(Kind kind, std::int64_t a, std::int64_t b) {
  Record r;
  r.kind = kind;
  r.a = a;
  r.b = b;
  write(r);
}

// Ids follow first use: "main" gets 1 and "main.ok" gets 2, and a later "main" gives 1 again. A
// Name record defining each id is written before its first use.
std::uint64_t Recorder::nameOf(const std::string& name) {
  auto [it, fresh] = names_.try_emplace(name, names_.size() + 1);
  if (fresh) {
    Record r;
    r.kind = Kind::Name;
    r.object = it->second;
    r.text = name;
    write(r);
  }
  return it->second;
}

void Recorder::received(Record& r, const std::string& name) {
  // A record outside any wait gets frame 0.
  r.frame = frames_.empty() ? 0 : frames_.back();
  r.time = clock_();
  r.object = nameOf(name);
  write(r);
}

void Recorder::fileCall(Record& r, const std::string& path) {
  write(r);
  // Every file call is written first. Only while no file exists, none has failed and an anchor is
  // named can a file call open the journal.
  if (file_.isOpen() || file_.noFile() || options_.anchorName.empty()) return;
  const auto slash = path.find_last_of('/');
  // For example, with anchor "scores.dat", the path "/data/game/scores.dat" opens
  // "/data/game/journal/". A path without a slash never anchors.
  if (slash == std::string::npos || path.compare(slash + 1, std::string::npos, options_.anchorName) != 0)
    return;
  file_.open(path.substr(0, slash + 1) + "journal/", options_.keep);
}

std::uint64_t Recorder::drawSeed() {
  // Each draw of the inner random is scaled by 2^53 and truncated. The two draws are mixed into
  // one seed.
  const auto bits = [this] { return static_cast<std::uint64_t>(inner_.random() * 0x1.0p53); };
  const std::uint64_t a = bits();
  return raster::mixSeed(a, bits());
}

// ------------------------------------------------------------------ sound

platform::Audio& Recorder::audio() {
  // Made on first use, so later callers get the same wrapper.
  if (!audio_) audio_ = std::make_unique<Sound>(*this, inner_.audio());
  return *audio_;
}

// ------------------------------------------------------------------ waits

void Recorder::pumpEvents() {
  Wait wait(*this);
  inner_.pumpEvents();
}

void Recorder::sleep(int ms) {
  Wait wait(*this);
  inner_.sleep(ms);
}

void Recorder::messageBox(const std::string& text, const std::string& title, platform::Icon icon) {
  Wait wait(*this);
  inner_.messageBox(text, title, icon);
}

// ------------------------------------------------------------------ answers

// The folders themselves stay out of the journal: paths go by their keys.
void Recorder::answer(platform::Question& question) {
  // The inner platform answers first, and settle updates the keys before the record is built. For
  // a question with a repeat slot, an answer equal in a, b, text and data to the last one is
  // written as Again. The first answer is always written in full.
  inner_.answer(question);
  std::visit(
      [this]<class Q>(const platform::Asked<Q>& asked) {
        const AnswerRow<Q>& row = answerRow<Q>();
        if (row.settle) row.settle(keys_, asked.answer);
        Record r = answerRecord(asked, keys_);
        if (row.again) {
          auto [last, fresh] = lastAnswers_.try_emplace(againSlot<Q>(), r);
          if (!fresh && last->second.a == r.a && last->second.b == r.b &&
              last->second.text == r.text && last->second.data == r.data)
            return writeAnswer(Kind::Again, 0);
          last->second = r;
        }
        write(r);
      },
      question);
}

double Recorder::random() {
  // Own draws write nothing, since the seed replays them. Inner draws keep their exact bits in a.
  if (options_.ownRandom) return random_.next();
  const double v = inner_.random();
  writeAnswer(Kind::Random, std::bit_cast<std::int64_t>(v));
  return v;
}

void Recorder::reseedFromClock() {
  inner_.reseedFromClock();
  // Even a reseed is recorded, so replay sees the same change of seed.
  if (!options_.ownRandom) {
    writeAnswer(Kind::Seed, 0, 1);
    return;
  }
  const std::uint64_t seed = drawSeed();
  random_.seed(seed);
  writeAnswer(Kind::Seed, static_cast<std::int64_t>(seed));
}

}  // namespace tomiro::journal
