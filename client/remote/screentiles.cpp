/*
 * Lays a screen out as tiles whose width and height are a quarter of the screen's, rounded down,
 * stored one after another, with the leftover bytes at the end zeroed. CountDiffBytes and
 * XorBlocks64 work 8 bytes at a time, using memcpy so that no pointer needs alignment; the encoder
 * and decoder use them over these tiles.
 */
#include "client/remote/screentiles.h"

#include <cstring>

std::optional<ScreenGeometry> ScreenGeometry::Of(int width, int height) {
  if (width < kMinScreenSide || height < kMinScreenSide || width > kMaxScreenSide ||
      height > kMaxScreenSide)
    return std::nullopt;
  // 64-bit product, so the check itself cannot overflow int.
  if (static_cast<std::int64_t>(width) * height > kMaxScreenPixels) return std::nullopt;
  ScreenGeometry g;
  g.width = width;
  g.height = height;
  // 1366 wide gives tiles 341 wide, 1364 pixels in four, so the two rightmost columns fall in no
  // tile.
  g.tileWidth = width / 4;
  g.tileHeight = height / 4;
  g.tileBytes = static_cast<std::size_t>(g.tileWidth) * g.tileHeight;
  g.imageBytes = static_cast<std::size_t>(width) * height;
  return g;
}

std::size_t CountDiffBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t d = 0;
  std::size_t i = 0;
  // Whole words first: equal words, the common case, cost one compare.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    std::uint64_t v = x ^ y;
    if (!v) continue;
    // One bit per differing byte.
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    d += static_cast<std::size_t>(__builtin_popcountll(v & 0x0101010101010101ull));
  }
  // Leftover bytes past the last full word, one at a time.
  for (; i < n; ++i) d += a[i] != b[i];
  return d;
}

void XorBlocks64(std::uint8_t* destination, const std::uint8_t* source, std::size_t blocks) {
  for (std::size_t i = 0; i < blocks; ++i) {
    std::uint64_t x, y;
    std::memcpy(&x, destination + 8 * i, 8);
    std::memcpy(&y, source + 8 * i, 8);
    x ^= y;
    std::memcpy(destination + 8 * i, &x, 8);
  }
}

void CutIntoTiles(const ScreenGeometry& g, const std::uint8_t* screen, std::size_t stride,
                  std::uint8_t* image) {
  for (int t = 0; t < kScreenTiles; ++t) {
    std::uint8_t* tile = image + g.TileOffset(t);
    for (int r = 0; r < g.tileHeight; ++r)
      std::memcpy(tile + static_cast<std::size_t>(r) * g.tileWidth,
                  screen + static_cast<std::size_t>(g.TileY(t) + r) * stride + g.TileX(t),
                  static_cast<std::size_t>(g.tileWidth));
  }
  // Keeps the tail deterministic, since the encoder compresses the whole buffer.
  std::memset(image + kScreenTiles * g.tileBytes, 0, g.imageBytes - kScreenTiles * g.tileBytes);
}

// Pixels outside every tile are never written, so they keep whatever the screen buffer held.
void PasteTiles(const ScreenGeometry& g, const std::uint8_t* image, std::uint8_t* screen,
                std::size_t stride) {
  for (int t = 0; t < kScreenTiles; ++t) {
    const std::uint8_t* tile = image + g.TileOffset(t);
    for (int r = 0; r < g.tileHeight; ++r)
      std::memcpy(screen + static_cast<std::size_t>(g.TileY(t) + r) * stride + g.TileX(t),
                  tile + static_cast<std::size_t>(r) * g.tileWidth,
                  static_cast<std::size_t>(g.tileWidth));
  }
}
