// A fast look at an X screen for the scripts that drive the real program:
// pixel colours, waiting for colours, the colour of the fishing line, regions
// saved and compared, blobs of change, the start-up time of a program
// measured from its exec to the moment its screen stops changing, and casts
// timed as a player times them: by the swing frames as they reach the screen.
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
//   xprobe count RRGGBB X Y W H              how many pixels of the region have the colour
//   xprobe startup QUIET TIMEOUT X Y W H PX PY RRGGBB -- PROGRAM [ARGS]
//       starts PROGRAM and prints its pid, when the region first changed, when
//       the point (PX, PY) first showed RRGGBB, and when the region last changed
//       before it stayed quiet for QUIET ms (all in ms after the exec)
//   xprobe watch MS X Y W H [PREFIX]
//       polls the region every millisecond for MS ms and prints every change
//       as "MS PIXELS W H X Y" (time after the start, changed pixels, their box);
//       with PREFIX each new picture is saved as PREFIX-NNN.ppm
//
// The casting commands take the playfield's place on the screen, OX OY (its
// top-left corner) and SCALE (screen pixels per playfield pixel), and the
// point PX PY in playfield pixels where the pointer clicks. They click the
// left button through XTest and read the angler's part of the playfield
// every millisecond; every new picture there is the next swing frame (frame
// 1 is the first change after the left release, 18 the standing angler after
// frame 17). Times are in ms after the left release.
//
//   xprobe learnswing FILE OX OY SCALE PX PY
//       swings without a right press (each a swing without a throw, which
//       uses no cast) and keeps the pictures of one in FILE: a swing that
//       showed eighteen different pictures from the standing angler back to
//       it, the one read most closely of up to six
//   xprobe swing OX OY SCALE PX PY FRAME DELAY RELEASE [POSES]
//       presses the right button DELAY ms after frame FRAME (1 to 17; 0: no
//       press) reached the screen and lets it go by RELEASE: "land" once the
//       cast has ended (landed, failed or a swing without a throw), a number
//       of ms after the press, "fM" when frame M reaches the screen, "xC" when
//       the flight trail shows at playfield column C or further right (once
//       the swing is over). With POSES (a file of learnswing) each reading is
//       recognised as the frame it shows; without, each new picture counts as
//       the next frame. Prints
//         frames=T1 T2 … T18             when each frame reached the screen ("-":
//                                        never seen)
//         press_ms=T press_frame=N       when the press was delivered
//         press_in_frame=yes|no|unsure   whether the X server had the press while
//                                        frame N was still on the screen: a reading
//                                        after the press still showed it, and the
//                                        next frame came more than 20 ms later;
//                                        without POSES also no two readings up to
//                                        the press more than 60 ms apart
//         press_margin_ms=T              from the press to frame N + 1
//         reading_gap_ms=T               the longest gap between two readings
//         release_ms=T
//         outcome=landed|failed|swing|timeout outcome_ms=T
//         lure=X Y W H                   the landed lure's box (playfield pixels)
//   xprobe posewatch MS OX OY SCALE POSES
//       reads the angler's part every millisecond for MS ms and prints each
//       change as "MS POSE PIXELS": which picture of POSES it shows (0 the
//       standing angler, k swing frame k, −1 none) and in how many pixels the
//       screen differs from it (a line drawn across it, say)
//   xprobe swingtimes COUNT OX OY SCALE PX PY
//       COUNT swings without a right press (each one a swing without a
//       throw, which uses no cast): when frame 1 reached the screen after the
//       release, and how long after its drawing ((k − 1)·100 ms after the
//       release) each frame k reached it; medians and worst cases.
//
//   xprobe [--zoom Z] --keys COMMAND …        the casting commands with the game's keys for
//                                            its buttons: Z for the left, X for the right,
//                                            the pointer left where it is
//   xprobe --zoom Z COMMAND …                 the same on a screen that shows the game
//                                            at zoom Z: every place and size is in the
//                                            game's pixels, each read from the first
//                                            device pixel of its Z×Z block
//   xprobe fight MS X TOP HEIGHT             fights as a quick player does: a left press
//                                            (Z with --keys) whenever the line crossing
//                                            column X is yellow or light blue, until no
//                                            fight line (yellow, light blue, red) has shown
//                                            for a second or MS ms have passed; prints
//                                            "pulls=N colours=C…" (0: the fight ended)
//   xprobe close WINDOW                      asks the window to close, as a window
//                                            manager's close button does (WM_DELETE_WINDOW)
//
// Exit status: 0 done, 1 timed out or nothing found, 2 bad use or no display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "places.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Image {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> px;  // 0xRRGGBB
  std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

Display* display = nullptr;
int zoom = 1;  // device pixels per game pixel

Image grab(int x, int y, int w, int h) {
  Image out;
  out.w = w;
  out.h = h;
  out.px.assign(static_cast<std::size_t>(w) * h, 0);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x * zoom, y * zoom,
                            static_cast<unsigned>(w * zoom), static_cast<unsigned>(h * zoom),
                            AllPlanes, ZPixmap);
  if (!image) return out;
  const bool fast = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                    image->green_mask == 0xff00 && image->blue_mask == 0xff;
  for (int row = 0; row < h; ++row) {
    if (fast) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(image->data + row * zoom * image->bytes_per_line);
      for (int col = 0; col < w; ++col) out.px[static_cast<std::size_t>(row) * w + col] = line[col * zoom] & 0xffffff;
    } else {
      for (int col = 0; col < w; ++col)
        out.px[static_cast<std::size_t>(row) * w + col] =
            static_cast<std::uint32_t>(XGetPixel(image, col * zoom, row * zoom)) & 0xffffff;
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

// ------------------------------------------------------------ casting

// Playfield places (playfield pixels) of the casting commands.
struct Rect {
  double x, y, w, h;
};
constexpr Rect kAngler{0, 100, 131, 100};  // the swing frames
// What the bar leaves visible of the playfield.
constexpr tomiro::places::Place kField = tomiro::places::Form1_picP;
constexpr Rect kPlayfield{kField.x, kField.y, kField.w, tomiro::places::Form1_picBAR.y - kField.y};
constexpr Rect kSky{0, 0, 800, 240};  // where the flight trail shows
// Four points of the prompt's red face, inside its raised edges and clear of
// its caption (the scripts' prompt_face in tests/e2e/lib.sh takes the same).
constexpr tomiro::places::Place kPrompt = tomiro::places::Form1_chkCOMENT;
constexpr double kPromptFace[][2] = {{kPrompt.x + 5, kPrompt.y + 5},
                                     {kPrompt.x + kPrompt.w - 9, kPrompt.y + 5},
                                     {kPrompt.x + 5, kPrompt.y + kPrompt.h - 6},
                                     {kPrompt.x + kPrompt.w - 9, kPrompt.y + kPrompt.h - 6}};
constexpr std::uint32_t kPromptRed = 0xff0000;
constexpr std::uint32_t kTrailYellow = 0xffff00;
// Two poses of the swing differ in more than 1300 pixels of the angler's
// part; a flight point plotted there changes a handful.
constexpr double kNewFramePixels = 300;
constexpr int kFrames = 18;  // 17 swing frames, then the standing angler

struct Field {
  int ox = 0, oy = 0;
  double scale = 1;
  int dev(double v) const { return static_cast<int>(std::lround(v * scale)); }
  Image region(const Rect& r) const { return grab(ox + dev(r.x), oy + dev(r.y), dev(r.w), dev(r.h)); }
  bool promptShown() const {
    for (const auto& p : kPromptFace)
      if (pixel(ox + dev(p[0]), oy + dev(p[1])) != kPromptRed) return false;
    return true;
  }
};

int changedPixels(const Image& a, const Image& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
  return n;
}

// With --keys the game's keys stand for its buttons: Z the left, X the
// right, to whatever window has the keyboard; the pointer is left alone.
bool keys = false;

void button(unsigned which, bool down) {
  if (keys) {
    const KeyCode code = XKeysymToKeycode(display, which == 1 ? XK_z : XK_x);
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
  } else {
    XTestFakeButtonEvent(display, which, down ? True : False, CurrentTime);
  }
  XSync(display, False);
}

struct Release {
  char kind = 'l';  // l: when the cast has ended, t: ms after the press, f: at a frame, x: at a column
  double value = 0;
};

bool parseRelease(const char* s, Release& out) {
  if (std::strcmp(s, "land") == 0) return out.kind = 'l', true;
  char* end = nullptr;
  if (s[0] == 'f' || s[0] == 'x') {
    out.kind = s[0];
    out.value = std::strtod(s + 1, &end);
  } else {
    out.kind = 't';
    out.value = std::strtod(s, &end);
  }
  return end && *end == '\0' && end != s;
}

// The angler's pictures of a swing as this screen shows them: [0] standing,
// [k] swing frame k. With them every reading says which frame is on the
// screen, so that a probe that fell behind cannot miscount.
using Poses = std::vector<Image>;

bool savePoses(const std::string& file, const Poses& poses) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const int n = static_cast<int>(poses.size());
  out.write(reinterpret_cast<const char*>(&n), sizeof n);
  out.close();
  for (const Image& image : poses) {
    std::ofstream more(file, std::ios::binary | std::ios::app);
    more.write(reinterpret_cast<const char*>(&image.w), sizeof image.w);
    more.write(reinterpret_cast<const char*>(&image.h), sizeof image.h);
    more.write(reinterpret_cast<const char*>(image.px.data()),
               static_cast<std::streamsize>(image.px.size() * sizeof(std::uint32_t)));
    if (!more) return false;
  }
  return true;
}

bool loadPoses(const std::string& file, Poses& poses) {
  std::ifstream in(file, std::ios::binary);
  int n = 0;
  if (!in.read(reinterpret_cast<char*>(&n), sizeof n) || n != kFrames) return false;
  poses.assign(static_cast<std::size_t>(n), Image{});
  for (Image& image : poses) {
    if (!in.read(reinterpret_cast<char*>(&image.w), sizeof image.w) ||
        !in.read(reinterpret_cast<char*>(&image.h), sizeof image.h) || image.w <= 0 || image.h <= 0)
      return false;
    image.px.resize(static_cast<std::size_t>(image.w) * image.h);
    if (!in.read(reinterpret_cast<char*>(image.px.data()), static_cast<std::streamsize>(image.px.size() * 4)))
      return false;
  }
  return true;
}

// Which pose a reading shows (a flight point plotted over it does not
// matter), or −1; `hint` is tried first.
int identify(const Poses& poses, const Image& image, int threshold, int hint) {
  if (hint >= 0 && changedPixels(poses[static_cast<std::size_t>(hint)], image) < threshold) return hint;
  for (std::size_t k = 0; k < poses.size(); ++k)
    if (static_cast<int>(k) != hint && changedPixels(poses[k], image) < threshold) return static_cast<int>(k);
  return -1;
}

struct SwingRun {
  std::vector<double> frames = std::vector<double>(kFrames, -1);  // frame k first seen at [k − 1]
  std::vector<Image> pictures;  // without poses: the picture of each frame counted
  int seen = 0;                 // the latest frame seen (18: the standing angler after the swing)
  double pressMs = -1, releaseMs = -1, outcomeMs = -1;
  bool stillShown = false;  // a reading right after the press showed frame N
  double worstGap = 0;      // longest time between two readings up to the press
  std::string outcome = "timeout";
  Box lure;
  // The first time a frame after N was seen, or −1.
  double nextAfter(int n) const {
    for (int k = n + 1; k <= kFrames; ++k)
      if (frames[static_cast<std::size_t>(k - 1)] >= 0) return frames[static_cast<std::size_t>(k - 1)];
    return -1;
  }
  double lastSeen() const { return seen > 0 ? frames[static_cast<std::size_t>(seen - 1)] : 0; }
};

// One swing: the left click at (px, py), then the readings. With
// untilStanding it ends as soon as the standing angler is back. Without
// poses every new picture in the angler's part counts as the next frame.
class SwingWatch {
 public:
  SwingWatch(const Field& f, int pressFrame, double delay, Release rel, bool untilStanding,
             const Poses* poses)
      : f_(f), pressFrame_(pressFrame), delay_(delay), rel_(rel), untilStanding_(untilStanding),
        poses_(poses), threshold_(static_cast<int>(kNewFramePixels * f.scale * f.scale)) {}

  SwingRun run(double px, double py, int limitMs) {
    shown_ = f_.region(kAngler);
    if (!poses_) r_.pictures.push_back(shown_);
    before_ = untilStanding_ ? Image{} : f_.region(kPlayfield);
    // Game pixels on a zoomed screen (--zoom) are zoom device pixels apart.
    if (!keys)
      XTestFakeMotionEvent(display, -1, (f_.ox + f_.dev(px)) * zoom, (f_.oy + f_.dev(py)) * zoom,
                           CurrentTime);
    button(1, true);
    button(1, false);
    t0_ = Clock::now();
    for (long tick = 1;; ++tick) {
      const double now = msSince(t0_);
      if (r_.seen < kFrames) read(now);
      if (untilStanding_ && r_.seen == kFrames) {
        r_.outcome = "swing";
        r_.outcomeMs = r_.lastSeen();
        break;
      }
      pressIfDue(now);
      if (pressed_ && !released_ &&
          ((rel_.kind == 't' && now >= r_.pressMs + rel_.value) ||
           (rel_.kind == 'f' && r_.seen >= rel_.value)))
        release();
      if (now >= nextCheck_ && ended(now)) break;
      if (now > limitMs) break;
      std::this_thread::sleep_until(t0_ + std::chrono::milliseconds(tick));
    }
    if (pressed_ && !released_) release();
    return r_;
  }

 private:
  // The angler's part of the playfield: a new frame, or the same.
  void read(double now) {
    Image image = f_.region(kAngler);
    const double t = msSince(t0_);
    if (poses_) {
      const int p = identify(*poses_, image, threshold_, pose_);
      if (p >= 0) pose_ = p;
      if (p > 0 && r_.frames[static_cast<std::size_t>(p - 1)] < 0) {
        r_.frames[static_cast<std::size_t>(p - 1)] = t;
        r_.seen = std::max(r_.seen, p);
      } else if (p == 0 && r_.seen > 0) {
        r_.frames[kFrames - 1] = t;
        r_.seen = kFrames;
      }
    } else if (changedPixels(image, shown_) >= threshold_) {
      r_.frames[static_cast<std::size_t>(r_.seen++)] = t;
      r_.pictures.push_back(image);
      shown_ = std::move(image);
    }
    if (!pressed_) r_.worstGap = std::max(r_.worstGap, now - lastRead_);
    lastRead_ = now;
  }

  void pressIfDue(double now) {
    if (pressFrame_ <= 0 || pressed_ || r_.seen < pressFrame_ ||
        now < r_.frames[static_cast<std::size_t>(pressFrame_ - 1)] + delay_)
      return;
    button(3, true);
    r_.pressMs = msSince(t0_);
    pressed_ = true;
    // The server serves requests in order: a reading made after the press
    // that still shows frame N proves the press came before frame N + 1.
    const Image after = f_.region(kAngler);
    r_.stillShown = poses_ ? identify(*poses_, after, threshold_, pose_) == pressFrame_
                           : r_.seen == pressFrame_ && changedPixels(after, shown_) < threshold_;
  }

  void release() {
    button(3, false);
    r_.releaseMs = msSince(t0_);
    released_ = true;
  }

  // Lets go once the flight trail shows at the release column or further right.
  void releaseOnTrail(const Image& field) {
    const int col = f_.dev(rel_.value);
    const int skyRows = f_.dev(kSky.h);
    for (int y = 0; y < skyRows && !released_; ++y)
      for (int x = std::max(0, col); x < field.w; ++x)
        if (field.at(x, y) == kTrailYellow && before_.at(x, y) != kTrailYellow) {
          release();
          break;
        }
  }

  // Whether the cast is over: failed on the prompt, landed, or a swing
  // without a throw.
  bool ended(double now) {
    nextCheck_ = now + (r_.seen < kFrames ? 10 : 20);
    if (f_.promptShown()) {
      r_.outcome = "failed";
      r_.outcomeMs = now;
      return true;
    }
    // The swing is over once the standing angler is back, or (should the
    // probe have missed it) once the angler stays still.
    if (r_.seen != kFrames && !(r_.seen > 0 && now - r_.lastSeen() > 400)) return false;
    const Image field = f_.region(kPlayfield);
    if (pressed_ && !released_ && rel_.kind == 'x') releaseOnTrail(field);
    const Box b = difference(before_, field);
    if (b.empty()) {
      // Nothing thrown: the playfield stays as it was before the swing.
      if (quietSince_ < 0) quietSince_ = now;
      if (now - quietSince_ < 500) return false;
      r_.outcome = "swing";
      r_.outcomeMs = r_.lastSeen();
      return true;
    }
    quietSince_ = -1;
    if (b.x1 - b.x0 + 1 > f_.dev(26) || b.y1 - b.y0 + 1 > f_.dev(14) || b.y0 < f_.dev(236))
      return false;
    r_.outcome = "landed";
    r_.outcomeMs = now;
    r_.lure = b;
    return true;
  }

  const Field& f_;
  const int pressFrame_;
  const double delay_;
  const Release rel_;
  const bool untilStanding_;
  const Poses* const poses_;
  const int threshold_;
  SwingRun r_;
  Image shown_, before_;
  int pose_ = 0;
  Clock::time_point t0_;
  bool pressed_ = false, released_ = false;
  double lastRead_ = 0, nextCheck_ = 0, quietSince_ = -1;
};

SwingRun runSwing(const Field& f, double px, double py, int pressFrame, double delay, Release rel,
                  bool untilStanding, int limitMs, const Poses* poses) {
  return SwingWatch(f, pressFrame, delay, rel, untilStanding, poses).run(px, py, limitMs);
}

bool parseField(char** argv, Field& f, double& px, double& py) {
  f.ox = std::atoi(argv[0]);
  f.oy = std::atoi(argv[1]);
  f.scale = std::strtod(argv[2], nullptr);
  px = std::strtod(argv[3], nullptr);
  py = std::strtod(argv[4], nullptr);
  return f.scale > 0;
}

int learnSwing(int argc, char** argv) {
  if (argc != 8) return usage();
  Field f;
  double px = 0, py = 0;
  if (!parseField(argv + 3, f, px, py)) return usage();
  const int threshold = static_cast<int>(kNewFramePixels * f.scale * f.scale);
  std::vector<Image> best;
  double bestGap = 0;
  for (int attempt = 1; attempt <= 6; ++attempt) {
    SwingRun r = runSwing(f, px, py, 0, 0, Release{}, true, 5000, nullptr);
    pause(400);  // the swing's end has run; the game waits for the next click
    // Eighteen different pictures from the standing angler back to it: the
    // seventeen frames, none missed. Should the probe have missed one, the
    // count would end elsewhere than on the standing angler.
    bool whole = r.seen == kFrames && changedPixels(r.pictures.front(), r.pictures.back()) == 0;
    for (std::size_t a = 0; whole && a < kFrames; ++a)
      for (std::size_t b = a + 1; whole && b < kFrames; ++b)
        whole = changedPixels(r.pictures[a], r.pictures[b]) >= threshold;
    std::printf("swing %d: %d frames, readings at most %.1f ms apart%s\n", attempt, r.seen, r.worstGap,
                whole ? "" : ": not used");
    std::fflush(stdout);
    if (!whole || (!best.empty() && r.worstGap >= bestGap)) continue;
    r.pictures.pop_back();  // the standing angler again
    best = std::move(r.pictures);
    bestGap = r.worstGap;
    // Readings this close together leave no doubt at all.
    if (bestGap <= 40) break;
  }
  if (best.empty()) return 1;
  return savePoses(argv[2], best) ? 0 : 2;
}

int swing(int argc, char** argv) {
  if (argc != 10 && argc != 11) return usage();
  Field f;
  double px = 0, py = 0;
  Release rel;
  if (!parseField(argv + 2, f, px, py) || !parseRelease(argv[9], rel)) return usage();
  const int frame = std::atoi(argv[7]);
  const double delay = std::strtod(argv[8], nullptr);
  if (frame < 0 || frame > 17) return usage();
  Poses poses;
  if (argc == 11 && !loadPoses(argv[10], poses)) {
    std::fputs("xprobe: no poses in that file\n", stderr);
    return 2;
  }
  const SwingRun r = runSwing(f, px, py, frame, delay, rel, false, 30000, argc == 11 ? &poses : nullptr);
  std::printf("frames=");
  for (double t : r.frames) t >= 0 ? std::printf(" %.1f", t) : std::printf(" -");
  std::printf("\n");
  if (frame > 0 && r.pressMs >= 0) {
    const double next = r.nextAfter(frame);
    const double margin = next >= 0 ? next - r.pressMs : -1;
    // The game reads its input before it draws the next frame: a press that
    // came less than 20 ms before that frame reached the screen may have
    // missed the reading. Without poses, a gap of more than 60 ms between
    // two readings could hide a frame (each stays about 100 ms) and make the
    // count wrong.
    const char* verdict = !r.stillShown                                         ? "no"
                          : next < 0 || margin <= 20 || (argc == 10 && r.worstGap > 60) ? "unsure"
                                                                                 : "yes";
    std::printf("press_ms=%.1f press_frame=%d\npress_in_frame=%s\n", r.pressMs, frame, verdict);
    if (next >= 0) std::printf("press_margin_ms=%.1f\n", margin);
    std::printf("reading_gap_ms=%.1f\n", r.worstGap);
  }
  if (r.releaseMs >= 0) std::printf("release_ms=%.1f\n", r.releaseMs);
  std::printf("outcome=%s outcome_ms=%.1f\n", r.outcome.c_str(), r.outcomeMs);
  if (r.outcome == "landed")
    std::printf("lure=%ld %ld %ld %ld\n", std::lround(r.lure.x0 / f.scale), std::lround(r.lure.y0 / f.scale),
                std::lround((r.lure.x1 - r.lure.x0 + 1) / f.scale),
                std::lround((r.lure.y1 - r.lure.y0 + 1) / f.scale));
  std::fflush(stdout);
  return r.outcome == "timeout" ? 1 : 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[(v.size() - 1) / 2];
}

double worst(const std::vector<double>& v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }

int swingtimes(int argc, char** argv) {
  if (argc != 8) return usage();
  const int count = std::atoi(argv[2]);
  Field f;
  double px = 0, py = 0;
  if (count < 1 || !parseField(argv + 3, f, px, py)) return usage();
  std::vector<double> first, delays, intervals, gaps;
  int incomplete = 0;
  for (int i = 1; i <= count; ++i) {
    const SwingRun r = runSwing(f, px, py, 0, 0, Release{}, true, 5000, nullptr);
    const int n = std::min(r.seen, 17);
    std::printf("swing %d:", i);
    for (int k = 1; k <= n; ++k) {
      const double d = r.frames[static_cast<std::size_t>(k - 1)] - (k - 1) * 100.0;
      delays.push_back(d);
      if (k > 1) intervals.push_back(r.frames[static_cast<std::size_t>(k - 1)] - r.frames[static_cast<std::size_t>(k - 2)]);
      std::printf(" %.1f", d);
    }
    std::printf("\n");
    if (n > 0) first.push_back(r.frames[0]);
    gaps.push_back(r.worstGap);
    if (r.seen < kFrames) ++incomplete;
    std::fflush(stdout);
    pause(400);  // the swing's end has run; the game waits for the next click
  }
  std::printf("first_frame_ms median=%.1f worst=%.1f swings=%zu\n", median(first), worst(first), first.size());
  std::printf("frame_delay_ms median=%.1f worst=%.1f frames=%zu\n", median(delays), worst(delays), delays.size());
  std::printf("frame_interval_ms median=%.1f worst=%.1f\n", median(intervals), worst(intervals));
  std::printf("reading_gap_ms median=%.1f worst=%.1f\n", median(gaps), worst(gaps));
  std::printf("incomplete_swings=%d\n", incomplete);
  std::fflush(stdout);
  return incomplete ? 1 : 0;
}

int poseWatch(int argc, char** argv) {
  if (argc != 7) return usage();
  const int limit = std::atoi(argv[2]);
  Field f;
  f.ox = std::atoi(argv[3]);
  f.oy = std::atoi(argv[4]);
  f.scale = std::strtod(argv[5], nullptr);
  Poses poses;
  if (f.scale <= 0 || !loadPoses(argv[6], poses)) return usage();
  const int threshold = static_cast<int>(kNewFramePixels * f.scale * f.scale);
  Image last = f.region(kAngler);
  int pose = -1;
  const auto t0 = Clock::now();
  for (long tick = 1; msSince(t0) < limit; ++tick) {
    Image now = f.region(kAngler);
    const double t = msSince(t0);
    if (now.px != last.px) {
      pose = identify(poses, now, threshold, pose);
      const int off = pose >= 0 ? changedPixels(poses[static_cast<std::size_t>(pose)], now) : -1;
      std::printf("%.1f %d %d\n", t, pose, off);
      std::fflush(stdout);
      last = std::move(now);
    }
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(tick));
  }
  return 0;
}

// Writes a region as a binary PPM picture.
bool savePpm(const std::string& file, const Image& image) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "P6\n" << image.w << ' ' << image.h << "\n255\n";
  for (std::uint32_t c : image.px) {
    const char rgb[3] = {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
    out.write(rgb, 3);
  }
  return static_cast<bool>(out);
}

int watch(int argc, char** argv) {
  if (argc != 7 && argc != 8) return usage();
  const int limit = std::atoi(argv[2]);
  const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
  const std::string prefix = argc == 8 ? argv[7] : "";
  Image last = grab(x, y, w, h);
  int saved = 0;
  if (!prefix.empty()) savePpm(prefix + "-000.ppm", last);
  const auto t0 = Clock::now();
  for (long tick = 1; msSince(t0) < limit; ++tick) {
    Image now = grab(x, y, w, h);
    const double t = msSince(t0);
    if (now.px != last.px) {
      const Box b = difference(last, now);
      std::printf("%.1f %d %d %d %d %d\n", t, changedPixels(last, now), b.x1 - b.x0 + 1, b.y1 - b.y0 + 1, b.x0,
                  b.y0);
      std::fflush(stdout);
      if (!prefix.empty()) {
        char name[16];
        std::snprintf(name, sizeof name, "-%03d.ppm", ++saved);
        savePpm(prefix + name, now);
      }
      last = std::move(now);
    }
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(tick));
  }
  return 0;
}

int lineCommand(int argc, char** argv) {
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

// In one process: a script that spawns a probe and a click for every look
// reacts a tick late on a loaded machine, and a late pull lands on a red line.
int fightCommand(int argc, char** argv) {
  if (argc != 6) return usage();
  const int limit = std::atoi(argv[2]);
  const int x = std::atoi(argv[3]), top = std::atoi(argv[4]), height = std::atoi(argv[5]);
  const auto t0 = Clock::now();
  double lastLine = 0, lastPull = -1000;
  int pulls = 0;
  std::string colours;
  while (msSince(t0) < limit && msSince(t0) - lastLine < 1000) {
    const Image column = grab(x, top, 1, height);
    std::map<std::uint32_t, int> seen;
    for (std::uint32_t c : column.px)
      if (c == 0xffff00 || c == 0x00ffff || c == 0xff0000) ++seen[c];
    std::uint32_t best = 0;
    int most = 0;
    for (auto [c, n] : seen)
      if (n > most) best = c, most = n;
    const double now = msSince(t0);
    if (most > 0) {
      lastLine = now;
      const std::string name = lineName(best);
      if (colours.find(" " + name) == std::string::npos) colours += " " + name;
      // Several pulls a tick, as a player clicks; never faster than a hand.
      if (best != 0xff0000 && now - lastPull >= 60) {
        button(1, true);
        button(1, false);
        lastPull = now;
        ++pulls;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::printf("pulls=%d colours=%s\n", pulls, colours.empty() ? "" : colours.c_str() + 1);
  return msSince(t0) < limit ? 0 : 1;
}

int firstCommand(int argc, char** argv) {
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

// The boxes of change that no other holds, each with the commonest marker
// frame colour in it.
int printBlobs(const Image& before, const Image& now, int gap) {
  const auto found = blobs(before, now, gap);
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

// grab, diff and blobs: a region saved, or compared with one saved.
int regionCommand(int argc, char** argv) {
  const std::string cmd = argv[1];
  if (argc != 7 && !(cmd == "blobs" && argc == 8)) return usage();
  const Image now = grab(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
  if (cmd == "grab") return save(argv[2], now) ? 0 : 2;
  Image before;
  if (!load(argv[2], before) || before.w != now.w || before.h != now.h) return 2;
  if (cmd == "blobs") return printBlobs(before, now, argc == 8 ? std::max(1, std::atoi(argv[7])) : 1);
  const Box b = difference(before, now);
  if (b.empty()) {
    std::puts("none");
    return 1;
  }
  std::printf("%d %d %d %d\n", b.x1 - b.x0 + 1, b.y1 - b.y0 + 1, b.x0, b.y0);
  return 0;
}

int waitColumn(int argc, char** argv) {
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

int waitDiff(int argc, char** argv) {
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

int countCommand(int argc, char** argv) {
  if (argc != 7) return usage();
  const std::uint32_t colour = parseColour(argv[2]);
  const Image now = grab(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
  std::printf("%ld\n", static_cast<long>(std::count(now.px.begin(), now.px.end(), colour)));
  return 0;
}

// The window system's close request for a window, as a window manager sends it.
int closeCommand(int argc, char** argv) {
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

int pixelCommand(int argc, char** argv) {
  for (auto [x, y] : points(argc, argv, 2)) std::printf("%06X\n", pixel(x, y));
  return 0;
}

int waitCommand(int argc, char** argv) { return waitColours(argc, argv, true); }
int waitNotCommand(int argc, char** argv) { return waitColours(argc, argv, false); }

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--zoom") == 0) {
    zoom = std::atoi(argv[2]);
    if (zoom < 1) return usage();
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--keys") == 0) {
    keys = true;
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  if (argc < 2) return usage();
  display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("xprobe: no display\n", stderr);
    return 2;
  }
  const std::map<std::string, int (*)(int, char**)> commands{
      {"pixel", pixelCommand},   {"wait", waitCommand},         {"waitnot", waitNotCommand},
      {"line", lineCommand},     {"first", firstCommand},       {"grab", regionCommand},
      {"diff", regionCommand},   {"blobs", regionCommand},      {"waitcolumn", waitColumn},
      {"waitdiff", waitDiff},    {"startup", startup},          {"swing", swing},
      {"swingtimes", swingtimes}, {"learnswing", learnSwing},   {"posewatch", poseWatch},
      {"watch", watch},          {"count", countCommand},       {"close", closeCommand},     {"fight", fightCommand},
  };
  const auto it = commands.find(argv[1]);
  return it == commands.end() ? usage() : it->second(argc, argv);
}
