// The journal's file format (docs/journal.md): two header lines, then
// records. A record is its kind's code in one byte followed by the fields
// its row of kKinds lists, always in the same order: numbers as LEB128
// varints (signed ones zigzagged), texts as a length and their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tomiro::journal {

using platform::Bytes;

// Bumped whenever a reader of the previous version could misread a file of
// this one, a new kind included: readers take their own version only.
inline constexpr int kFormatVersion = 2;
// First line: this and the format version; second line: "game " and the
// version of the program that wrote it.
inline constexpr std::string_view kMagic = "tomiro journal ";
// A journal is a few hundred KiB at most; anything far beyond is not one.
inline constexpr std::size_t kMaxJournalBytes = 64u << 20;
// No text the game receives comes near this.
inline constexpr std::size_t kMaxTextBytes = 1u << 16;

// Code 0 is no kind: zeros to the end of a file are the end of its records
// (a journal still being written is zeros beyond its last record).
enum class Kind : std::uint8_t {
  // The number that stands for a window, control or timer from here on.
  Name = 1,
  // What the game's handlers received, each in its frame (see Record).
  MouseDown = 2,
  MouseUp = 3,
  Click = 4,
  KeyDown = 5,
  TextChanged = 6,
  Filter = 7,
  CloseRequest = 8,
  Activate = 9,
  Tick = 10,
  KeyRepeat = 11,
  KeyUp = 12,
  // Answers of the machine, in the order the game asked.
  Screen = 16,
  Dpi = 17,
  Depth = 18,
  SingleInstance = 19,
  Folder = 20,
  Seed = 21,
  Random = 22,
  SoundPrepared = 23,
  File = 24,
  // The screen's size, density or depth as the last time the game asked.
  Again = 25,
  // How the run ended.
  End = 30,
};

// What a record carries besides its kind, in this order on the wire.
enum Field : std::uint8_t {
  kWhen = 1,    // the frame it was delivered in and its time: deliveries only
  kObject = 2,  // the window, control or timer, by its Name's number
  kA = 4,       // signed numbers
  kB = 8,
  kText = 16,   // byte strings
  kData = 32,
  kError = 64,
};

struct KindInfo {
  Kind kind;
  const char* name;
  std::uint8_t fields;
};

// The one table of kinds: a new kind is a new row here (and a new code,
// never a reused one), its recording and its delivery.
inline constexpr KindInfo kKinds[] = {
    {Kind::Name, "Name", kObject | kText},
    {Kind::MouseDown, "MouseDown", kWhen | kObject | kA},        // a: button
    {Kind::MouseUp, "MouseUp", kWhen | kObject | kA},            // a: button
    {Kind::Click, "Click", kWhen | kObject | kA},                // a: checked after
    {Kind::KeyDown, "KeyDown", kWhen | kObject | kA},            // a: key code
    {Kind::TextChanged, "TextChanged", kWhen | kObject | kA | kText},  // a: caret
    {Kind::Filter, "Filter", kWhen | kObject | kA | kText},      // a: caret
    {Kind::CloseRequest, "CloseRequest", kWhen | kObject},
    {Kind::Activate, "Activate", kWhen | kObject},
    {Kind::Tick, "Tick", kWhen | kObject},
    {Kind::KeyRepeat, "KeyRepeat", kWhen | kObject | kA},        // a: key code
    {Kind::KeyUp, "KeyUp", kWhen | kObject | kA},                // a: key code
    {Kind::Screen, "Screen", kA | kB},                           // width, height
    {Kind::Dpi, "Dpi", kA},
    {Kind::Depth, "Depth", kA},
    {Kind::SingleInstance, "SingleInstance", kA | kText},        // 1: acquired; the lock's key
    {Kind::Folder, "Folder", kA | kB},                           // 0 program, 1 data; 1: not empty
    {Kind::Seed, "Seed", kA | kB},                               // seed; b 1: numbers follow as Random
    {Kind::Random, "Random", kA},                                // the double's bits
    {Kind::SoundPrepared, "SoundPrepared", kA | kB},             // slot, 1: prepared
    {Kind::File, "File", kA | kB | kText | kData | kError},      // see file_calls.h
    {Kind::Again, "Again", 0},
    {Kind::End, "End", kA | kB},                                 // exit status, signal
};

// The row of a kind's code; nullptr for a code no row has.
const KindInfo* kindInfo(std::uint8_t code);
const char* kindName(Kind kind);
bool isDelivery(Kind kind);

// One record. Deliveries name the frame they came in: 0 is the main event
// loop, n > 0 the n-th frame the game opened (its waits, and every call that
// changes a window or control, which may answer with a callback at once).
struct Record {
  Kind kind = Kind::End;
  std::uint64_t frame = 0;
  std::int64_t time = 0;  // milliseconds since the journal began
  std::uint64_t object = 0;
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::string text;
  std::string data;
  std::string error;
};

// Writes records; frames and times go as differences from the last delivery.
class Encoder {
 public:
  static void header(Bytes& out, std::string_view gameVersion);
  void encode(const Record& record, Bytes& out);

 private:
  std::uint64_t lastFrame_ = 0;
  std::int64_t lastTime_ = 0;
};

// Reads what an Encoder wrote; never trusts a byte.
class Decoder {
 public:
  enum class Header { Ok, NotJournal, OtherVersion };
  explicit Decoder(std::string_view bytes) : bytes_(bytes) {}
  Header readHeader();
  int version() const { return version_; }
  const std::string& gameVersion() const { return gameVersion_; }
  // The next record, or nothing at the end of the bytes or at damage.
  std::optional<Record> next();
  // Why reading stopped before the end; empty at a clean end.
  const std::string& damage() const { return damage_; }
  std::size_t offset() const { return pos_; }
  std::size_t recordsRead() const { return records_; }

 private:
  bool varint(std::uint64_t& out);
  bool signedVarint(std::int64_t& out);
  bool bytes(std::string& out);
  bool fail(std::string why);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t records_ = 0;
  int version_ = 0;
  std::string gameVersion_;
  std::string damage_;
  std::uint64_t lastFrame_ = 0;
  std::int64_t lastTime_ = 0;
};

}  // namespace tomiro::journal
