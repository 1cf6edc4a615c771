// xoshiro256** and splitmix64.
#include "platform/raster/random.h"

namespace tomiro::raster {
namespace {

// Callers pass only 7, 32 and 45, so neither shift amount reaches 64.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

// One running splitmix64 state fills all four words in turn; its output step is invertible, so the
// four distinct states give four distinct words.
void UniformRandom::seed(std::uint64_t seed) {
  std::uint64_t state = seed;
  for (auto& s : s_) s = splitmix64(state);
}

std::uint64_t UniformRandom::nextBits() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// The top 53 bits scaled by 2^-53: the largest result is (2^53 − 1) / 2^53, so 1.0 never comes
// out.
double UniformRandom::next() { return static_cast<double>(nextBits() >> 11) * 0x1.0p-53; }

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b) {
  std::uint64_t state = a ^ rotl(b, 32);
  // The first output is thrown away; the second, xored with b, is the mixed seed.
  splitmix64(state);
  return splitmix64(state) ^ b;
}

}  // namespace tomiro::raster
