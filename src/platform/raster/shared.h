// Pieces both platform implementations share: the random generator (random.h), code
// page 932 text, the Japanese font faces and the resource names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/raster/random.h"

namespace tomiro::raster {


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
