// What a journal holds: its records and bytes by kind, how long the run was
// and how many bytes a minute of it took (the figures of the README).
//   journalstat FILE…
#include <cstdio>
#include <map>
#include <string>

#include "platform/journal/format.h"
#include "platform/journal/journal_file.h"
#include "replay/printable.h"

int main(int argc, char** argv) {
  using namespace tomiro::journal;
  if (argc < 2) {
    std::fprintf(stderr, "usage: journalstat FILE…\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    Bytes bytes;
    std::string error;
    if (!readJournalFile(argv[i], bytes, error)) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
      return 2;
    }
    // The decoder works on text, so the file's bytes are copied unchanged into a std::string.
    const std::string text(bytes.begin(), bytes.end());
    Decoder d(text);
    if (d.readHeader() != Decoder::Header::Ok) {
      std::fprintf(stderr, "%s: not a journal of format %d\n", argv[i], kFormatVersion);
      return 2;
    }
    struct Count {
      std::size_t records = 0;
      std::size_t bytes = 0;
    };
    // The counts are keyed by the kind's name, so std::map prints the kinds in alphabetical order.
    std::map<std::string, Count> kinds;
    std::int64_t last = 0;
    while (auto r = d.next()) {
      Count& c = kinds[kindName(r->kind)];
      ++c.records;
      c.bytes += d.recordEnd() - d.recordBegin();
      // Only delivery records advance the run's length, and the last one seen wins. Dividing by
      // 60000 below treats the time as milliseconds; for example, 90000 gives 1.5 minutes.
      if (isDelivery(r->kind)) last = r->time;
    }
    // The decoder counts checks itself instead of returning them from next(), so they are added as
    // a row of their own after the loop.
    if (d.checks() > 0) kinds["Check"] = {d.checks(), d.checkBytes()};
    const double minutes = static_cast<double>(last) / 60000.0;
    // The rate divides all record bytes, d.offset(), by the minutes, and prints 0 when no delivery
    // gave a time. The temporary damage string lives until the end of the full expression, so its
    // c_str() remains valid during the call.
    std::printf("%s: game %s, %zu bytes of records, %.1f min of play, %.0f bytes a minute%s\n",
                argv[i], tomiro::replay::printable(d.gameVersion()).c_str(), d.offset(), minutes,
                minutes > 0 ? static_cast<double>(d.offset()) / minutes : 0.0,
                d.damage().empty() ? "" : (" (damaged: " + d.damage() + ")").c_str());
    if (d.stopped() != 0) std::printf("  stopped early: %s\n", stopReasonText(d.stopped()));
    for (const auto& [name, c] : kinds)
      std::printf("  %-15s %7zu records %9zu bytes\n", name.c_str(), c.records, c.bytes);
  }
  return 0;
}
