// Writes where the game's controls stand, read from the windows' own tables,
// for the scripts that drive the real program (places.sh, sourced by bash)
// and for the screen probe (places.h); and the rules those scripts count on
// (rules.sh).
//   tomiro_places <folder>
#include <cctype>
#include <fstream>
#include <iostream>
#include <string>

#include "bass/catch_window_layout.h"
#include "cast/lure_window_layout.h"
#include "core/layout.h"
#include "core/rules.h"
#include "help/help_window_layout.h"
#include "record/record_window_layout.h"
#include "shell/farewell_layout.h"
#include "shell/main_window_layout.h"
#include "shell/splash_layout.h"

namespace {

using tomiro::core::ControlDesign;
using tomiro::core::WindowLayout;
using tomiro::platform::Rect;

constexpr const WindowLayout* kLayouts[] = {
    &tomiro::shell::kForm1Layout,  &tomiro::cast::kForm2Layout, &tomiro::bass::kForm3Layout,
    &tomiro::record::kForm4Layout, &tomiro::shell::kForm5Layout, &tomiro::help::kForm6Layout,
    &tomiro::shell::kForm7Layout,
};

constexpr const char* kPreamble =
    "Where the game's controls stand, written at build time by tools/places from\n"
    "the windows' tables: do not edit. Pixels at 96 dpi; dialogs grow with the\n"
    "density as their tables say. Form1's places are from the play area's\n"
    "corner (ORG_X, ORG_Y), every other window's from its client area's corner.\n";

// The preamble as comment lines behind `mark`.
std::string commented(const char* mark) {
  std::string text, line;
  for (const char* c = kPreamble; *c; ++c) {
    line += *c;
    if (*c == '\n') {
      text += mark + (' ' + line);
      line.clear();
    }
  }
  return text;
}

// "chkRUAR(0)" → "chkRUAR_0".
std::string identifier(const std::string& name) {
  std::string id;
  for (char c : name) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  while (!id.empty() && id.back() == '_') id.pop_back();
  return id;
}

const char* growName(tomiro::core::Grow grow) {
  switch (grow) {
    case tomiro::core::Grow::All: return "all";
    case tomiro::core::Grow::Size: return "size";
    case tomiro::core::Grow::None: return "none";
  }
  return "none";
}

std::string quad(const Rect& r) {
  return std::to_string(r.x) + ' ' + std::to_string(r.y) + ' ' + std::to_string(r.w) + ' ' +
         std::to_string(r.h);
}

void writeShell(std::ostream& out) {
  out << commented("#") << "#\n";
  out << "#   PLACE[Window.control]   \"x y w h\"\n"
         "#   CENTRE[Window.control]  \"x y\"\n"
         "#   GROWS[Window.control]   how it grows with the dialogs: all (place and\n"
         "#                           size), size, or none\n"
         "#   CLIENT[Window]          \"w h\", the client area\n"
         "#   CORNER[Window]          \"x y\", the outer corner of a window that stands at\n"
         "#                           a fixed place, from the play area's corner\n";
  out << "declare -gA PLACE=() CENTRE=() GROWS=() CLIENT=() CORNER=()\n";
  for (const WindowLayout* w : kLayouts) {
    if (w->kind != tomiro::platform::WindowKind::Main)
      out << "CLIENT[" << w->name << "]=\"" << w->client.w << ' ' << w->client.h << "\"\n";
    if (w->corner)
      out << "CORNER[" << w->name << "]=\"" << w->corner->x << ' ' << w->corner->y << "\"\n";
    for (const ControlDesign& c : w->controls) {
      const Rect r = tomiro::core::placeInWindow(*w, c);
      const std::string key = std::string(w->name) + '.' + c.name;
      out << "PLACE[" << key << "]=\"" << quad(r) << "\"\n";
      out << "CENTRE[" << key << "]=\"" << r.x + r.w / 2 << ' ' << r.y + r.h / 2 << "\"\n";
      out << "GROWS[" << key << "]=" << growName(c.grow) << "\n";
    }
  }
}

void writeHeader(std::ostream& out) {
  out << commented("//");
  out << "#pragma once\n\nnamespace tomiro::places {\n\n"
         "struct Place {\n  int x, y, w, h;\n};\n";
  for (const WindowLayout* w : kLayouts) {
    out << '\n';
    for (const ControlDesign& c : w->controls) {
      const Rect r = tomiro::core::placeInWindow(*w, c);
      out << "inline constexpr Place " << w->name << '_' << identifier(c.name) << "{" << r.x
          << ", " << r.y << ", " << r.w << ", " << r.h << "};\n";
    }
  }
  out << "\n}  // namespace tomiro::places\n";
}

// The rules a script counts on (a game's casts, its places, when searches
// come), so that none copies them.
void writeRules(std::ostream& out) {
  out << "# The game's rules, written at build time by tools/places from core/rules.h:\n"
         "# do not edit.\n";
  out << "CASTS_PER_GAME=" << tomiro::kCastsPerGame << "\n";
  out << "PLACES=" << tomiro::kPlaces << "\n";
  out << "SEARCHES_AT_START=" << tomiro::kSearchesAtStart << "\n";
  out << "SEARCH_GRANT_CASTS=(";
  for (std::size_t i = 0; i < tomiro::kSearchGrantCasts.size(); ++i)
    out << (i ? " " : "") << tomiro::kSearchGrantCasts[i];
  out << ")\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tomiro_places <folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  std::ofstream shell(folder + "/places.sh");
  writeShell(shell);
  std::ofstream header(folder + "/places.h");
  writeHeader(header);
  std::ofstream rules(folder + "/rules.sh");
  writeRules(rules);
  shell.close();
  header.close();
  rules.close();
  if (!shell || !header || !rules) {
    std::cerr << "tomiro_places: cannot write into " << folder << "\n";
    return 1;
  }
  return 0;
}
