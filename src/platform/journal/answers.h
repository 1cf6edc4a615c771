// The machine's answers in the journal: one row for each question of the
// platform's (platform::Question), and one codec for each type of answer,
// which puts the answer into a record's fields and reads it back. The
// recorder writes and the replayer reads every question by its row, so a
// new question whose answer type has a codec is one row here.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "platform/journal/file_calls.h"
#include "platform/journal/format.h"
#include "platform/platform.h"

namespace tomiro::journal {

// The numbers a replayed answer may hold; anything else is damage.
struct Range {
  std::int64_t low = INT_MIN;
  std::int64_t high = INT_MAX;
  bool holds(std::int64_t v) const { return v >= low && v <= high; }
};

template <class Q>
struct AnswerRow {
  using Answer = typename Q::Answer;
  Kind kind;
  // What a departure says the game asked for ("the screen's size"); the
  // question's argument follows it.
  const char* asked;
  // An answer equal to the last one of its kind goes as Again: the screen is
  // asked for at every window made.
  bool again = false;
  // Tells apart the questions that share a kind, in a (-1: none share it).
  std::int64_t tag = -1;
  // Kind::Answer: the question's own code, in the record's object; never
  // reused. A new question needs no kind of its own.
  std::uint64_t code = 0;
  // The question's argument, in the record's text, by its path's key when
  // `keyed` (the journal holds no path of the machine). A replay whose game
  // asks with another argument departs there.
  std::string Q::*argument = nullptr;
  bool keyed = false;
  // A number beyond `range` is damage, told as "<damage> <number><unit>".
  Range range = {};
  const char* damage = "an answer of";
  const char* unit = "";
  // What the game gets once the replay has stopped.
  Answer stopped = {};
  // A folder the replay gives where one was given: the real one stays out
  // of the journal, and nothing is made in it.
  const char* replayed = "";
  // The paths below a folder are keyed by it from its answer on.
  void (*settle)(PathKeys& keys, const Answer& answer) = nullptr;
};

// The one table: the bytes of each row's records stay as they are, or the
// format's version goes up (format.h).
inline const auto kAnswers = std::tuple{
    AnswerRow<platform::ScreenSize>{.kind = Kind::Screen,  // a: width, b: height
                                    .asked = "the screen's size",
                                    .again = true,
                                    .range = {0, 100000},
                                    .damage = "a screen of"},
    AnswerRow<platform::ScreenDpi>{.kind = Kind::Dpi,
                                   .asked = "the screen's density",
                                   .again = true,
                                   .range = {1, 10000},
                                   .damage = "a density of",
                                   .unit = " dpi",
                                   .stopped = 96},
    AnswerRow<platform::ColorDepth>{.kind = Kind::Depth,
                                    .asked = "the colour depth",
                                    .again = true,
                                    .range = {0, 64},
                                    .damage = "a colour depth of",
                                    .stopped = 32},
    AnswerRow<platform::SingleInstance>{.kind = Kind::SingleInstance,  // a: 1 acquired
                                        .asked = "the lock",
                                        .argument = &platform::SingleInstance::lockPath,
                                        .keyed = true},
    AnswerRow<platform::ProgramFolder>{
        .kind = Kind::Folder,  // b: 1 given
        .asked = "the program's folder",
        .tag = 0,
        .replayed = "/replayed/program/",
        .settle = [](PathKeys& keys, const std::string& f) { keys.setProgramFolder(f); }},
    AnswerRow<platform::DataFolder>{
        .kind = Kind::Folder,
        .asked = "the player's data folder",
        .tag = 1,
        .replayed = "/replayed/data/tomiro/",
        .settle = [](PathKeys& keys, const std::string& f) { keys.setDataFolder(f); }},
    AnswerRow<platform::Setting>{.kind = Kind::Answer,  // a: 1 has a value, data: the value
                                 .asked = "the setting",
                                 .code = 1,
                                 .argument = &platform::Setting::key},
};

template <class Q>
const AnswerRow<Q>& answerRow() {
  return std::get<AnswerRow<Q>>(kAnswers);
}

// Where the last answer of a question is kept for Again: by its kind, and
// by its code among the Answer records.
template <class Q>
std::uint64_t againSlot() {
  const AnswerRow<Q>& row = answerRow<Q>();
  return static_cast<std::uint64_t>(row.kind) | (row.code << 8);
}

// An answer of each type in a record's fields (`put`) and back (`get`);
// `fits` checks the numbers a replayed one holds, `shown` tells them.
template <class A>
struct Codec;

template <>
struct Codec<platform::Size> {
  static void put(const platform::Size& s, Record& r) {
    r.a = s.w;
    r.b = s.h;
  }
  static platform::Size get(const Record& r, const char*) {
    return {static_cast<int>(r.a), static_cast<int>(r.b)};
  }
  static bool fits(const Record& r, Range range) { return range.holds(r.a) && range.holds(r.b); }
  static std::string shown(const Record& r) {
    return std::to_string(r.a) + "×" + std::to_string(r.b);
  }
};

template <>
struct Codec<int> {
  static void put(int v, Record& r) { r.a = v; }
  static int get(const Record& r, const char*) { return static_cast<int>(r.a); }
  static bool fits(const Record& r, Range range) { return range.holds(r.a); }
  static std::string shown(const Record& r) { return std::to_string(r.a); }
};

template <>
struct Codec<bool> {
  static void put(bool v, Record& r) { r.a = v ? 1 : 0; }
  static bool get(const Record& r, const char*) { return r.a != 0; }
  static bool fits(const Record&, Range) { return true; }
  static std::string shown(const Record& r) { return std::to_string(r.a); }
};

// A folder: only whether one was given.
template <>
struct Codec<std::string> {
  static void put(const std::string& folder, Record& r) { r.b = folder.empty() ? 0 : 1; }
  static std::string get(const Record& r, const char* replayed) { return r.b ? replayed : ""; }
  static bool fits(const Record&, Range) { return true; }
  static std::string shown(const Record& r) { return std::to_string(r.b); }
};

template <>
struct Codec<std::optional<std::string>> {
  static void put(const std::optional<std::string>& v, Record& r) {
    r.a = v ? 1 : 0;
    r.data = v.value_or("");
  }
  static std::optional<std::string> get(const Record& r, const char*) {
    if (r.a == 0) return std::nullopt;
    return r.data;
  }
  static bool fits(const Record&, Range) { return true; }
  static std::string shown(const Record& r) { return r.data; }
};

// The question's argument as the journal keeps it; empty when it has none.
template <class Q>
std::string argumentOf(const Q& question, const PathKeys& keys) {
  const AnswerRow<Q>& row = answerRow<Q>();
  if (!row.argument) return {};
  const std::string& value = question.*row.argument;
  return row.keyed ? keys.key(value) : value;
}

// The record of a question answered.
template <class Q>
Record answerRecord(const platform::Asked<Q>& asked, const PathKeys& keys) {
  const AnswerRow<Q>& row = answerRow<Q>();
  Record r;
  r.kind = row.kind;
  if (row.kind == Kind::Answer) r.object = row.code;
  Codec<typename Q::Answer>::put(asked.answer, r);
  if (row.tag >= 0) r.a = row.tag;
  r.text = argumentOf(asked.question, keys);
  return r;
}

}  // namespace tomiro::journal
