/*
 * Turns a 16-bit WAV into mono floats and finds where one pitch sounds in them. readWav fills the
 * samples and rate that segments takes, and nothing is kept between calls. segments slides one
 * Demodulator at the pitch and two guards beside it over the samples, groups the windows that pass
 * into runs, then turns window indices into seconds. Amplitudes stay linear, with decibels used
 * for the thresholds and the reported level.
 */
#include "tone_reader.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace tones {

namespace {

// The amplitude of a sine of `hz` in windows of `win` samples (0 dBFS = a full-scale sine).
class Demodulator {
 public:
  Demodulator(int rate, double hz, size_t win) : osc_(win) {
    for (size_t i = 0; i < win; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (double(i) + 0.5) / double(win));
      sum_ += w;
      osc_[i] = std::polar(w, -2 * std::numbers::pi * hz * double(i) / rate);
    }
  }
  double at(const std::vector<float>& x, size_t from) const {
    std::complex<double> acc = 0;
    for (size_t i = 0; i < osc_.size(); ++i) acc += double(x[from + i]) * osc_[i];
    // A real sine of amplitude A splits into two halves of A/2 at plus and minus its frequency,
    // and demodulating keeps one, hence the 2. Dividing by the window's sum undoes its weighting.
    // The caller must keep from + win within x.
    return 2 * std::abs(acc) / sum_;
  }

 private:
  std::vector<std::complex<double>> osc_;
  double sum_ = 0;
};

// The floor turns digital silence into -180 dB instead of the logarithm of zero.
double db(double a) { return 20 * std::log10(std::max(a, 1e-9)); }

}  // namespace

bool readWav(const std::string& file, int& rate, std::vector<float>& x) {
  std::ifstream in(file, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 12 || d.compare(0, 4, "RIFF") || d.compare(8, 4, "WAVE")) return false;
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, d.data() + at, 4);
    return v;
  };
  int channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= d.size();) {
    const uint32_t size = u32(at + 4);
    const size_t body = at + 8;
    if (!d.compare(at, 4, "fmt ") && body + 16 <= d.size()) {
      channels = uint8_t(d[body + 2]) | uint8_t(d[body + 3]) << 8;
      rate = int(u32(body + 4));
      bits = uint8_t(d[body + 14]) | uint8_t(d[body + 15]) << 8;
    } else if (!d.compare(at, 4, "data")) {
      // The format chunk must come before the data, or channels is still 0 here.
      if (channels < 1 || bits != 16) return false;
      // A recording still being written has no size yet: read to the end of the file.
      size_t end = size && body + size <= d.size() ? body + size : d.size();
      const size_t frames = (end - body) / (2 * size_t(channels));
      x.resize(frames);
      for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
          int16_t s;
          std::memcpy(&s, d.data() + body + (i * channels + c) * 2, 2);
          sum += s / 32768.0f;
        }
        x[i] = sum / channels;
      }
      return rate > 0;
    }
    // Chunks are padded to an even length, and the pad byte is not counted in size.
    at = body + size + (size & 1);
  }
  return false;
}

std::vector<Segment> segments(const std::vector<float>& x, int rate, double hz) {
  const size_t win = size_t(rate * 0.040), hop = size_t(rate * 0.005);
  const double hopS = double(hop) / rate, half = double(win) / 2 / rate;
  const Demodulator tone(rate, hz, win), below(rate, hz - 50, win), above(rate, hz + 50, win);
  std::vector<double> a;
  for (size_t at = 0; at + win <= x.size(); at += hop) a.push_back(tone.at(x, at));
  std::vector<std::pair<size_t, size_t>> runs;  // [first, last] windows
  for (size_t i = 0; i < a.size(); ++i) {
    if (db(a[i]) <= -40) continue;
    // Loud enough; the guards are measured only here, where they decide.
    if (db(a[i]) <= db(std::max(below.at(x, i * hop), above.at(x, i * hop))) + 10) continue;
    // At 48 kHz a hop is 5 ms, so windows 8 apart join and 9 apart start a new run.
    if (!runs.empty() && (i - runs.back().second) * hopS <= 0.040)
      runs.back().second = i;
    else
      runs.push_back({i, i});
  }
  std::vector<Segment> out;
  for (auto [first, last] : runs) {
    if ((last - first) * hopS < 0.030) continue;
    // A copy, because nth_element reorders it and the edge search below needs a in time order.
    std::vector<double> v(a.begin() + long(first), a.begin() + long(last) + 1);
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    const double median = v[v.size() / 2];
    // Widen the run to where the amplitude crosses half of its median, interpolated.
    size_t b = first, e = last;
    while (b > 0 && a[b - 1] >= median / 2) --b;
    while (e + 1 < a.size() && a[e + 1] >= median / 2) ++e;
    // Works for both edges, as the index difference is signed. With a median of 0.8, a[19] = 0.1
    // outside and a[20] = 0.5 inside, t is 0.75, so the edge is 19.75 hops of 5 ms plus half (20
    // ms, from window start to centre): 0.119 s.
    auto cross = [&](size_t in, size_t outside) {
      const double y0 = a[outside], y1 = a[in];
      const double t = y1 == y0 ? 0 : (median / 2 - y0) / (y1 - y0);
      return (double(outside) + t * (double(in) - double(outside))) * hopS + half;
    };
    Segment s;
    // A tone sounding at either end of the recording is taken to its end.
    s.on = b > 0 ? cross(b, b - 1) : 0;
    s.off = e + 1 < a.size() ? cross(e, e + 1) : double(e) * hopS + 2 * half;
    s.dbfs = db(median);
    out.push_back(s);
  }
  return out;
}

}  // namespace tones
