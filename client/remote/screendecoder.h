#pragma once
// The viewing side of a shared screen: applies ScreenUpdates to the frame it shows and paints
// that frame as an indexed image at 1:1. No widget.
#include <QImage>
#include <cstdint>
#include <vector>

#include "client/remote/screentiles.h"
#include "platform/media/screenpalette.h"

class ScreenDecoder {
 public:
  explicit ScreenDecoder(const ScreenGeometry& g);

  const ScreenGeometry& Geometry() const { return g_; }
  // Whether the next update is taken whole (none applied yet).
  bool FirstUpdate() const { return first_; }
  // The frame in tile layout (zeros until the first update).
  const std::vector<std::uint8_t>& Frame() const { return frame_; }

  // Applies one update (its tile map and bzip2 stream). An update that is too short or does
  // not decompress to exactly width x height bytes changes nothing: false.
  bool Apply(const char* update, std::size_t n);

  void SetPalette(const media::PaletteBytes& palette);
  // The frame as the screen it shows: Indexed8, width x height, the palette in use.
  const QImage& Image();

 private:
  ScreenGeometry g_;
  bool first_ = true;
  std::vector<std::uint8_t> decompressed_, frame_;
  QImage image_;
  bool imageStale_ = true;
};
