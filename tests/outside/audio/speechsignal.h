#pragma once
// Speech-like test signals at 8 kHz: a voiced vowel sweep (a glottal pulse train whose pitch
// glides, shaped by two formants that move from /a/ to /i/), silence, and helpers to compare
// what came back from a codec. Header only: the codec tests, the client's audio tests and the
// benchmarks share it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace speechsignal {

// `samples` of the sweep, peak about `peak`.
inline std::vector<std::int16_t> VowelSweep(int samples, double peak = 9000.0) {
  constexpr double kRate = 8000.0;
  constexpr double kPi = 3.14159265358979323846;
  std::vector<double> out(samples);
  double phase = 0;
  // Two resonators (formants), their state and the glottal source.
  double y1[2] = {0, 0}, y2[2] = {0, 0};
  for (int i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / samples;
    const double f0 = 110.0 + 90.0 * t + 10.0 * std::sin(2 * kPi * 3.0 * i / kRate);
    phase += f0 / kRate;
    double source = 0;
    if (phase >= 1.0) {
      phase -= 1.0;
      source = 1.0;  // one glottal pulse
    }
    const double formants[2] = {700.0 + (300.0 - 700.0) * t, 1200.0 + (2300.0 - 1200.0) * t};
    double sum = 0;
    for (int k = 0; k < 2; ++k) {
      const double r = 0.97;
      const double c = 2 * r * std::cos(2 * kPi * formants[k] / kRate);
      const double y = source + c * y1[k] - r * r * y2[k];
      y2[k] = y1[k];
      y1[k] = y;
      sum += y;
    }
    out[i] = sum;
  }
  double max = 1e-9;
  for (double v : out) max = std::max(max, std::abs(v));
  std::vector<std::int16_t> pcm(samples);
  for (int i = 0; i < samples; ++i) pcm[i] = static_cast<std::int16_t>(out[i] / max * peak);
  return pcm;
}

// The normalised correlation of `a` and `b` with `b` shifted back by `lag` samples, over the
// samples both have from `from` on.
inline double CorrelationAt(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                            int lag, int from = 0) {
  double ab = 0, aa = 0, bb = 0;
  for (int i = from; i + lag < static_cast<int>(b.size()) && i < static_cast<int>(a.size()); ++i) {
    const double x = a[i], y = b[i + lag];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  if (aa <= 0 || bb <= 0) return 0;
  return ab / std::sqrt(aa * bb);
}

// The best correlation over lags 0..maxLag (a codec delays its output), and that lag.
inline double BestCorrelation(const std::vector<std::int16_t>& a,
                              const std::vector<std::int16_t>& b, int maxLag, int* lagOut = nullptr,
                              int from = 0) {
  double best = -1;
  for (int lag = 0; lag <= maxLag; ++lag) {
    const double c = CorrelationAt(a, b, lag, from);
    if (c > best) {
      best = c;
      if (lagOut) *lagOut = lag;
    }
  }
  return best;
}

// For each `segment`-sample piece of `a` (from `from` on), its best correlation anywhere in
// `b` within lags 0..maxLag of where it lies in `a`: what a path with gaps between its
// blocks (each shifting what follows) keeps of the signal.
inline std::vector<double> SegmentCorrelations(const std::vector<std::int16_t>& a,
                                               const std::vector<std::int16_t>& b, int segment,
                                               int maxLag, int from = 0) {
  std::vector<double> out;
  for (int start = from; start + segment <= static_cast<int>(a.size()); start += segment) {
    const std::vector<std::int16_t> piece(a.begin() + start, a.begin() + start + segment);
    double best = -1;
    for (int lag = start; lag <= start + maxLag && lag + segment <= static_cast<int>(b.size()); ++lag) {
      double ab = 0, aa = 0, bb = 0;
      for (int i = 0; i < segment; ++i) {
        const double x = piece[i], y = b[lag + i];
        ab += x * y;
        aa += x * x;
        bb += y * y;
      }
      if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
    }
    out.push_back(best);
  }
  return out;
}

// Samples as the little-endian bytes the sound devices carry, and back.
inline std::vector<std::uint8_t> ToBytes(const std::vector<std::int16_t>& s) {
  std::vector<std::uint8_t> b(s.size() * 2);
  std::memcpy(b.data(), s.data(), b.size());
  return b;
}
inline std::vector<std::int16_t> ToSamples(const std::uint8_t* b, std::size_t bytes) {
  std::vector<std::int16_t> s(bytes / 2);
  std::memcpy(s.data(), b, s.size() * 2);
  return s;
}

}  // namespace speechsignal
