// The six sounds, synthesised from noise, filters, envelopes and pitch sweeps,
// written as 8-bit unsigned mono RIFF WAVE files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "art.h"

namespace assetgen {
namespace {

using Signal = std::vector<double>;

// Resonant state-variable filter (trapezoidal form, stable at every setting).
struct Svf {
  double ic1 = 0, ic2 = 0;
  // Gives the low-, band- and high-pass outputs for one input sample.
  void step(double in, double freq, double q, int rate, double& lo, double& bp, double& hi) {
    const double g = std::tan(M_PI * std::min(freq, rate * 0.45) / rate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const double v3 = in - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    lo = v2, bp = v1, hi = in - k * v1 - v2;
  }
};

double env(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

void normalise(Signal& s, double peak) {
  double m = 1e-9;
  for (double v : s) m = std::max(m, std::abs(v));
  for (double& v : s) v *= peak / m;
}

// Gentle fades at both ends of one-shot sounds, so they start and stop silently.
void fadeEnds(Signal& s, int rate, double inMs, double outMs) {
  const int a = int(rate * inMs / 1000), b = int(rate * outMs / 1000);
  for (int i = 0; i < a && i < int(s.size()); ++i) s[i] *= double(i) / a;
  for (int i = 0; i < b && i < int(s.size()); ++i) s[s.size() - 1 - i] *= double(i) / b;
}

QByteArray wav(const Signal& s, int rate, Rng& rng) {
  QByteArray data;
  data.reserve(int(s.size()));
  for (double v : s) {
    const double dither = (rng.uniform() - rng.uniform()) * 0.5;  // triangular, half a step
    const int q = int(std::lround(128 + 127 * std::clamp(v, -1.0, 1.0) + dither));
    data.append(char(std::clamp(q, 0, 255)));
  }
  auto u32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  auto u16 = [](QByteArray& b, quint16 v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
  };
  QByteArray out("RIFF");
  u32(out, quint32(36 + data.size() + (data.size() & 1)));
  out.append("WAVEfmt ");
  u32(out, 16);
  u16(out, 1);  // PCM
  u16(out, 1);  // mono
  u32(out, quint32(rate));
  u32(out, quint32(rate));  // bytes per second
  u16(out, 1);              // block align
  u16(out, 8);              // bits per sample
  out.append("data");
  u32(out, quint32(data.size()));
  out.append(data);
  if (data.size() & 1) out.append(char(128));
  return out;
}

// Rotates a loop so it starts where the wave rises through zero; the wrap then
// joins two neighbouring samples of one continuous periodic signal.
void startAtZeroCrossing(Signal& s) {
  const size_t n = s.size();
  size_t best = 0;
  double bestStep = 1e9;
  for (size_t i = 0; i < n; ++i) {
    const double a = s[(i + n - 1) % n], b = s[i];
    if (a < 0 && b >= 0 && b - a < bestStep) best = i, bestStep = b - a;
  }
  std::rotate(s.begin(), s.begin() + long(best), s.end());
}

// Band-passed noise made periodic over n samples: filtered twice round the loop.
Signal loopNoise(size_t n, double freq, double q, int rate, Rng& rng) {
  Signal white(n), out(n);
  for (double& v : white) v = rng.signedUnit();
  Svf f;
  double lo, bp, hi;
  for (int pass = 0; pass < 3; ++pass)
    for (size_t i = 0; i < n; ++i) {
      f.step(white[i], freq, q, rate, lo, bp, hi);
      out[i] = bp;
    }
  return out;
}

// 101: the rod's whoosh as it cuts the air.
Signal castWhoosh(Rng& rng) {
  const int rate = 11025, n = 3904;
  Signal s(n);
  Svf a, b;
  double lo, bp, hi;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    const double sweep = t / 0.354;
    // Pitch rises as the rod speeds up, falls away as it passes.
    const double f = 500 + 2600 * std::exp(-std::pow((sweep - 0.42) / 0.2, 2));
    const double amp = std::exp(-std::pow((sweep - 0.45) / 0.22, 2));
    const double w = rng.signedUnit();
    a.step(w, f, 2.5, rate, lo, bp, hi);
    b.step(bp, f * 1.1, 1.6, rate, lo, bp, hi);
    s[i] = bp * amp + 0.1 * hi * amp * amp;
  }
  normalise(s, 0.85);
  fadeEnds(s, rate, 4, 20);
  return s;
}

// 102: the spool paying out line: a fast ratchet over a whirring hiss; a loop.
Signal lineRunning(Rng& rng) {
  const int rate = 22050, n = 1126;
  Signal s = loopNoise(n, 5200, 1.2, rate, rng);
  normalise(s, 0.35);
  // Four clicks per loop, each a decaying resonant tick.
  const int clicks = 4;
  for (int c = 0; c < clicks; ++c) {
    const int at = c * n / clicks;
    for (int k = 0; k < 180; ++k) {
      const double t = double(k) / rate;
      const size_t i = size_t((at + k) % n);
      s[i] += 0.6 * std::exp(-t / 0.0016) * std::sin(2 * M_PI * 2940 * t) * (c % 2 ? 0.8 : 1.0);
    }
  }
  // The spool's whirr: a harmonic with a whole number of periods in the loop.
  const double whirr = 22050.0 / n * 14;
  for (int i = 0; i < n; ++i) s[i] += 0.18 * std::sin(2 * M_PI * whirr * i / rate);
  normalise(s, 0.8);
  startAtZeroCrossing(s);
  return s;
}

// 103: the lure dropping into the water: a splash and a rising bubble plop.
Signal plop(Rng& rng) {
  const int rate = 11025, n = 948;
  Signal s(n);
  Svf f;
  double lo, bp, hi, phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    const double freq = 380 + 900 * std::pow(t / 0.086, 0.7);
    phase += 2 * M_PI * freq / rate;
    const double bubble = std::sin(phase) * env(t, 0.004, 0.028);
    f.step(rng.signedUnit(), 2400, 0.9, rate, lo, bp, hi);
    s[i] = 0.9 * bubble + 0.45 * bp * env(t, 0.001, 0.012);
  }
  normalise(s, 0.9);
  fadeEnds(s, rate, 1, 8);
  return s;
}

// 104: the strike: the rod snaps back, the line goes taut with a twang, water bursts.
Signal strike(Rng& rng) {
  const int rate = 11025, n = 6252;
  Signal s(n);
  // Plucked taut line (Karplus-Strong), starting with a bright burst.
  const int period = rate / 196;
  Signal delay(period);
  for (double& v : delay) v = rng.signedUnit();
  Svf swish, splash;
  double lo, bp, hi;
  size_t k = 0;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    const double next = delay[(k + 1) % period];
    const double out = delay[k];
    delay[k] = 0.996 * 0.5 * (out + next);
    k = (k + 1) % period;
    const double twang = (t > 0.05) ? out * env(t - 0.05, 0.002, 0.16) : 0;
    swish.step(rng.signedUnit(), 1800 + 2500 * std::max(0.0, 1 - t / 0.08), 2.0, rate, lo, bp, hi);
    const double whip = bp * env(t, 0.01, 0.03);
    splash.step(rng.signedUnit(), 900 + 600 * std::sin(t * 40), 0.8, rate, lo, bp, hi);
    const double water = (t > 0.07) ? bp * env(t - 0.07, 0.01, 0.12) * (0.8 + 0.2 * std::sin(t * 90)) : 0;
    s[i] = 0.9 * whip + 0.7 * twang + 0.6 * water;
  }
  normalise(s, 0.9);
  fadeEnds(s, rate, 1, 40);
  return s;
}

// 105: the bass thrashing at the surface: a run of splashes and droplets.
Signal thrashing(Rng& rng) {
  const int rate = 11025, n = 24256;
  Signal s(n, 0.0);
  double t0 = 0.02;
  int count = 0;
  while (t0 < 2.05) {
    const double strength = (count % 3 == 0 ? 1.0 : 0.6) * (1.0 - 0.3 * t0 / 2.2);
    const double length = rng.range(0.08, 0.2);
    const double centre = rng.range(600, 1500);
    Svf f, g;
    double lo, bp, hi;
    const int start = int(t0 * rate);
    for (int i = start; i < n && i < start + int(length * rate * 2.5); ++i) {
      const double t = double(i - start) / rate;
      f.step(rng.signedUnit(), centre * (1 - 0.3 * t / length), 0.7, rate, lo, bp, hi);
      double v = bp * env(t, 0.006, length * 0.5);
      g.step(rng.signedUnit(), 3800, 1.5, rate, lo, bp, hi);
      v += 0.4 * bp * env(t, 0.002, length * 0.25);
      s[size_t(i)] += strength * v;
    }
    // Droplets falling back: tiny rising chirps.
    for (int d = 0; d < 3; ++d) {
      const int at = start + int(rng.range(0.05, 0.25) * rate);
      const double base = rng.range(900, 1800);
      double ph = 0;
      for (int i = 0; i < int(0.03 * rate) && at + i < n; ++i) {
        const double t = double(i) / rate;
        ph += 2 * M_PI * base * (1 + t * 30) / rate;
        s[size_t(at + i)] += 0.25 * strength * std::sin(ph) * env(t, 0.001, 0.008);
      }
    }
    t0 += rng.range(0.12, 0.3);
    ++count;
  }
  normalise(s, 0.9);
  fadeEnds(s, rate, 2, 60);
  return s;
}

// 106: the fight: drag clicking, the line humming, water churning; a loop.
Signal fight(Rng& rng) {
  const int rate = 22050, n = 22050;
  Signal churn = loopNoise(n, 700, 0.6, rate, rng);
  normalise(churn, 0.4);
  Signal s(n);
  const double period = double(n);
  for (int i = 0; i < n; ++i) {
    const double ph = i / period;  // 0..1 over the loop
    // Surges of the fish: whole cycles per loop so the loop joins.
    const double surge = 0.6 + 0.4 * std::sin(2 * M_PI * 3 * ph) * std::sin(2 * M_PI * 2 * ph + 0.7);
    const double hum = 0.12 * std::sin(2 * M_PI * 330 * ph * 1.0 + 0.8 * std::sin(2 * M_PI * 5 * ph)) +
                       0.06 * std::sin(2 * M_PI * 660 * ph);
    s[i] = churn[size_t(i)] * surge + hum * surge;
  }
  // Drag clicks whose rate follows the surges: 36 per loop, slightly uneven.
  for (int c = 0; c < 36; ++c) {
    const int at = int((c + 0.25 * std::sin(c * 1.7)) * n / 36.0);
    const double amp = 0.35 + 0.2 * std::sin(c * 0.9);
    for (int k = 0; k < 300; ++k) {
      const double t = double(k) / rate;
      s[size_t((at + k + n) % n)] += amp * std::exp(-t / 0.0018) * std::sin(2 * M_PI * 2300 * t);
    }
  }
  normalise(s, 0.85);
  startAtZeroCrossing(s);
  return s;
}

}  // namespace

void makeSounds(Catalogue& out) {
  Rng rng(2024);
  struct Made {
    int id;
    Signal signal;
    int rate;
  };
  const Made made[] = {
      {101, castWhoosh(rng), 11025}, {102, lineRunning(rng), 22050}, {103, plop(rng), 11025},
      {104, strike(rng), 11025},     {105, thrashing(rng), 11025},   {106, fight(rng), 22050},
  };
  for (const Made& m : made)
    out.file(QStringLiteral("sounds/%1.wav").arg(m.id), wav(m.signal, m.rate, rng));
}

}  // namespace assetgen
