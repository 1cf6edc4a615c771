// libFuzzer target: any bytes as a journal, replayed to the whole game on
// the simulation. Whatever they hold, the replay ends with 0, 1 or 2, says
// why it is not 0, and never crashes, leaks or trips a sanitizer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/sim/sim_platform.h"
#include "replay/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Decoded once for every input.
  static const auto pictures = std::make_shared<tomiro::sim::PictureCache>();
  tomiro::sim::SimPlatform::Options options;
  options.pictures = pictures;
  tomiro::sim::SimPlatform simulation(options);
  const tomiro::platform::Bytes bytes(data, data + size);
  const tomiro::replay::Result r = tomiro::replay::replayJournal(bytes, simulation);
  if (r.status < 0 || r.status > 2 || (r.status != 0 && r.message.empty())) {
    std::fprintf(stderr, "journal fuzz: status %d, message \"%s\"\n", r.status, r.message.c_str());
    std::abort();
  }
  return 0;
}
