// A shared screen at 1920 x 1080: the sharer's tick (the grabbed screen cut into tiles,
// compared, XORed and compressed) and the viewer's apply (decompressed, applied and made the
// picture it paints) for an unchanged screen, a desktop-like change (a window's worth of
// text redrawn) and random pixels. Printed beside: the update's size, and bzip2's share of
// the time. Targets: a desktop update under 100 ms, an unchanged screen under 1 KB.
#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "client/remote/screendecoder.h"
#include "client/remote/screenencoder.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

enum Kind { Unchanged = 0, Desktop = 1, Random = 2 };

// A desktop: a flat background, a few windows with lines of "text".
std::vector<std::uint8_t> desktop() {
  std::vector<std::uint8_t> s(static_cast<std::size_t>(kWidth) * kHeight, 180);
  for (int w = 0; w < 4; ++w)
    for (int y = 100 + w * 150; y < 500 + w * 150; ++y)
      for (int x = 200 + w * 250; x < 900 + w * 250; ++x)
        s[static_cast<std::size_t>(y) * kWidth + x] =
            (y % 18 < 12 && (x * 7 + y) % 11 < 6) ? 0 : 255;
  return s;
}

// The next screen of a kind: nothing changed, a 600 x 300 window's text redrawn, or noise.
void change(std::vector<std::uint8_t>& s, Kind kind, int step, std::mt19937& random) {
  if (kind == Unchanged) return;
  if (kind == Random) {
    for (auto& b : s) b = static_cast<std::uint8_t>(random());
    return;
  }
  for (int y = 300; y < 600; ++y)
    for (int x = 600; x < 1200; ++x)
      s[static_cast<std::size_t>(y) * kWidth + x] =
          (y % 18 < 12 && (x * 5 + y + step * 3) % 13 < 7) ? 0 : 255;
}

void SharerTick(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const auto g = *ScreenGeometry::Of(kWidth, kHeight);
  ScreenEncoder encoder(g);
  std::mt19937 random(1);
  std::vector<std::uint8_t> screen = desktop();
  std::memcpy(encoder.Screen(), screen.data(), screen.size());
  encoder.Encode(true);
  std::size_t bytes = 0;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    change(screen, kind, ++step, random);
    state.ResumeTiming();
    // The grab's copy, as the screen source hands its image over.
    std::memcpy(encoder.Screen(), screen.data(), screen.size());
    const auto update = encoder.Encode(false);
    bytes = update ? static_cast<std::size_t>(update->size()) : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["update_bytes"] = static_cast<double>(bytes);
}

void ViewerApply(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const auto g = *ScreenGeometry::Of(kWidth, kHeight);
  ScreenEncoder encoder(g);
  ScreenDecoder decoder(g);
  std::mt19937 random(1);
  std::vector<std::uint8_t> screen = desktop();
  std::memcpy(encoder.Screen(), screen.data(), screen.size());
  const auto first = *encoder.Encode(true);
  decoder.Apply(first.constData(), static_cast<std::size_t>(first.size()));
  // Updates made ahead, applied in turn.
  std::vector<QByteArray> updates;
  for (int i = 0; i < 8; ++i) {
    change(screen, kind, i + 1, random);
    std::memcpy(encoder.Screen(), screen.data(), screen.size());
    updates.push_back(*encoder.Encode(false));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const QByteArray& u = updates[i++ % updates.size()];
    benchmark::DoNotOptimize(decoder.Apply(u.constData(), static_cast<std::size_t>(u.size())));
    benchmark::DoNotOptimize(decoder.Image().constBits());
  }
}

// bzip2 alone on the delta image of one update, to show its share of the tick.
void Bzip2Share(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  std::mt19937 random(1);
  std::vector<char> delta(static_cast<std::size_t>(kWidth) * kHeight, 0);
  if (kind == Random)
    for (auto& b : delta) b = static_cast<char>(random());
  if (kind == Desktop)
    for (int y = 300; y < 600; ++y)
      for (int x = 600; x < 1200; ++x)
        delta[static_cast<std::size_t>(y) * kWidth + x] = static_cast<char>((x + y) % 7 ? 0 : 255);
  std::vector<char> out(delta.size() + delta.size() / 100 + 600);
  for (auto _ : state) {
    unsigned int length = static_cast<unsigned int>(out.size());
    BZ2_bzBuffToBuffCompress(out.data(), &length, delta.data(),
                             static_cast<unsigned int>(delta.size()), 6, 0, 0);
    benchmark::DoNotOptimize(length);
  }
}

}  // namespace

BENCHMARK(SharerTick)->Arg(Unchanged)->Arg(Desktop)->Arg(Random)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewerApply)->Arg(Unchanged)->Arg(Desktop)->Arg(Random)->Unit(benchmark::kMillisecond);
BENCHMARK(Bzip2Share)->Arg(Unchanged)->Arg(Desktop)->Arg(Random)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
