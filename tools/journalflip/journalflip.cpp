// Flips single bits of a journal, spread evenly over its bytes, replays each
// copy to the whole game on the simulation and counts how the replays ended.
// A journal whose bytes changed must never replay with status 0 as if whole.
//   journalflip FILE [FLIPS]     (700 by default)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/journal/journal_file.h"
#include "platform/sim/sim_platform.h"
#include "replay/replay.h"

int main(int argc, char** argv) {
  using namespace tomiro;
  if (argc < 2) {
    std::fprintf(stderr, "usage: journalflip FILE [FLIPS]\n");
    return 2;
  }
  platform::Bytes whole;
  std::string error;
  if (!journal::readJournalFile(argv[1], whole, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 2;
  }
  const std::size_t flips = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 700;
  const std::size_t bits = whole.size() * 8;
  const auto pictures = std::make_shared<sim::PictureCache>();
  int asWhole = 0, damaged = 0, departed = 0, cut = 0, other = 0, refused = 0;
  for (std::size_t i = 0; i < flips && bits > 0; ++i) {
    const std::size_t bit = i * bits / flips;
    platform::Bytes flipped = whole;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    sim::SimPlatform::Options options;
    options.pictures = pictures;
    sim::SimPlatform simulation(options);
    const replay::Result r = replay::replayJournal(flipped, simulation);
    const auto says = [&r](const char* what) { return r.message.find(what) != std::string::npos; };
    if (r.status == 0) {
      ++asWhole;
      std::printf("bit %zu (byte %zu): status 0\n", bit, bit / 8);
    } else if (r.status == 2) {
      ++refused;
    } else if (says("damaged at record")) {
      ++damaged;
    } else if (says("departure at record")) {
      ++departed;
    } else if (says("cut short")) {
      ++cut;
    } else {
      ++other;
    }
  }
  std::printf("%zu flips of %s (%zu bytes): status 0 %d; status 1: damaged %d, departure %d, "
              "cut short %d, other %d; status 2 %d\n",
              flips, argv[1], whole.size(), asWhole, damaged, departed, cut, other, refused);
  return asWhole == 0 ? 0 : 1;
}
