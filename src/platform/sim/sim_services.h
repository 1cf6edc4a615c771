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

class SimAudio final : public platform::Audio {
 public:
  explicit SimAudio(SimPlatform::Impl& impl) : impl_(impl) {}
  bool prepare(int slot, const Bytes& wave) override;
  void play(int slot, bool loop) override;
  void stop() override;
  void release() override;

  std::set<int> failing;
  std::map<int, std::int64_t> prepared;  // slot → length in ms
  std::optional<int> playing;
  bool looping = false;
  std::int64_t playingUntil = 0;
  int releases = 0;

 private:
  SimPlatform::Impl& impl_;
};

class SimFiles final : public platform::FileSystem {
 public:
  using Op = SimPlatform::FileOp;
  explicit SimFiles(SimPlatform::Impl& impl) : impl_(impl) {}

  bool exists(const std::string& path) override {
    std::string e = fault(Op::Exists);
    const bool result = e.empty() && real_.exists(path);
    log(Op::Exists, path, e);
    return result;
  }
  std::string marks(const std::string& path, platform::FileMarks& out) override {
    return run(Op::Marks, path, [&] { return real_.marks(path, out); });
  }
  std::string clearMarks(const std::string& path) override {
    return run(Op::ClearMarks, path, [&] { return real_.clearMarks(path); });
  }
  std::string setReadOnly(const std::string& path) override {
    return run(Op::SetReadOnly, path, [&] { return real_.setReadOnly(path); });
  }
  std::string write(const std::string& path, const Bytes& data) override {
    return run(Op::Write, path, [&] { return real_.write(path, data); });
  }
  std::string append(const std::string& path, const Bytes& data) override {
    return run(Op::Append, path, [&] { return real_.append(path, data); });
  }
  std::string read(const std::string& path, std::size_t limit, Bytes& out) override {
    return run(Op::Read, path, [&] { return real_.read(path, limit, out); });
  }
  std::string modificationTime(const std::string& path, std::int64_t& out) override {
    return run(Op::ModificationTime, path, [&] { return real_.modificationTime(path, out); });
  }
  std::string setModificationTime(const std::string& path, std::int64_t seconds) override {
    return run(Op::SetModificationTime, path,
               [&] { return real_.setModificationTime(path, seconds); });
  }
  std::string replace(const std::string& from, const std::string& to) override {
    return run(Op::Replace, from + " -> " + to, [&] { return real_.replace(from, to); });
  }
  std::string remove(const std::string& path) override {
    return run(Op::Remove, path, [&] { return real_.remove(path); });
  }
  std::string formatTime(std::int64_t seconds) override { return real_.formatTime(seconds); }
  bool folderWritable(const std::string& path) override { return real_.folderWritable(path); }
  std::string makeFolder(const std::string& path) override {
    return run(Op::MakeFolder, path, [&] { return real_.makeFolder(path); });
  }

  struct Fault {
    Op op;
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
      if (--f.countdown == 0 && !any) {
        result = f.description;
        any = true;
      }
    }
    std::erase_if(faults, [](const Fault& f) { return f.countdown <= 0; });
    if (any && result.empty()) result = "Injected failure";
    return result;
  }
  template <typename F>
  std::string run(Op op, const std::string& path, F&& real) {
    std::string e = fault(op);
    if (e.empty()) e = real();
    log(op, path, e);
    return e;
  }
  void log(Op op, const std::string& path, const std::string& error);

  SimPlatform::Impl& impl_;
  raster::RealFileSystem real_{false};  // no crash can happen here: no fsync
};
}  // namespace tomiro::sim
