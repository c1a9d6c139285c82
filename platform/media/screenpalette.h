#pragma once
// The one 256-colour palette of a shared screen: a 6 x 6 x 6 colour cube and 40 greys. It
// never changes while a screen is shared, so an unchanged pixel keeps its index from frame to
// frame (the change detection depends on it) and the viewer needs it only once.
#include <array>
#include <cstdint>

namespace media {

// 256 entries of blue, green, red and a zero byte each, as the wire carries them.
using PaletteBytes = std::array<std::uint8_t, 1024>;

class ScreenPalette {
 public:
  static const ScreenPalette& Get();

  // The index whose colour is nearest to (r, g, b), by the five high bits of each channel.
  std::uint8_t IndexOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return lookup_[(r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)];
  }
  // The colour of an index as 0xAARRGGBB with alpha 0xff.
  std::uint32_t Rgb(std::uint8_t index) const { return rgb_[index]; }
  const PaletteBytes& Bytes() const { return bytes_; }

 private:
  ScreenPalette();
  std::array<std::uint32_t, 256> rgb_{};
  PaletteBytes bytes_{};
  std::array<std::uint8_t, 32768> lookup_{};
};

}  // namespace media
