/*
 * Turns the grabbed screen into updates against the image the viewer last got. Encode cuts
 * `screen_` into tiles in `current_`, compares each tile with `previous_`, writes whole tiles or
 * XOR deltas to `delta_`, and compresses it after the tile map. Only a successful encode swaps
 * `current_` into `previous_`.
 */
#include "client/remote/screenencoder.h"

#include <bzlib.h>

#include <cstring>

#include "client/calls/peerpacket.h"

std::size_t MaxScreenUpdateBytes() {
  return static_cast<std::size_t>(kMaxPeerBulkBytes);
}

ScreenEncoder::ScreenEncoder(const ScreenGeometry& g)
    : g_(g),
      screen_(g.imageBytes),
      current_(g.imageBytes),
      previous_(g.imageBytes),
      delta_(g.imageBytes) {}

std::optional<QByteArray> ScreenEncoder::Encode(bool whole) {
  CutIntoTiles(g_, screen_.data(), static_cast<std::size_t>(g_.width), current_.data());
  const std::size_t n = g_.tileBytes;
  const std::size_t blocks = n / 8;
  const std::size_t tail = blocks * 8;
  if (whole) {
    map_.fill(TileWhole);
    delta_ = current_;
  } else {
    // The bytes past the tiles are zeroed so they add nothing to the stream.
    std::memset(delta_.data() + kScreenTiles * n, 0, g_.imageBytes - kScreenTiles * n);
    for (int t = 0; t < kScreenTiles; ++t) {
      const std::uint8_t* prev = previous_.data() + g_.TileOffset(t);
      const std::uint8_t* cur = current_.data() + g_.TileOffset(t);
      std::uint8_t* out = delta_.data() + g_.TileOffset(t);
      const std::size_t d = CountDiffBytes(prev, cur, n);
      // For a 1000-byte tile: 0 changed bytes is unchanged, 100 is an XOR delta, 250 or more goes
      // whole. An unchanged tile still takes the XOR path and comes out as zero blocks.
      std::uint8_t mode = d == 0 ? TileUnchanged : d < n / 4 ? TileXorDelta : TileWhole;
      // The bytes after the last whole block are never XORed nor applied: a change there
      // reaches the viewer only in a whole tile.
      if (mode == TileXorDelta && std::memcmp(prev + tail, cur + tail, n - tail) != 0)
        mode = TileWhole;
      map_[t] = mode;
      if (mode == TileWhole) {
        std::memcpy(out, cur, n);
      } else {
        std::memcpy(out, prev, n);
        XorBlocks64(out, cur, blocks);
      }
    }
  }
  // bzip2's own bound for its worst case: 1% and 600 bytes over the input.
  const std::size_t room = g_.imageBytes + g_.imageBytes / 100 + 600;
  QByteArray update(static_cast<qsizetype>(kScreenTiles + room), Qt::Uninitialized);
  std::memcpy(update.data(), map_.data(), kScreenTiles);
  unsigned int length = static_cast<unsigned int>(room);
  const int rc = BZ2_bzBuffToBuffCompress(update.data() + kScreenTiles, &length,
                                          reinterpret_cast<char*>(delta_.data()),
                                          static_cast<unsigned int>(g_.imageBytes), 6, 0, 0);
  // The limit counts the map bytes as well as the stream.
  if (rc != BZ_OK || kScreenTiles + static_cast<std::size_t>(length) > MaxScreenUpdateBytes())
    return std::nullopt;
  update.truncate(static_cast<qsizetype>(kScreenTiles + length));
  // `current_` now holds stale bytes, but the next CutIntoTiles overwrites them.
  previous_.swap(current_);
  return update;
}
