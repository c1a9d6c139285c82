#pragma once
// The formats the video compressor is driven with: a bitmap header for the captured and the
// compressed frames, and the compression variables of a sequence. Plain data, laid out as
// the compressor calls expect them, whatever codec stands behind them.
#include <cstdint>

namespace media {

constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
  return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
         std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

inline constexpr std::uint32_t kFourccVidc = FourCC('v', 'i', 'd', 'c');  // compressor type
inline constexpr std::uint32_t kFourccWMV3 = FourCC('W', 'M', 'V', '3');  // the stream's label
inline constexpr std::uint32_t kFourccI420 = FourCC('I', '4', '2', '0');  // captured frames
inline constexpr std::uint32_t kCompVarsValid = 0x0001;

// The sizes a compressed stream may have: even, from 16 to 2048 pixels a side.
inline constexpr int kMinVideoSide = 16;
inline constexpr int kMaxVideoSide = 2048;
constexpr bool ValidVideoSize(int width, int height) {
  return width >= kMinVideoSide && width <= kMaxVideoSide && height >= kMinVideoSide &&
         height <= kMaxVideoSide && width % 2 == 0 && height % 2 == 0;
}

struct BitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct CompVars {
  std::int32_t cbSize = 64;
  std::uint32_t dwFlags = 0;
  std::uint32_t fccType = 0;
  std::uint32_t fccHandler = 0;
  BitmapInfoHeader input;
  BitmapInfoHeader output;
  std::int32_t lKey = 15;        // a key frame at least this often
  std::int32_t lDataRate = 300;  // kilobytes a second, a hint
  std::int32_t lQ = 0;           // quality, a hint (0: the codec's choice)
  std::int32_t cbState = 0;
};

}  // namespace media
