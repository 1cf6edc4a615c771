// The journal's writing side: a Platform around the real one (or the
// simulation). It taps the inner platform's one delivery path and writes
// down every event the game receives, each with the frame (the wait of the
// game's) it came in, and the machine's answers (docs/journal.md). The
// game's windows, controls and timers are the inner platform's own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/journal/file_calls.h"
#include "platform/journal/format.h"
#include "platform/journal/journal_file.h"
#include "platform/platform.h"
#include "platform/raster/random.h"

namespace tomiro::journal {

class Recorder final : public platform::Platform {
 public:
  struct Options {
    std::string gameVersion = "?";
    // Milliseconds since the run began; the steady clock when empty.
    std::function<std::int64_t()> clock;
    // Random numbers from a generator of the journal's own, seeded from the
    // inner platform and journaled by its seeds alone; or else the inner
    // platform's own numbers, each journaled, so that a game on the
    // simulation plays exactly as it would without the journal.
    bool ownRandom = true;
    // The file goes into `folder`; or, when that is empty, into journal/
    // beside the first file named `anchorName` that the game touches (the
    // ranking file): until then the journal waits in memory.
    std::string folder;
    std::string anchorName;
    KeepPolicy keep;
  };

  Recorder(platform::Platform& inner, Options options);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The run is over: its end, with the program's exit status and the signal
  // that asked it to end (0: none), closes the file.
  void finish(int status, int signal = 0);
  // Where the journal is; empty while no folder is known (or there is none).
  const std::string& path() const { return file_.path(); }
  // A handler of the game's ended in an exception other than Closing.
  bool sawError() const { return sawError_; }
  // See JournalFile::reportCrashes.
  void reportCrashes() { file_.reportCrashes(); }
  // The journal's length so far, header and checks included.
  std::size_t bytes() const { return file_.length(); }

  // ------------------------------------------------------------ Platform
  std::unique_ptr<platform::Window> createWindow(const platform::WindowDesign& design,
                                                 platform::Window* owner) override {
    return inner_.createWindow(design, owner);
  }
  std::unique_ptr<platform::Timer> createTimer(const std::string& name, int intervalMs) override {
    return inner_.createTimer(name, intervalMs);
  }
  std::unique_ptr<platform::Surface> createSurface(platform::Size size) override {
    return inner_.createSurface(size);
  }
  std::unique_ptr<platform::Surface> createPaletteSurface(
      platform::Size size, const std::vector<platform::Rgb>& colours) override {
    return inner_.createPaletteSurface(size, colours);
  }
  platform::PictureRef picture(const std::string& name) override { return inner_.picture(name); }
  void prefetchPictures(const std::vector<std::string>& names) override {
    inner_.prefetchPictures(names);
  }
  std::optional<platform::Bytes> resource(const std::string& type, int id) override {
    return inner_.resource(type, id);
  }
  void pumpEvents() override;
  void sleep(int ms) override;
  void messageBox(const std::string& text, const std::string& title, platform::Icon icon) override;
  platform::Audio& audio() override;
  platform::FileSystem& files() override { return files_; }
  void answer(platform::Question& question) override;
  std::string fromCodePage932(const platform::Bytes& bytes) override {
    return inner_.fromCodePage932(bytes);
  }
  platform::Bytes toCodePage932(const std::string& utf8) override {
    return inner_.toCodePage932(utf8);
  }
  double random() override;
  void reseedFromClock() override;
  void quit(int status) override { inner_.quit(status); }
  bool closing() const override { return inner_.closing(); }
  void keepSetting(const std::string& key, const std::string& value) override {
    inner_.keepSetting(key, value);
  }
  void holdTimers(bool held) override { inner_.holdTimers(held); }

 private:
  // A wait of the game's: a frame.
  class Wait;
  class Sound;
  // On the inner platform's delivery path and modal waits.
  class Tapping;

  // An event the game receives, written down in the frame it comes in.
  void received(Record& record, const std::string& name);

  void write(Record& record);
  void writeAnswer(Kind kind, std::int64_t a, std::int64_t b = 0);
  std::uint64_t nameOf(const std::string& name);
  void fileCall(Record& record, const std::string& path);
  std::uint64_t drawSeed();

  platform::Platform& inner_;
  Options options_;
  std::function<std::int64_t()> clock_;
  JournalFile file_;
  Encoder encoder_;
  Bytes scratch_;
  std::vector<std::uint64_t> frames_;  // the open waits, innermost last
  std::uint64_t counter_ = 0;
  std::unordered_map<std::string, std::uint64_t> names_;
  // The last answer of each kind that goes as Again when unchanged.
  std::unordered_map<std::uint64_t, Record> lastAnswers_;
  PathKeys keys_;
  RecordingFiles files_;
  std::unique_ptr<Sound> audio_;
  raster::UniformRandom random_;
  std::unique_ptr<Tapping> tapping_;
  bool sawError_ = false;
  bool finished_ = false;
};

}  // namespace tomiro::journal
