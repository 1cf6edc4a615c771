// The simulation's sounds, files, pictures and resources: sounds play for
// their length in virtual time, files are real but fail on demand.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/raster/raster.h"
#include "platform/raster/shared.h"
#include "platform/sim/sim_internal.h"

namespace tomiro::sim {

namespace {

// Builds a little-endian 32-bit value from the four bytes starting at `at`, with no bounds check,
// so callers must first make sure `at + 4` fits. The top byte is widened before its shift by 24.
// Example: bytes 10 27 00 00 (hex) give 10000.
std::uint32_t readLe32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Length of a RIFF WAVE image in ms; nothing when it is not one.
std::optional<std::int64_t> waveDuration(const Bytes& w) {
  // True only when four bytes fit at `at` and equal `t`. The size test keeps std::equal from
  // reading past the end.
  auto tag = [&w](std::size_t at, const char* t) {
    return at + 4 <= w.size() && std::equal(t, t + 4, w.begin() + static_cast<long>(at));
  };
  if (!tag(0, "RIFF") || !tag(8, "WAVE")) return std::nullopt;
  std::optional<std::uint32_t> byteRate, dataSize;
  // Walks the chunks after the 12-byte RIFF header. Each chunk has an 8-byte header (four-byte id,
  // little-endian size) and a body padded to even length. The walk ends once a whole header no
  // longer fits.
  for (std::size_t at = 12; at + 8 <= w.size();) {
    const std::uint32_t size = readLe32(w, at + 4);
    // The byte rate sits 8 bytes into the fmt body. It is read only when at least 16 body bytes
    // are declared and present.
    if (tag(at, "fmt ") && size >= 16 && at + 8 + 16 <= w.size()) byteRate = readLe32(w, at + 16);
    // The size is taken from the chunk header, not from the bytes present, so a cut-short file
    // keeps its declared length. A later data or fmt chunk overrides an earlier one.
    if (tag(at, "data")) dataSize = size;
    // The odd size is padded. Example: a chunk at 12 with size 5 moves `at` to 12 + 8 + 5 + 1 =
    // 26.
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  if (!byteRate || !dataSize || *byteRate == 0) return std::nullopt;
  // Multiplying before dividing, in 64 bits, keeps whole milliseconds, rounded down. Example:
  // 88200 data bytes at 44100 bytes per second give 2000 ms.
  return static_cast<std::int64_t>(*dataSize) * 1000 / *byteRate;
}

}  // namespace

// A slot marked failing fails before its wave is looked at. On success the length replaces any
// earlier one for that slot.
bool SimAudio::prepare(int slot, const Bytes& wave) {
  if (failing.count(slot)) return false;
  const auto length = waveDuration(wave);
  if (!length) return false;
  prepared[slot] = *length;
  return true;
}

void SimAudio::play(int slot, bool loop) {
  // A disabled device or an unprepared slot leaves no trace: no state changes and no sound record.
  if (!enabled) return;
  auto it = prepared.find(slot);
  if (it == prepared.end()) return;
  opened = true;
  playing = slot;
  looping = loop;
  // Example: with now at 500 and a length of 2000, the sound ends at 2500.
  playingUntil = impl_.now + it->second;
  impl_.sounds.push_back({loop ? SimPlatform::SoundOp::Loop : SimPlatform::SoundOp::Play, slot,
                          impl_.now});
}

// Records a Stop with slot 0 even when nothing is playing.
void SimAudio::stop() {
  playing.reset();
  impl_.sounds.push_back({SimPlatform::SoundOp::Stop, 0, impl_.now});
}

void SimAudio::setEnabled(bool on) {
  // Switching off while a sound plays records a Stop first. Switching back on does not resume it.
  if (!on && playing) stop();
  enabled = on;
}

void SimAudio::release() {
  playing.reset();
  // After a release, play does nothing until slots are prepared again. No sound record is made.
  prepared.clear();
  ++releases;
}

std::int64_t SimFiles::now() {
  // A wall clock given in the options takes the place of the real one.
  if (impl_.opts.wallClock) return *impl_.opts.wallClock;
  return real_.now();
}

void SimFiles::log(Op op, const std::string& path, const std::string& error) {
  calls.push_back({op, path, error, impl_.now});
}

const std::vector<SimPlatform::SoundRecord>& SimPlatform::sounds() const { return impl_->sounds; }

// Holds for every later prepare of the slot. Nothing shown here clears it.
void SimPlatform::failSoundSlot(int slot) { impl_->audio.failing.insert(slot); }

std::vector<int> SimPlatform::preparedSounds() const {
  std::vector<int> result;
  // Slots come out in ascending order, as the map keeps them.
  for (const auto& [slot, length] : impl_->audio.prepared) result.push_back(slot);
  return result;
}

std::optional<int> SimPlatform::playingSound() const {
  const SimAudio& a = impl_->audio;
  if (!a.playing) return std::nullopt;
  // A one-shot sound is over from its end time on. With now 2500 and an end of 2500, nothing is
  // playing. A looping one lasts until stopped or released.
  if (!a.looping && impl_->now >= a.playingUntil) return std::nullopt;
  return a.playing;
}

int SimPlatform::soundReleases() const { return impl_->audio.releases; }
bool SimPlatform::soundEnabled() const { return impl_->audio.enabled; }
bool SimPlatform::soundDeviceOpened() const { return impl_->audio.opened; }

const std::map<std::string, std::string>& SimPlatform::settings() const {
  return impl_->settings;
}
bool SimPlatform::timersHeld() const { return impl_->timersHeld; }

std::optional<std::string> SimPlatform::Impl::setting(const std::string& key) const {
  // A damaged store answers every key as missing.
  if (settingsDamaged) return std::nullopt;
  auto it = settings.find(key);
  if (it == settings.end()) return std::nullopt;
  return it->second;
}

// As the Qt side: a damaged file is written anew with what is kept now.
void SimPlatform::keepSetting(const std::string& key, const std::string& value) {
  if (impl_->settingsDamaged) impl_->settings.clear();
  impl_->settingsDamaged = false;
  impl_->settings[key] = value;
}

void SimPlatform::failFileOperation(FileOp op, int nth, std::string description) {
  // The fault fires on the nth matching call from now on, counting only calls of that kind.
  if (nth < 1) throw std::invalid_argument("failFileOperation: nth counts from 1");
  impl_->files.faults.push_back({op, nth, std::move(description)});
}

const std::vector<SimPlatform::FileCall>& SimPlatform::fileCalls() const {
  return impl_->files.calls;
}

platform::PictureRef PictureCache::get(const std::string& name) {
  std::lock_guard lock(mutex_);
  // Under the lock, only the first request for a name loads it. Later ones get the cached
  // reference, even one that failed to load.
  auto [it, fresh] = pictures_.try_emplace(name);
  if (fresh) it->second = raster::loadPicture(name);
  return it->second;
}

platform::PictureRef SimPlatform::picture(const std::string& name) {
  return impl_->pictures->get(name);
}

std::optional<platform::Bytes> SimPlatform::resource(const std::string& type, int id) {
  return raster::loadResource(type, id);
}

platform::Audio& SimPlatform::audio() { return impl_->audio; }

platform::FileSystem& SimPlatform::files() { return impl_->files; }

const std::string& SimPlatform::Impl::madeDataFolder() {
  if (dataFolder.empty()) {
    // Most games never ask: the temporary folder is made only for those that do.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tomiro-sim-data-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why a mutable string is passed. The "tomiro/"
    // folder inside it is not made here.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    ownDataRoot = pattern;
    dataFolder = pattern + "/tomiro/";
  }
  return dataFolder;
}

std::string SimPlatform::fromCodePage932(const platform::Bytes& bytes) {
  return raster::fromCp932(bytes);
}

platform::Bytes SimPlatform::toCodePage932(const std::string& utf8) {
  return raster::toCp932(utf8);
}

}  // namespace tomiro::sim
