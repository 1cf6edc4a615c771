// A fast look at an X screen for the scripts that drive the real program:
// pixel colours, waiting for colours, the colour of the fishing line, regions
// saved and compared, blobs of change, and the start-up time of a program
// measured from its exec to the moment its screen stops changing.
//
//   xprobe pixel X Y [X Y …]                 colours as RRGGBB, one a line
//   xprobe wait MS RRGGBB X Y [X Y …]        until every point has the colour
//   xprobe waitnot MS RRGGBB X Y [X Y …]     until no point has the colour
//   xprobe line X TOP HEIGHT                 the line colour crossing column X
//   xprobe waitcolumn MS RRGGBB X Y W H COL  until the colour shows in the region at a
//                                            column COL or further right (region-relative)
//   xprobe grab FILE X Y W H                 saves a region
//   xprobe diff FILE X Y W H                 box of the changes: "W H X Y" or "none"
//   xprobe waitdiff MS FILE X Y W H          until the region differs from FILE
//   xprobe blobs FILE X Y W H [GAP]          boxes of changes, "X Y W H RRGGBB" a line:
//                                            changed pixels up to GAP apart count as
//                                            connected, a box inside another is part of
//                                            it, RRGGBB is the commonest of the marker
//                                            frame colours in the box (000000: none)
//   xprobe first X Y H RRGGBB                the first row (from 0) of the column showing
//                                            the colour, or "none"
//   xprobe startup QUIET TIMEOUT X Y W H PX PY RRGGBB -- PROGRAM [ARGS]
//       starts PROGRAM and prints its pid, when the region first changed, when
//       the point (PX, PY) first showed RRGGBB, and when the region last changed
//       before it stayed quiet for QUIET ms (all in ms after the exec)
//   xprobe close WINDOW                      asks the window to close, as a window
//                                            manager's close button does (WM_DELETE_WINDOW)
//
// Exit status: 0 done, 1 timed out or nothing found, 2 bad use or no display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Image {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> px;  // 0xRRGGBB
  std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

Display* display = nullptr;

Image grab(int x, int y, int w, int h) {
  Image out;
  out.w = w;
  out.h = h;
  out.px.assign(static_cast<std::size_t>(w) * h, 0);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y,
                            static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return out;
  const bool fast = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                    image->green_mask == 0xff00 && image->blue_mask == 0xff;
  for (int row = 0; row < h; ++row) {
    if (fast) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(image->data + row * image->bytes_per_line);
      for (int col = 0; col < w; ++col) out.px[static_cast<std::size_t>(row) * w + col] = line[col] & 0xffffff;
    } else {
      for (int col = 0; col < w; ++col)
        out.px[static_cast<std::size_t>(row) * w + col] =
            static_cast<std::uint32_t>(XGetPixel(image, col, row)) & 0xffffff;
    }
  }
  XDestroyImage(image);
  return out;
}

std::uint32_t pixel(int x, int y) { return grab(x, y, 1, 1).at(0, 0); }

std::uint32_t parseColour(const char* s) { return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 16)); }

bool save(const std::string& file, const Image& image) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&image.w), sizeof image.w);
  out.write(reinterpret_cast<const char*>(&image.h), sizeof image.h);
  out.write(reinterpret_cast<const char*>(image.px.data()),
            static_cast<std::streamsize>(image.px.size() * sizeof(std::uint32_t)));
  return static_cast<bool>(out);
}

bool load(const std::string& file, Image& image) {
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(&image.w), sizeof image.w) ||
      !in.read(reinterpret_cast<char*>(&image.h), sizeof image.h) || image.w <= 0 || image.h <= 0)
    return false;
  image.px.resize(static_cast<std::size_t>(image.w) * image.h);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(image.px.data()),
                                   static_cast<std::streamsize>(image.px.size() * 4)));
}

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
  void add(int x, int y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
};

Box difference(const Image& a, const Image& b) {
  Box box;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x)
      if (a.at(x, y) != b.at(x, y)) box.add(x, y);
  return box;
}

// Groups of changed pixels, each within `gap` pixels of another of its group
// (gap 1: the eight neighbours), so that a dashed frame stays one group.
std::vector<Box> blobs(const Image& a, const Image& b, int gap) {
  std::vector<int> mark(a.px.size(), 0);
  std::vector<Box> out;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * a.w + x;
      if (mark[i] || a.px[i] == b.px[i]) continue;
      Box box;
      stack.push_back({x, y});
      mark[i] = 1;
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        box.add(cx, cy);
        for (int dy = -gap; dy <= gap; ++dy)
          for (int dx = -gap; dx <= gap; ++dx) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= a.w || ny >= a.h) continue;
            const std::size_t j = static_cast<std::size_t>(ny) * a.w + nx;
            if (mark[j] || a.px[j] == b.px[j]) continue;
            mark[j] = 1;
            stack.push_back({nx, ny});
          }
      }
      out.push_back(box);
    }
  return out;
}

const char* lineName(std::uint32_t c) {
  switch (c) {
    case 0xffff00: return "yellow";
    case 0x00ffff: return "cyan";
    case 0xff0000: return "red";
    case 0xff00ff: return "magenta";
    case 0xffffff: return "white";
    default: return nullptr;
  }
}

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int usage() {
  std::fputs("usage: see the top of bench/xprobe.cpp\n", stderr);
  return 2;
}

// Points from argv[from…] as pairs.
std::vector<std::pair<int, int>> points(int argc, char** argv, int from) {
  std::vector<std::pair<int, int>> out;
  for (int i = from; i + 1 < argc; i += 2) out.push_back({std::atoi(argv[i]), std::atoi(argv[i + 1])});
  return out;
}

int waitColours(int argc, char** argv, bool want) {
  if (argc < 6) return usage();
  const int limit = std::atoi(argv[2]);
  const std::uint32_t colour = parseColour(argv[3]);
  const auto pts = points(argc, argv, 4);
  const auto t0 = Clock::now();
  for (;;) {
    bool all = true;
    for (auto [x, y] : pts)
      if ((pixel(x, y) == colour) != want) {
        all = false;
        break;
      }
    if (all) {
      std::printf("%.0f\n", msSince(t0));
      return 0;
    }
    if (msSince(t0) > limit) return 1;
    pause(15);
  }
}

int startup(int argc, char** argv) {
  int sep = 0;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--") == 0) sep = i;
  if (sep != 11 || sep + 1 >= argc) return usage();
  const int quiet = std::atoi(argv[2]), limit = std::atoi(argv[3]);
  const int x = std::atoi(argv[4]), y = std::atoi(argv[5]), w = std::atoi(argv[6]),
            h = std::atoi(argv[7]);
  const int px = std::atoi(argv[8]), py = std::atoi(argv[9]);
  const std::uint32_t colour = parseColour(argv[10]);
  Image last = grab(x, y, w, h);
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The program's output must not hold the pipe of whoever reads ours.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      close(null);
    }
    execvp(argv[sep + 1], argv + sep + 1);
    _exit(127);
  }
  if (pid < 0) return 2;
  std::printf("pid=%d\n", static_cast<int>(pid));
  double firstShown = -1, firstChange = -1, lastChange = 0;
  for (;;) {
    const double t = msSince(t0);
    Image now = grab(x, y, w, h);
    if (now.px != last.px) {
      if (firstChange < 0) firstChange = t;
      lastChange = t;
      last = std::move(now);
    }
    if (firstShown < 0 && last.at(px - x, py - y) == colour) firstShown = t;
    // Quiet only counts once the program has shown something.
    if (firstShown >= 0 && firstChange >= 0 && msSince(t0) - lastChange > quiet) break;
    if (t > limit || waitpid(pid, nullptr, WNOHANG) == pid) {
      std::printf("first_change_ms=%.1f\nshown_ms=%.1f\nsettled_ms=none\n", firstChange, firstShown);
      std::fflush(stdout);
      return 1;
    }
    pause(2);
  }
  std::printf("first_change_ms=%.1f\nshown_ms=%.1f\nsettled_ms=%.1f\n", firstChange, firstShown,
              lastChange);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("xprobe: no display\n", stderr);
    return 2;
  }
  const std::string cmd = argv[1];
  if (cmd == "pixel") {
    for (auto [x, y] : points(argc, argv, 2)) std::printf("%06X\n", pixel(x, y));
    return 0;
  }
  if (cmd == "wait") return waitColours(argc, argv, true);
  if (cmd == "waitnot") return waitColours(argc, argv, false);
  if (cmd == "line") {
    if (argc != 5) return usage();
    const Image column = grab(std::atoi(argv[2]), std::atoi(argv[3]), 1, std::atoi(argv[4]));
    std::map<std::uint32_t, int> seen;
    for (std::uint32_t c : column.px)
      if (lineName(c)) ++seen[c];
    std::uint32_t best = 0;
    int most = 0;
    for (auto [c, n] : seen)
      if (n > most) best = c, most = n;
    std::printf("%s\n", most ? lineName(best) : "none");
    return most ? 0 : 1;
  }
  if (cmd == "first") {
    if (argc != 6) return usage();
    const Image column = grab(std::atoi(argv[2]), std::atoi(argv[3]), 1, std::atoi(argv[4]));
    const std::uint32_t colour = parseColour(argv[5]);
    for (int row = 0; row < column.h; ++row)
      if (column.at(0, row) == colour) {
        std::printf("%d\n", row);
        return 0;
      }
    std::puts("none");
    return 1;
  }
  if (cmd == "grab" || cmd == "diff" || cmd == "blobs") {
    if (argc != 7 && !(cmd == "blobs" && argc == 8)) return usage();
    const Image now = grab(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (cmd == "grab") return save(argv[2], now) ? 0 : 2;
    Image before;
    if (!load(argv[2], before) || before.w != now.w || before.h != now.h) return 2;
    if (cmd == "diff") {
      const Box b = difference(before, now);
      if (b.empty()) {
        std::puts("none");
        return 1;
      }
      std::printf("%d %d %d %d\n", b.x1 - b.x0 + 1, b.y1 - b.y0 + 1, b.x0, b.y0);
      return 0;
    }
    const auto found = blobs(before, now, argc == 8 ? std::max(1, std::atoi(argv[7])) : 1);
    int shown = 0;
    for (const Box& b : found) {
      const bool inside = std::any_of(found.begin(), found.end(), [&b](const Box& o) {
        return &o != &b && o.x0 <= b.x0 && o.y0 <= b.y0 && o.x1 >= b.x1 && o.y1 >= b.y1;
      });
      if (inside) continue;
      std::map<std::uint32_t, int> frame;
      for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
          const std::uint32_t c = now.at(x, y);
          if (c != before.at(x, y) && (c == 0xff00ff || c == 0x800000 || c == 0x0000ff || c == 0xffff00))
            ++frame[c];
        }
      std::uint32_t colour = 0;
      int most = 0;
      for (auto [c, n] : frame)
        if (n > most) colour = c, most = n;
      std::printf("%d %d %d %d %06X\n", b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1, colour);
      ++shown;
    }
    return shown ? 0 : 1;
  }
  if (cmd == "waitcolumn") {
    if (argc != 9) return usage();
    const int limit = std::atoi(argv[2]);
    const std::uint32_t colour = parseColour(argv[3]);
    const int col = std::atoi(argv[8]);
    const auto t0 = Clock::now();
    for (;;) {
      const Image now = grab(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
      for (int y = 0; y < now.h; ++y)
        for (int x = std::max(0, col); x < now.w; ++x)
          if (now.at(x, y) == colour) {
            std::printf("%d %d\n", x, y);
            return 0;
          }
      if (msSince(t0) > limit) return 1;
      pause(5);
    }
  }
  if (cmd == "waitdiff") {
    if (argc != 8) return usage();
    const int limit = std::atoi(argv[2]);
    Image before;
    if (!load(argv[3], before)) return 2;
    const auto t0 = Clock::now();
    for (;;) {
      const Image now = grab(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
      if (now.px != before.px) {
        std::printf("%.0f\n", msSince(t0));
        return 0;
      }
      if (msSince(t0) > limit) return 1;
      pause(15);
    }
  }
  if (cmd == "startup") return startup(argc, argv);
  if (cmd == "close") {
    if (argc != 3) return usage();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
    XSync(display, False);
    return 0;
  }
  return usage();
}
