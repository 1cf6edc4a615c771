// The journal's file format (docs/journal.md): two header lines, then
// records. A record is its kind's code in one byte followed by the fields
// its row of kKinds lists, always in the same order: numbers as LEB128
// varints (signed ones zigzagged), texts as a length and their bytes. The
// records go in blocks, each closed by a Check of its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/delivery.h"
#include "platform/platform.h"

namespace tomiro::journal {

using platform::Bytes;

// Bumped whenever a reader of the previous version could misread a file of
// this one, a new kind included: readers take their own version only.
inline constexpr int kFormatVersion = 4;
// First line: this and the format version; second line: "game " and the
// version of the program that wrote it.
inline constexpr std::string_view kMagic = "tomiro journal ";
// A journal is a few hundred KiB at most; anything far beyond is not one.
inline constexpr std::size_t kMaxJournalBytes = 64u << 20;
// The longest text, data or error of a record, on both sides: the writer
// stops its journal rather than cut a text (a cut text would replay as
// something the game never received). No text the game receives comes near.
inline constexpr std::size_t kMaxTextBytes = 1u << 16;
// Records go in blocks, each closed by a Check of its bytes: a block is
// closed after the record that brings it to this many bytes. A check costs
// six bytes, about 0.6% of a journal's size.
inline constexpr std::size_t kBlockBytes = 1024;
// The most records a block of the writer's holds: records of a byte each
// short of kBlockBytes, then the closing's Stop and End.
inline constexpr std::size_t kMaxBlockRecords = kBlockBytes + 1;
// The bytes of a Check, and of the closing Stop, End and Check at most.
inline constexpr std::size_t kMaxCheckBytes = 1 + 5;
inline constexpr std::size_t kMaxClosingBytes = (1 + 1) + (1 + 5 + 5) + kMaxCheckBytes;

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
  // The writer kept no more records from here on, a: why (StopReason); the
  // run went on.
  Stop = 29,
  // How the run ended.
  End = 30,
  // The main window lost the keyboard to another program (a delivery).
  Deactivate = 40,
  // 41: a kept setting, format 3; now an Answer.
  // The machine's answer to a question without a kind of its own: object,
  // the question's code (its row in journal/answers.h); the answer in the
  // fields its row puts it in.
  Answer = 42,
  // Closes a block: a, the CRC-32 of the bytes from the block's first byte
  // (the file's first for the first block) up to this record.
  Check = 31,
};

enum class StopReason : std::uint8_t {
  NoRoom = 1,      // the disk refused to grow the file
  TooLarge = 2,    // the journal reached kMaxJournalBytes
  LongText = 3,    // a record held a text longer than kMaxTextBytes
};
// "no room left on the disk", …; "?" for a number no reason has.
const char* stopReasonText(std::int64_t reason);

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
    {Kind::Stop, "Stop", kA},                                    // StopReason
    {Kind::End, "End", kA | kB},                                 // exit status, signal
    {Kind::Deactivate, "Deactivate", kWhen | kObject},
    {Kind::Answer, "Answer", kObject | kA | kB | kText | kData},  // see answers.h
    {Kind::Check, "Check", kA},                                  // CRC-32 of the block
};

// The row of a kind's code; nullptr for a code no row has.
const KindInfo* kindInfo(std::uint8_t code);
const char* kindName(Kind kind);
bool isDelivery(Kind kind);

// One record. Deliveries name the frame they came in: 0 is the main event
// loop, n > 0 the n-th wait the game opened (pumpEvents, sleep, showModal,
// messageBox); nothing the game sets calls back inside the call.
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

// CRC-32 (the one of zip and PNG). No allocation, no state: safe in a
// signal handler.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

// These write by hand into `out` and return the bytes written; safe in a
// signal handler. A Check closing the block of `blockSize` bytes at `block`:
std::size_t putCheck(std::uint8_t* out, const std::uint8_t* block, std::size_t blockSize);
// The run's closing (Stop when `stop` is not 0, End, Check) at the end of the
// open block, which it closes: at most kMaxClosingBytes.
std::size_t putClosing(std::uint8_t* block, std::size_t blockSize, int stop, int status,
                       int signal);
// Closes the block that began at `blockStart` in `out`.
void appendCheck(Bytes& out, std::size_t blockStart);

struct Record;
// A whole journal of `records` in blocks of `perBlock` records, each closed
// by its check; the last one left open, as a killed writer leaves it, unless
// `closeLast`. For the tools and tests that make journals by hand.
Bytes encodeJournal(std::string_view gameVersion, const std::vector<Record>& records,
                    std::size_t perBlock = 64, bool closeLast = true);

// Writes records; frames and times go as differences from the last delivery.
class Encoder {
 public:
  static void header(Bytes& out, std::string_view gameVersion);
  void encode(const Record& record, Bytes& out);

 private:
  std::uint64_t lastFrame_ = 0;
  std::int64_t lastTime_ = 0;
};

// Reads what an Encoder wrote; never trusts a byte. A block's records come
// out only once its Check matched; records after the last check (a writer
// that was killed) come out as they are, up to any End or Stop, which only a
// check can vouch for.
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
  // How far the bytes were read; at damage, where it was found (a checksum
  // that does not match: the first byte of its block).
  std::size_t offset() const { return pos_; }
  std::size_t recordsRead() const { return records_; }
  // Why the writer stopped keeping records (a checked Stop), or 0.
  std::int64_t stopped() const { return stopped_; }
  // Where the record next() returned last begins and ends in the bytes.
  std::size_t recordBegin() const { return recordBegin_; }
  std::size_t recordEnd() const { return recordEnd_; }
  // The checks read so far and their bytes.
  std::size_t checks() const { return checks_; }
  std::size_t checkBytes() const { return checkBytes_; }

 private:
  struct Read {
    Record record;
    std::size_t begin, end;
  };
  void readBlock();
  void endBlock(bool checked);
  std::optional<Record> parse();
  bool varint(std::uint64_t& out);
  bool signedVarint(std::int64_t& out);
  bool bytes(std::string& out);
  bool fail(std::string why);
  bool atEnd() const;

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t records_ = 0;
  int version_ = 0;
  std::string gameVersion_;
  std::string damage_;
  std::uint64_t lastFrame_ = 0;
  std::int64_t lastTime_ = 0;
  std::deque<Read> ready_;
  std::size_t blockStart_ = 0;
  bool done_ = false;
  std::int64_t stopped_ = 0;
  std::size_t recordBegin_ = 0, recordEnd_ = 0;
  std::size_t checks_ = 0, checkBytes_ = 0;
};

// The record kind of an event the game receives, and back (nothing for a
// kind that is no event).
Kind kindOf(platform::Event::Kind kind);
std::optional<platform::Event::Kind> eventKindOf(Kind kind);

// Mouse buttons as the journal numbers them.
std::int64_t buttonCode(platform::MouseButton button);
std::optional<platform::MouseButton> buttonOf(std::int64_t code);

}  // namespace tomiro::journal
