#pragma once
// The layout of a shared screen on the wire. The screen is cut into 4 x 4 tiles of
// (width / 4) x (height / 4) pixels; the image holds the 16 tiles one after the other (tile
// index = row x 4 + column), each tileHeight rows of tileWidth bytes, one palette index per
// pixel, and zeros after the last tile up to width x height bytes. The right width mod 4
// columns and the bottom height mod 4 rows are not carried.
//
// A ScreenUpdate is a ScreenTileMap (one TileMode per tile), then a bzip2 stream of the image,
// in which each tile is what its mode says.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

enum TileMode : std::uint8_t {
  TileUnchanged = 0,  // zeros (the XOR of two equal tiles)
  TileXorDelta = 1,   // previous XOR current, over the tile's whole 8-byte blocks
  TileWhole = 2,      // the current tile
};

inline constexpr int kScreenTiles = 16;
using ScreenTileMap = std::array<std::uint8_t, kScreenTiles>;

// The sides a shared screen may have, and its most pixels: larger ones would make a peer
// allocate gigabytes, smaller ones leave empty tiles.
inline constexpr int kMinScreenSide = 16;
inline constexpr int kMaxScreenSide = 16384;
inline constexpr std::int64_t kMaxScreenPixels = 16 * 1024 * 1024;

struct ScreenGeometry {
  int width = 0, height = 0;
  int tileWidth = 0, tileHeight = 0;
  std::size_t tileBytes = 0;
  std::size_t imageBytes = 0;  // width x height

  // The geometry of a screen of that size, when it may be shared.
  static std::optional<ScreenGeometry> Of(int width, int height);
  // Where tile t starts in the image, and where its top-left pixel is on the screen.
  std::size_t TileOffset(int t) const { return static_cast<std::size_t>(t) * tileBytes; }
  int TileX(int t) const { return (t % 4) * tileWidth; }
  int TileY(int t) const { return (t / 4) * tileHeight; }
};

// Positions where a and b differ, over n bytes.
std::size_t CountDiffBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
// destination ^= source over `blocks` 8-byte blocks.
void XorBlocks64(std::uint8_t* destination, const std::uint8_t* source, std::size_t blocks);

// Cuts a screen of the geometry's size (rows of `stride` bytes) into the tile image. Each
// tile row is exactly tileWidth bytes, whatever the screen's row length.
void CutIntoTiles(const ScreenGeometry& g, const std::uint8_t* screen, std::size_t stride,
                  std::uint8_t* image);
// The other way: the tile image back onto a screen of rows of `stride` bytes (the columns and
// rows no tile carries are left as they are).
void PasteTiles(const ScreenGeometry& g, const std::uint8_t* image, std::uint8_t* screen,
                std::size_t stride);
