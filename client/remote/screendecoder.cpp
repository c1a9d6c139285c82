/*
 * Rebuilds the peer's screen from ScreenUpdates: a tile map followed by one bzip2 stream of the
 * whole image in tile layout. Each update is decompressed into `decompressed_`, then merged into
 * `frame_`, and Image pastes the tiles into an Indexed8 image only when the frame has changed
 * since.
 */
#include "client/remote/screendecoder.h"

#include <bzlib.h>

#include <cstring>

ScreenDecoder::ScreenDecoder(const ScreenGeometry& g)
    : g_(g),
      decompressed_(g.imageBytes),
      frame_(g.imageBytes),
      image_(g.width, g.height, QImage::Format_Indexed8) {
  image_.fill(0);
  SetPalette(media::PaletteBytes{});
}

bool ScreenDecoder::Apply(const char* update, std::size_t n) {
  if (!update || n < kScreenTiles) return false;
  const std::size_t streamBytes = n - kScreenTiles;
  // bzip2 takes its lengths as unsigned int.
  if (streamBytes > 0xffffffffu) return false;
  unsigned int length = static_cast<unsigned int>(g_.imageBytes);
  const int rc = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(decompressed_.data()), &length,
                                            const_cast<char*>(update) + 16,
                                            static_cast<unsigned int>(streamBytes), 0, 0);
  // A failed or short stream leaves `frame_` untouched.
  if (rc != BZ_OK || length != g_.imageBytes) return false;
  if (first_) {
    // The first update is whole, whatever its map says.
    frame_ = decompressed_;
    first_ = false;
  } else {
    const auto* map = reinterpret_cast<const std::uint8_t*>(update);
    // Unchanged tiles arrive as zero blocks, so XOR leaves them as they are; bytes after a tile's
    // last whole block change only through a whole tile.
    for (int t = 0; t < kScreenTiles; ++t) {
      std::uint8_t* tile = frame_.data() + g_.TileOffset(t);
      const std::uint8_t* in = decompressed_.data() + g_.TileOffset(t);
      if (map[t] == TileWhole)
        std::memcpy(tile, in, g_.tileBytes);
      else
        XorBlocks64(tile, in, g_.tileBytes / 8);
    }
  }
  imageStale_ = true;
  return true;
}

void ScreenDecoder::SetPalette(const media::PaletteBytes& palette) {
  QList<QRgb> colours(256);
  for (int i = 0; i < 256; ++i)
    colours[i] = qRgb(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]);
  image_.setColorTable(colours);
}

const QImage& ScreenDecoder::Image() {
  if (imageStale_) {
    PasteTiles(g_, frame_.data(), image_.bits(), static_cast<std::size_t>(image_.bytesPerLine()));
    imageStale_ = false;
  }
  return image_;
}
