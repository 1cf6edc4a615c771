// Each whole-file operation journaled and answered again: every answer (a
// failure, an absent file, an empty one) comes back from its one record as
// the file system gave it; a call that hands in something else departs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/journal/file_calls.h"

namespace tomiro::journal {
namespace {

using platform::Failure;
using platform::FileImage;
using platform::Result;

// Answers whatever the test set.
class ScriptedFiles final : public platform::FileSystem {
 public:
  // Starts as a success with no file, so a case that sets nothing loads an absent file.
  Result<std::optional<FileImage>> loaded = std::optional<FileImage>();
  Result<> outcome;
  bool writable = false;
  std::int64_t clock = 0;
  std::string text;

  // Each call ignores its arguments and returns the field the case set, so between recording and
  // replay only the arguments the game hands in can differ.
  Result<std::optional<FileImage>> load(const std::string&, std::size_t) override { return loaded; }
  Result<> save(const std::string&, const FileImage&) override { return outcome; }
  Result<> keepAside(const std::string&, const std::string&) override { return outcome; }
  Result<> replace(const std::string&, const std::string&) override { return outcome; }
  Result<> remove(const std::string&) override { return outcome; }
  std::string formatTime(std::int64_t) override { return text; }
  std::int64_t now() override { return clock; }
  bool folderWritable(const std::string&) override { return writable; }
  Result<> makeFolder(const std::string&) override { return outcome; }
};

// Results are turned into text so that a recorded call and a replayed call compare with one string
// equality.
std::string said(const Result<>& r) { return r ? "done" : "failed: " + r.error(); }
// A load reads as failed, as absent, or as the quoted bytes with their stamp and any marks, so an
// empty file and no file give different text.
std::string said(const Result<std::optional<FileImage>>& r) {
  if (!r) return "failed: " + r.error();
  if (!r.value()) return "absent";
  const FileImage& f = *r.value();
  std::string s(1, '\'');
  s.append(f.bytes.begin(), f.bytes.end()).append("' at ").append(std::to_string(f.stamp));
  if (f.marks.readOnly) s.append(" read-only");
  if (f.marks.other) s.append(" other");
  return s;
}

// The recorder around the scripted files, and a replayer answering from
// what the recorder wrote, in order.
struct Journaled {
  // One PathKeys serves both sides, so paths are keyed the same way when written and when matched.
  PathKeys keys;
  ScriptedFiles inner;
  std::vector<Record> records;
  // Index of the next recorded record the replay may hand out.
  std::size_t next = 0;
  std::vector<std::string> departures;
  // Each recorded call appends its record, in call order.
  RecordingFiles recording{inner, keys, [this](Record& r, const std::string&) { records.push_back(r); }};
  // Only the next record in order can answer, and only if sameFileCall matches it to the call.
  // Otherwise the call's description is kept and nullopt is returned, which the replayed file
  // system reports as the failure the replay has stopped.
  ReplayedFiles replayed{keys, [this](const Record& asked) -> std::optional<Record> {
                           if (next < records.size() && sameFileCall(asked, records[next]))
                             return records[next++];
                           departures.push_back(describeFileCall(asked));
                           return std::nullopt;
                         }};
  // With the program folder set, paths under /game/ are described with the P: key, as the
  // departure test shows.
  Journaled() { keys.setProgramFolder("/game/"); }
};

using Call = std::function<std::string(platform::FileSystem&)>;

// The size argument 100 is ignored by the scripted files.
Call loadOf(const std::string& path) {
  return [path](platform::FileSystem& f) { return said(f.load(path, 100)); };
}
// Four bytes, a stamp and the first mark set; a description counts one byte more, so these 4 bytes
// are described as 5.
const FileImage kImage{{'r', 'o', 'w', 's'}, 1797216925, {true, false}};
const Call kSave = [](platform::FileSystem& f) { return said(f.save("/game/tomiro.dat", kImage)); };

TEST(FileCalls, EveryAnswerComesBackFromItsOneRecord) {
  // The length is given, so the leading NUL byte is kept.
  const std::string odd("\0\xff\r\n", 4);
  const struct {
    const char* what;
    std::function<void(ScriptedFiles&)> set;
    Call call;
  } cases[] = {
      {"no file", [](ScriptedFiles&) {}, loadOf("/game/tomiro.dat")},
      {"a file",
       [&](ScriptedFiles& s) {
         // Odd bytes, a negative stamp and both marks, to show that each survives the record.
         s.loaded = std::optional<FileImage>(FileImage{{odd.begin(), odd.end()}, -1, {true, true}});
       },
       loadOf("/game/tomiro.dat")},
      // Its byte of marks tells it from no file.
      {"an empty file", [](ScriptedFiles& s) { s.loaded = std::optional<FileImage>(FileImage{}); },
       loadOf("/game/tomiro.dat")},
      {"a load that fails", [](ScriptedFiles& s) { s.loaded = Failure{"Permission denied"}; },
       loadOf("/elsewhere/tomiro.dat")},
      {"a save", [](ScriptedFiles&) {}, kSave},
      {"a save that fails", [](ScriptedFiles& s) { s.outcome = Failure{"No space left on device"}; }, kSave},
      {"kept aside", [](ScriptedFiles& s) { s.outcome = Failure{"File exists"}; },
       [](platform::FileSystem& f) { return said(f.keepAside("/game/tomiro.dat", "/game/aside")); }},
      {"replaced", [](ScriptedFiles&) {},
       [](platform::FileSystem& f) { return said(f.replace("/game/a", "/game/b")); }},
      {"removed", [](ScriptedFiles& s) { s.outcome = Failure{"Operation not permitted"}; },
       [](platform::FileSystem& f) { return said(f.remove("/game/a")); }},
      {"a folder made", [](ScriptedFiles& s) { s.outcome = Failure{"Not a directory"}; },
       [](platform::FileSystem& f) { return said(f.makeFolder("/home/p/.local/share/tomiro/")); }},
      {"a writable folder", [](ScriptedFiles& s) { s.writable = true; },
       [](platform::FileSystem& f) { return std::to_string(f.folderWritable("/game/")); }},
      {"the clock", [](ScriptedFiles& s) { s.clock = 1797216925; },
       [](platform::FileSystem& f) { return std::to_string(f.now()); }},
      {"a time's text", [](ScriptedFiles& s) { s.text = "2026/12/14 02:55:25"; },
       [](platform::FileSystem& f) { return f.formatTime(1797216925); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Journaled j;
    c.set(j.inner);
    // The same call goes through the recorder and then through the replayer, and both must read
    // the same.
    const std::string recorded = c.call(j.recording);
    // Each call, even one that fails, leaves exactly one record.
    ASSERT_EQ(j.records.size(), 1u);
    EXPECT_EQ(c.call(j.replayed), recorded);
    // The streamed departure is evaluated only when the check fails, that is, only when the list
    // is not empty.
    EXPECT_TRUE(j.departures.empty()) << j.departures[0];
  }
}

TEST(FileCalls, ACallThatHandsInSomethingElseDepartsAndTheReplayAnswersNoMore) {
  const struct {
    const char* what;
    Call replayed;
    const char* departure;
  } cases[] = {
      {"other bytes", [](platform::FileSystem& f) {
         FileImage other = kImage;
         other.bytes.push_back('!');
         return said(f.save("/game/tomiro.dat", other));
       }, "save P:tomiro.dat 1797216925 (6 bytes)"},
      {"another stamp", [](platform::FileSystem& f) {
         FileImage other = kImage;
         ++other.stamp;
         return said(f.save("/game/tomiro.dat", other));
       }, "save P:tomiro.dat 1797216926 (5 bytes)"},
      {"another file", [](platform::FileSystem& f) { return said(f.save("/game/other.dat", kImage)); },
       "save P:other.dat"},
      {"another operation", loadOf("/game/tomiro.dat"), "load P:tomiro.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Journaled j;
    // One save is recorded; each case replays a call that differs from it in one thing.
    kSave(j.recording);
    // The departing call gets the stopped replay's failure instead of the recorded answer.
    EXPECT_EQ(c.replayed(j.replayed), "failed: the replay has stopped");
    ASSERT_EQ(j.departures.size(), 1u);
    // rfind from position 0 checks that the description begins with the expected text.
    EXPECT_EQ(j.departures[0].rfind(c.departure, 0), 0u) << j.departures[0];
  }
}

}  // namespace
}  // namespace tomiro::journal
