// A platform with files and nothing on screen: enough for the ranking file's
// own procedures (LOAD_SCORE, SAVE_SCORE, INIT_SCORE) outside the simulation,
// on the real file code or on files kept in memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tomiro::reliability {

// Files in memory, with marks, whole-second times and one fixed clock, so
// that a fuzzer can run the loader a million times without touching a disk.
class MemoryFileSystem : public platform::FileSystem {
 public:
  struct File {
    platform::Bytes data;
    platform::FileMarks marks;
    std::int64_t mtime = 0;
  };
  std::map<std::string, File> files;
  std::int64_t clock = 1700000000;  // what now() answers

  platform::Result<std::optional<platform::FileImage>> load(const std::string& path,
                                                            std::size_t limit) override;
  platform::Result<> save(const std::string& path, const platform::FileImage& image) override;
  platform::Result<> keepAside(const std::string& path, const std::string& aside) override;
  platform::Result<> replace(const std::string& from, const std::string& to) override;
  platform::Result<> remove(const std::string& path) override;
  // "YYYY/MM/DD hh:mm:ss" in universal time, as the real one writes it.
  std::string formatTime(std::int64_t seconds) override;
  std::int64_t now() override { return clock; }
  // Folders are only prefixes of names here: always there, always writable.
  bool folderWritable(const std::string&) override { return true; }
  platform::Result<> makeFolder(const std::string&) override { return {}; }
};

class BarePlatform : public platform::Platform {
 public:
  struct Message {
    std::string text;
    std::string title;
    platform::Icon icon;
  };
  // `folder` ends in '/'.
  BarePlatform(platform::FileSystem& files, std::string folder);
  std::vector<Message> messages;

  std::unique_ptr<platform::Window> createWindow(const platform::WindowDesign& design,
                                                 platform::Window* owner) override;
  std::unique_ptr<platform::Timer> createTimer(const std::string& name, int intervalMs) override;
  std::unique_ptr<platform::Surface> createSurface(platform::Size size) override;
  platform::PictureRef picture(const std::string& name) override;
  std::optional<platform::Bytes> resource(const std::string& type, int id) override;
  void pumpEvents() override {}
  void sleep(int) override {}
  void messageBox(const std::string& text, const std::string& title, platform::Icon icon) override;
  platform::Audio& audio() override;
  platform::FileSystem& files() override { return files_; }
  // One folder holds everything here; any other question is answered as
  // by a machine that has nothing to say.
  void answer(platform::Question& question) override {
    using namespace platform;
    std::visit(Overloaded{
                   [](Asked<ScreenSize>& a) { a.answer = {1024, 768}; },
                   [](Asked<ScreenDpi>& a) { a.answer = 96; },
                   [](Asked<ColorDepth>& a) { a.answer = 32; },
                   [](Asked<SingleInstance>& a) { a.answer = true; },
                   [this](Asked<ProgramFolder>& a) { a.answer = folder_; },
                   [this](Asked<DataFolder>& a) { a.answer = folder_; },
                   [](auto& a) { a.answer = {}; },
               },
               question);
  }
  std::string fromCodePage932(const platform::Bytes& bytes) override;
  platform::Bytes toCodePage932(const std::string& utf8) override;
  double random() override { return 0.5; }
  void reseedFromClock() override {}
  void quit(int) override { closing_ = true; }
  bool closing() const override { return closing_; }
  void keepSetting(const std::string&, const std::string&) override {}
  void holdTimers(bool) override {}

 private:
  platform::FileSystem& files_;
  std::string folder_;
  bool closing_ = false;
};

}  // namespace tomiro::reliability
