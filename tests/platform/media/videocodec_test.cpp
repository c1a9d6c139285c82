// The video compressor and its decoder: every size the call's size menu offers goes through
// them, frames come out within the limits and key frames where a sequence needs them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/media/videocompressor.h"
#include "platform/media/videodecompressor.h"

namespace videocodec_test {

using media::BitmapInfoHeader;
using media::CompVars;
using media::VideoCompressor;
using media::VideoDecompressor;

// A moving gradient with a bright square that travels, in I420.
std::vector<std::uint8_t> syntheticFrame(int w, int h, int number) {
  std::vector<std::uint8_t> f(static_cast<size_t>(w * h * 3 / 2));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      f[y * w + x] = static_cast<std::uint8_t>((x + y + number * 3) & 0xff);
  const int side = w / 8, sx = (number * 4) % (w - side), sy = h / 3;
  for (int y = sy; y < sy + side && y < h; ++y)
    for (int x = sx; x < sx + side; ++x) f[y * w + x] = 235;
  std::fill(f.begin() + w * h, f.begin() + w * h + (w / 2) * (h / 2), 90);
  std::fill(f.begin() + w * h + (w / 2) * (h / 2), f.end(), 160);
  return f;
}

CompVars varsFor(int w, int h) {
  CompVars v;
  v.dwFlags = media::kCompVarsValid;
  v.fccType = media::kFourccVidc;
  v.fccHandler = media::FourCC('w', 'm', 'v', '3');
  v.input.biWidth = w;
  v.input.biHeight = h;
  v.input.biBitCount = 12;
  v.input.biCompression = media::kFourccI420;
  v.input.biSizeImage = static_cast<std::uint32_t>(w * h * 3 / 2);
  v.cbState = VideoCompressor::StateSize();
  return v;
}

double lumaPsnr(const std::uint8_t* a, int strideA, const std::uint8_t* b, int w, int h) {
  double sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double d = double(a[y * strideA + x]) - double(b[y * w + x]);
      sum += d * d;
    }
  const double mse = sum / (double(w) * h);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

struct SizeMode {
  int mode, width, height;
};
const SizeMode kModes[] = {
    {0, 160, 120}, {1, 176, 144}, {2, 320, 240}, {3, 352, 288}, {4, 640, 480}};

TEST(VideoCodecTest, EverySizeModeRoundTripsWithKeyFramesWhereNeeded) {
  for (const SizeMode& m : kModes) {
    SCOPED_TRACE(m.mode);
    auto enc = VideoCompressor::Open(media::kFourccVidc, media::FourCC('w', 'm', 'v', '3'));
    ASSERT_TRUE(enc);
    const std::vector<std::uint8_t> zeros(VideoCompressor::StateSize(), 0);
    EXPECT_TRUE(enc->SetState(zeros.data(), static_cast<int>(zeros.size())));
    BitmapInfoHeader out;
    ASSERT_EQ(enc->GetFormat(varsFor(m.width, m.height).input, &out), 0);
    EXPECT_EQ(out.biCompression, media::kFourccWMV3);
    EXPECT_EQ(out.biBitCount, 12);
    EXPECT_EQ(out.biSizeImage, std::uint32_t(m.width * m.height * 3));
    ASSERT_TRUE(enc->SeqCompressFrameStart(varsFor(m.width, m.height)));
    auto dec = VideoDecompressor::Open(media::kFourccWMV3, m.width, m.height);
    ASSERT_TRUE(dec);
    constexpr int kFrames = 40;
    int sinceKey = 0, encoded = 0;
    std::vector<int> keys;
    std::vector<std::uint8_t> last;
    for (int i = 0; i < kFrames; ++i) {
      if (i == 20) enc->RestartSequence();  // as after a run of skipped frames
      last = syntheticFrame(m.width, m.height, i);
      bool key = false;
      std::int32_t size = 0;
      const std::uint8_t* data =
          enc->SeqCompressFrame(last.data(), media::kVideoFrameLimit, &key, &size);
      ASSERT_TRUE(data) << i;
      ASSERT_GT(size, 0);
      EXPECT_LE(size, media::kVideoFrameLimit);
      if (m.width == 640 && key) {
        EXPECT_LT(size, 80000) << "key frame at 640 x 480";
      }
      if (key) keys.push_back(i);
      sinceKey = key ? 0 : sinceKey + 1;
      EXPECT_LT(sinceKey, 15) << i;
      ++encoded;
      QImage picture;
      ASSERT_EQ(dec->Decode(data, size, &picture), VideoDecompressor::Result::Picture) << i;
      EXPECT_EQ(picture.size(), QSize(m.width, m.height));
    }
    EXPECT_EQ(dec->FramesDecoded(), std::uint64_t(encoded));
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), 0);
    EXPECT_NE(std::find(keys.begin(), keys.end(), 20), keys.end());
    int stride = 0;
    const std::uint8_t* luma = dec->LumaPlane(&stride);
    ASSERT_TRUE(luma);
    EXPECT_GT(lumaPsnr(luma, stride, last.data(), m.width, m.height), 28.0);
  }
}

TEST(VideoCodecTest, OnlyTheLabelAndFormatsItKnowsAreTaken) {
  EXPECT_FALSE(VideoCompressor::Open(media::FourCC('v', 'i', 'd', 'x'), media::kFourccWMV3));
  EXPECT_FALSE(VideoCompressor::Open(media::kFourccVidc, media::FourCC('M', 'J', 'P', 'G')));
  auto enc = VideoCompressor::Open(media::kFourccVidc, media::kFourccWMV3);
  ASSERT_TRUE(enc);
  struct Case {
    const char* what;
    int w, h, bits;
    std::uint32_t fourcc;
    int result;
  };
  const Case cases[] = {
      {"I420 320 x 240", 320, 240, 12, media::kFourccI420, 0},
      {"RGB", 320, 240, 24, 0, -2},
      {"odd width", 321, 240, 12, media::kFourccI420, -2},
      {"too small", 8, 8, 12, media::kFourccI420, -2},
      {"too large", 4096, 240, 12, media::kFourccI420, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompVars v = varsFor(c.w, c.h);
    v.input.biBitCount = static_cast<std::uint16_t>(c.bits);
    v.input.biCompression = c.fourcc;
    EXPECT_EQ(enc->GetFormat(v.input, nullptr), c.result);
    EXPECT_EQ(enc->SeqCompressFrameStart(v), c.result == 0);
  }
  EXPECT_FALSE(enc->SetState("x", 1));
  EXPECT_FALSE(VideoDecompressor::Open(media::kFourccWMV3, 0, 240));
  EXPECT_FALSE(VideoDecompressor::Open(media::kFourccWMV3, 65534, 65534));
  EXPECT_FALSE(VideoDecompressor::Open(media::kFourccI420, 320, 240));
}

TEST(VideoCodecTest, TheDecoderWaitsForAKeyFrameAndRefusesAnotherSize) {
  auto enc = VideoCompressor::Open(media::kFourccVidc, media::kFourccWMV3);
  ASSERT_TRUE(enc && enc->SeqCompressFrameStart(varsFor(320, 240)));
  std::vector<std::vector<std::uint8_t>> frames;
  for (int i = 0; i < 3; ++i) {
    const auto raw = syntheticFrame(320, 240, i);
    bool key = false;
    std::int32_t size = 0;
    const std::uint8_t* d = enc->SeqCompressFrame(raw.data(), media::kVideoFrameLimit, &key, &size);
    ASSERT_TRUE(d);
    EXPECT_EQ(key, i == 0);
    frames.emplace_back(d, d + size);
  }
  auto dec = VideoDecompressor::Open(media::kFourccWMV3, 320, 240);
  QImage p;
  EXPECT_EQ(dec->Decode(frames[1].data(), int(frames[1].size()), &p),
            VideoDecompressor::Result::WaitingForKey);
  EXPECT_EQ(dec->Decode(frames[0].data(), int(frames[0].size()), &p),
            VideoDecompressor::Result::Picture);
  EXPECT_EQ(dec->Decode(frames[1].data(), int(frames[1].size()), &p),
            VideoDecompressor::Result::Picture);
  // A key frame of 320 x 240 to a player opened at 640 x 480.
  auto other = VideoDecompressor::Open(media::kFourccWMV3, 640, 480);
  EXPECT_EQ(other->Decode(frames[0].data(), int(frames[0].size()), &p),
            VideoDecompressor::Result::Refused);
  EXPECT_EQ(other->Decode(frames[2].data(), int(frames[2].size()), &p),
            VideoDecompressor::Result::WaitingForKey);
  // Garbage after a key frame is refused, and the decoder waits again.
  const std::uint8_t junk[] = {0x00, 0x12, 0x34};
  EXPECT_EQ(dec->Decode(junk, 3, &p), VideoDecompressor::Result::Refused);
  EXPECT_EQ(dec->Decode(frames[2].data(), int(frames[2].size()), &p),
            VideoDecompressor::Result::WaitingForKey);
}

// The decoded picture's colours: flat frames of known Y, U and V come out as the RGB they
// stand for (studio range, within what the compression changes).
TEST(VideoCodecTest, DecodedPicturesHaveTheColoursTheFramesCarry) {
  struct Case {
    std::uint8_t y, u, v;
    QRgb rgb;
  } cases[] = {
      {235, 128, 128, qRgb(255, 255, 255)}, {16, 128, 128, qRgb(0, 0, 0)},
      {81, 90, 240, qRgb(255, 0, 0)},       {145, 54, 34, qRgb(0, 255, 0)},
      {41, 240, 110, qRgb(0, 0, 255)},
  };
  for (const Case& c : cases) {
    auto enc = VideoCompressor::Open(media::kFourccVidc, media::kFourccWMV3);
    ASSERT_TRUE(enc && enc->SeqCompressFrameStart(varsFor(160, 120)));
    std::vector<std::uint8_t> raw(160 * 120 * 3 / 2, c.y);
    std::fill(raw.begin() + 160 * 120, raw.begin() + 160 * 120 + 80 * 60, c.u);
    std::fill(raw.begin() + 160 * 120 + 80 * 60, raw.end(), c.v);
    bool key = false;
    std::int32_t size = 0;
    const std::uint8_t* d = enc->SeqCompressFrame(raw.data(), media::kVideoFrameLimit, &key, &size);
    ASSERT_TRUE(d);
    auto dec = VideoDecompressor::Open(media::kFourccWMV3, 160, 120);
    QImage p;
    ASSERT_EQ(dec->Decode(d, size, &p), VideoDecompressor::Result::Picture);
    const QRgb got = p.pixel(80, 60);
    EXPECT_NEAR(qRed(got), qRed(c.rgb), 24) << int(c.y) << ',' << int(c.u) << ',' << int(c.v);
    EXPECT_NEAR(qGreen(got), qGreen(c.rgb), 24) << int(c.y) << ',' << int(c.u) << ',' << int(c.v);
    EXPECT_NEAR(qBlue(got), qBlue(c.rgb), 24) << int(c.y) << ',' << int(c.u) << ',' << int(c.v);
  }
}

TEST(VideoCodecTest, AKeyFrameThatDeclaresAnotherSizeIsRefusedBeforeItIsDecoded) {
  auto enc = VideoCompressor::Open(media::kFourccVidc, media::kFourccWMV3);
  ASSERT_TRUE(enc && enc->SeqCompressFrameStart(varsFor(176, 144)));
  const auto raw = syntheticFrame(176, 144, 0);
  bool key = false;
  std::int32_t size = 0;
  const std::uint8_t* d = enc->SeqCompressFrame(raw.data(), media::kVideoFrameLimit, &key, &size);
  ASSERT_TRUE(d && key);
  const std::vector<std::uint8_t> real(d, d + size);
  int w = 0, h = 0;
  ASSERT_TRUE(VideoDecompressor::KeyFrameSize(real.data(), size, &w, &h));
  EXPECT_EQ(w, 176);
  EXPECT_EQ(h, 144);
  auto declaring = [&](int width, int height) {
    std::vector<std::uint8_t> f = real;
    f[6] = width & 0xFF;
    f[7] = (width >> 8) & 0x3F;
    f[8] = height & 0xFF;
    f[9] = (height >> 8) & 0x3F;
    return f;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> frame;
    VideoDecompressor::Result result;
  } cases[] = {
      {"the largest size a header can declare", declaring(16383, 16383),
       VideoDecompressor::Result::Refused},
      {"the stream's width, a huge height", declaring(176, 16383),
       VideoDecompressor::Result::Refused},
      {"another of the call's sizes", declaring(640, 480), VideoDecompressor::Result::Refused},
      {"no height", declaring(176, 0), VideoDecompressor::Result::Refused},
      {"no start code", std::vector<std::uint8_t>(real.begin(), real.begin() + 3),
       VideoDecompressor::Result::Refused},
      {"cut inside the size", std::vector<std::uint8_t>(real.begin(), real.begin() + 8),
       VideoDecompressor::Result::Refused},
      {"the real key frame", real, VideoDecompressor::Result::Picture},
  };
  auto dec = VideoDecompressor::Open(media::kFourccWMV3, 176, 144);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t tried = dec->FramesTried();
    QImage p;
    EXPECT_EQ(dec->Decode(c.frame.data(), int(c.frame.size()), &p), c.result);
    // A refused size never reached the codec.
    EXPECT_EQ(dec->FramesTried(), tried + (c.result == VideoDecompressor::Result::Picture));
  }
}

}  // namespace videocodec_test
