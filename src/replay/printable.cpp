// Journal text made safe for a terminal.
#include "replay/printable.h"

#include <cstdint>

namespace tomiro::replay {

namespace {

// The length of the well-formed UTF-8 sequence at `at` and its code point;
// 0 when the bytes there are not one (overlong, a surrogate, beyond U+10FFFF, cut).
std::size_t sequence(std::string_view s, std::size_t at, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[at + i]); };
  const std::uint8_t lead = byte(0);
  std::size_t n = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  if (lead >= 0xc2 && lead <= 0xdf) n = 2, min = 0x80, cp = lead & 0x1f;
  else if (lead >= 0xe0 && lead <= 0xef) n = 3, min = 0x800, cp = lead & 0x0f;
  else if (lead >= 0xf0 && lead <= 0xf4) n = 4, min = 0x10000, cp = lead & 0x07;
  else return 0;
  if (s.size() - at < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3f);
  }
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return n;
}

// Characters a terminal acts on, or that reorder or break the line as shown.
bool steers(char32_t cp) {
  return cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp <= 0x9f) || cp == '\\' || cp == 0x061c ||
         cp == 0x200e || cp == 0x200f || (cp >= 0x2028 && cp <= 0x202e) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

void escape(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const std::size_t n = sequence(text, at, cp);
    if (n == 0) {
      escape(out, text.substr(at, 1));
      ++at;
      continue;
    }
    if (steers(cp)) escape(out, text.substr(at, n));
    else out.append(text.substr(at, n));
    at += n;
  }
  return out;
}

}  // namespace tomiro::replay
