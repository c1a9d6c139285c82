#include "platform/media/screenpalette.h"

namespace media {

namespace screenpalette_cpp {

int distance(std::uint32_t rgb, int r, int g, int b) {
  const int dr = static_cast<int>((rgb >> 16) & 0xff) - r;
  const int dg = static_cast<int>((rgb >> 8) & 0xff) - g;
  const int db = static_cast<int>(rgb & 0xff) - b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace screenpalette_cpp

const ScreenPalette& ScreenPalette::Get() {
  static const ScreenPalette palette;
  return palette;
}

ScreenPalette::ScreenPalette() {
  auto put = [this](int i, int r, int g, int b) {
    rgb_[i] = 0xff000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    bytes_[4 * i] = static_cast<std::uint8_t>(b);
    bytes_[4 * i + 1] = static_cast<std::uint8_t>(g);
    bytes_[4 * i + 2] = static_cast<std::uint8_t>(r);
    bytes_[4 * i + 3] = 0;
  };
  for (int i = 0; i < 216; ++i) put(i, (i / 36) * 51, (i / 6 % 6) * 51, (i % 6) * 51);
  // Greys between the cube's own six, so that text shades and window frames keep their steps.
  for (int i = 0; i < 40; ++i) {
    const int v = 3 + i * 249 / 39;
    put(216 + i, v, v, v);
  }
  for (int key = 0; key < 32768; ++key) {
    const int r = ((key >> 10) & 31) << 3 | 4, g = ((key >> 5) & 31) << 3 | 4,
              b = (key & 31) << 3 | 4;
    // The nearest cube colour, then the nearest grey when that is nearer still.
    int best = ((r + 25) / 51) * 36 + ((g + 25) / 51) * 6 + (b + 25) / 51;
    int bestDistance = screenpalette_cpp::distance(rgb_[best], r, g, b);
    for (int i = 216; i < 256; ++i) {
      const int d = screenpalette_cpp::distance(rgb_[i], r, g, b);
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    lookup_[key] = static_cast<std::uint8_t>(best);
  }
}

}  // namespace media
