// Pieces both platform implementations share: the random generator, code
// page 932 text, the Japanese font faces and the resource names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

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

// Code page 932 (Windows Shift-JIS). Undecodable bytes become U+FFFD; a
// character the code page lacks becomes '?', as Windows writes it.
std::string fromCp932(const platform::Bytes& bytes);
platform::Bytes toCp932(const std::string& utf8);

// Maps the face names the game asks for onto the IPA Gothic fonts. Needs the
// application object; calling it again does no harm.
void installFontSubstitutions();
// The family the font system really uses for a requested face (for checks).
std::string resolvedFamily(const std::string& face);

// Resource path of ("WAVE", id) → ":/sounds/<id>.wav" and ("text", id) →
// ":/text/<id>.txt", type without case; empty for an unknown type.
std::string resourcePath(const std::string& type, int id);
// The resource's bytes; nothing when it is missing.
std::optional<platform::Bytes> loadResource(const std::string& type, int id);

}  // namespace tomiro::raster
