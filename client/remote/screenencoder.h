#pragma once
// The sharing side of a shared screen: keeps the image last sent and turns the next grabbed
// screen into a ScreenUpdate (tile map and bzip2 stream). No widget, no thread of its own.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/remote/screentiles.h"

class ScreenEncoder {
 public:
  explicit ScreenEncoder(const ScreenGeometry& g);

  const ScreenGeometry& Geometry() const { return g_; }
  // Where the next screen is grabbed to: width x height indices, rows of width bytes.
  std::uint8_t* Screen() { return screen_.data(); }

  // The update from the last sent image to the screen now; `whole` sends every tile whole
  // (the first update). Nothing when it cannot be compressed or would not fit in one data
  // packet: the image last sent is then kept, so the next update still applies on top of it.
  std::optional<QByteArray> Encode(bool whole);

  // The tile map Encode chose last.
  const ScreenTileMap& Map() const { return map_; }

 private:
  ScreenGeometry g_;
  std::vector<std::uint8_t> screen_, current_, previous_, delta_;
  ScreenTileMap map_{};
};

// The most a data packet of a shared screen may hold.
std::size_t MaxScreenUpdateBytes();
