// The simulation's sound device and file system: both record every call
// and fail when a test asks; the files themselves are real.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/raster/files.h"
#include "platform/sim/sim_platform.h"

namespace tomiro::sim {

using platform::Bytes;

// The sound device keeps its state in public fields that SimPlatform reads directly. Only plays
// and stops add sound records.
class SimAudio final : public platform::Audio {
 public:
  explicit SimAudio(SimPlatform::Impl& impl) : impl_(impl) {}
  bool prepare(int slot, const Bytes& wave) override;
  void play(int slot, bool loop) override;
  void stop() override;
  void release() override;
  void setEnabled(bool on) override;

  bool enabled = true;
  // Set by the first play that goes through; never cleared here.
  bool opened = false;
  std::set<int> failing;
  std::map<int, std::int64_t> prepared;  // slot → length in ms
  // The last slot played. It stays set after a one-shot sound ends; playingSound checks the time.
  std::optional<int> playing;
  bool looping = false;
  std::int64_t playingUntil = 0;
  int releases = 0;

 private:
  SimPlatform::Impl& impl_;
};

// Every writing or reading operation goes through run, so it can be failed and is logged.
// formatTime, now and folderWritable skip run: they are neither logged nor failable.
class SimFiles final : public platform::FileSystem {
 public:
  using Op = SimPlatform::FileOp;
  template <typename T = void>
  using Result = platform::Result<T>;
  explicit SimFiles(SimPlatform::Impl& impl) : impl_(impl) {}

  Result<std::optional<platform::FileImage>> load(const std::string& path,
                                                  std::size_t limit) override {
    return run(Op::Load, path, [&] { return real_.load(path, limit); });
  }
  Result<> save(const std::string& path, const platform::FileImage& image) override {
    return run(Op::Save, path, [&] { return real_.save(path, image); });
  }
  Result<> keepAside(const std::string& path, const std::string& aside) override {
    // Two-path operations are logged as "from -> to".
    return run(Op::KeepAside, path + " -> " + aside, [&] { return real_.keepAside(path, aside); });
  }
  Result<> replace(const std::string& from, const std::string& to) override {
    return run(Op::Replace, from + " -> " + to, [&] { return real_.replace(from, to); });
  }
  Result<> remove(const std::string& path) override {
    return run(Op::Remove, path, [&] { return real_.remove(path); });
  }
  std::string formatTime(std::int64_t seconds) override { return real_.formatTime(seconds); }
  std::int64_t now() override;
  bool folderWritable(const std::string& path) override { return real_.folderWritable(path); }
  Result<> makeFolder(const std::string& path) override {
    return run(Op::MakeFolder, path, [&] { return real_.makeFolder(path); });
  }

  // A failing call leaves the disk alone: the real operation is not made.
  template <typename F>
  auto run(Op op, const std::string& path, F&& real) -> decltype(real()) {
    // The fault is counted before the real call, so an injected failure never touches the disk.
    if (std::string e = fault(op); !e.empty()) {
      log(op, path, e);
      return platform::Failure{std::move(e)};
    }
    auto result = real();
    log(op, path, result.error());
    return result;
  }

  struct Fault {
    Op op;
    // Starts at the nth value given and is lowered by each call of its kind.
    int countdown;
    std::string description;
  };
  std::vector<Fault> faults;
  std::vector<SimPlatform::FileCall> calls;

 private:
  // Counts the call against every waiting fault of its kind.
  std::string fault(Op op) {
    std::string result;
    bool any = false;
    for (auto& f : faults) {
      if (f.op != op) continue;
      // Every matching fault is counted down, but the first to reach zero supplies the message.
      // Others reaching zero on the same call are spent silently. Example: Save faults at 2 and 3
      // fire on the second and third saves.
      if (--f.countdown == 0 && !any) {
        result = f.description;
        any = true;
      }
    }
    std::erase_if(faults, [](const Fault& f) { return f.countdown <= 0; });
    // An empty description is replaced so that run, which treats an empty string as no fault,
    // still fails.
    if (any && result.empty()) result = "Injected failure";
    return result;
  }
  void log(Op op, const std::string& path, const std::string& error);

  SimPlatform::Impl& impl_;
  // No crash can happen here: nothing is synced.
  raster::RealFileSystem real_{false};
};

}  // namespace tomiro::sim
