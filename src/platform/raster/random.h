// The random generator both platforms and the journal use; no toolkit.
#pragma once

#include <cstdint>

namespace tomiro::raster {

// xoshiro256** seeded through splitmix64: small, fast and the same sequence on
// every machine, so a seed replays a game exactly.
class UniformRandom {
 public:
  explicit UniformRandom(std::uint64_t seed = 1) { this->seed(seed); }
  void seed(std::uint64_t seed);
  std::uint64_t nextBits();
  // Uniform in [0, 1), 53 bits of precision.
  double next();

 private:
  std::uint64_t s_[4] = {};
};

// One round of splitmix64: a well-spread seed from a few numbers.
std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b);

}  // namespace tomiro::raster
