/*
 * Draws and reads back the numbered I420 test frames. The luma is a diagonal gradient shifted by
 * the frame number, with the number's low 16 bits stamped as blocks on the top rows. The chroma is
 * a pair of ramps, and the reader averages and thresholds each block.
 */
#include "outside/cap/testpattern.h"

namespace cap {

namespace pattern_detail {
constexpr int kBits = 16;
constexpr int kBlock = 8;
constexpr std::uint8_t kDark = 16, kBright = 235;
}  // namespace pattern_detail

using namespace pattern_detail;

void DrawTestPattern(std::uint32_t number, int width, int height, std::vector<std::uint8_t>& out) {
  const std::size_t luma = static_cast<std::size_t>(width) * height;
  out.resize(luma * 3 / 2);
  std::uint8_t* y = out.data();
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      y[row * width + col] = static_cast<std::uint8_t>(48 + ((col + row + 3 * number) % 160));
  // A frame too small for the stamp gets none, which matches the reader's -1.
  if (width >= kBits * kBlock && height >= kBlock) {
    for (int bit = 0; bit < kBits; ++bit) {
      const bool on = (number >> (kBits - 1 - bit)) & 1;
      for (int row = 0; row < kBlock; ++row)
        for (int col = 0; col < kBlock; ++col)
          y[row * width + bit * kBlock + col] = on ? kBright : kDark;
    }
  }
  std::uint8_t* u = y + luma;
  std::uint8_t* v = u + luma / 4;
  for (int row = 0; row < height / 2; ++row)
    for (int col = 0; col < width / 2; ++col) {
      u[row * (width / 2) + col] = static_cast<std::uint8_t>(96 + (col * 64) / (width / 2));
      v[row * (width / 2) + col] = static_cast<std::uint8_t>(96 + (row * 64) / (height / 2));
    }
}

int ReadTestPatternNumber(const std::uint8_t* frame, int width, int height) {
  if (!frame || width < kBits * kBlock || height < kBlock) return -1;
  int number = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    int sum = 0;
    for (int row = 0; row < kBlock; ++row)
      for (int col = 0; col < kBlock; ++col) sum += frame[row * width + bit * kBlock + col];
    // An average above 128 reads as 1, and the left shift puts the first block in the most
    // significant bit.
    number = (number << 1) | (sum / (kBlock * kBlock) > 128 ? 1 : 0);
  }
  return number;
}

}  // namespace cap
