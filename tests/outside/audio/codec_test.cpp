// The speech codec library through its exports: exact frame sizes both ways, a round trip of
// a vowel sweep that correlates with what went in, and the decoder picking speech up again
// after frames went missing.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "outside/audio/audio.h"
#include "tests/outside/audio/speechsignal.h"

namespace codec_test {

// A frame of speech coded and decoded by G.729 comes back about 0.8 to 0.95 alike for a vowel
// (measured here: 0.85); silence-level noise or a broken bit order gives less than 0.3.
// The floor leaves room for the codec's own variation between versions.
constexpr double kCorrelationFloor = 0.7;
// The encoder's look-ahead and the decoder's filters delay the output by some samples.
constexpr int kMaxCodecDelay = 200;

std::vector<std::int16_t> RoundTrip(const std::vector<std::int16_t>& in,
                                    std::vector<bool>* dropped = nullptr) {
  const auto bytes = speechsignal::ToBytes(in);
  std::vector<std::uint8_t> out(bytes.size());
  for (std::size_t off = 0, k = 0; off + kSpeechChunkBytes <= bytes.size();
       off += kSpeechChunkBytes, ++k) {
    std::uint8_t frame[kSpeechFrameBytes];
    EXPECT_EQ(Encode(bytes.data() + off, frame), 0);
    if (dropped && (*dropped)[k]) continue;  // lost on the way: no decode, silence here
    EXPECT_EQ(Decode(frame, out.data() + off), 0);
  }
  return speechsignal::ToSamples(out.data(), out.size());
}

TEST(SpeechCodec, FramesAreExactlyTenBytesAndChunksExactlyOneHundredSixty) {
  ASSERT_EQ(InitDecoder(), 0);
  ASSERT_EQ(InitEncoder(), 0);
  const auto pcm = speechsignal::ToBytes(speechsignal::VowelSweep(kSpeechChunkSamples));
  // Canary bytes after each output: neither call writes past its size.
  std::array<std::uint8_t, kSpeechFrameBytes + 16> frame;
  frame.fill(0xA5);
  ASSERT_EQ(Encode(pcm.data(), frame.data()), 0);
  for (std::size_t i = kSpeechFrameBytes; i < frame.size(); ++i) EXPECT_EQ(frame[i], 0xA5) << i;
  std::array<std::uint8_t, kSpeechChunkBytes + 16> back;
  back.fill(0x5A);
  ASSERT_EQ(Decode(frame.data(), back.data()), 0);
  for (std::size_t i = kSpeechChunkBytes; i < back.size(); ++i) EXPECT_EQ(back[i], 0x5A) << i;
}

TEST(SpeechCodec, RoundTripOfAVowelSweepCorrelatesAboveTheFloor) {
  InitDecoder();
  InitEncoder();
  const auto in = speechsignal::VowelSweep(8000 * 2);  // 2 s
  const auto out = RoundTrip(in);
  int lag = -1;
  const double c = speechsignal::BestCorrelation(in, out, kMaxCodecDelay, &lag, 800);
  EXPECT_GT(c, kCorrelationFloor) << "at lag " << lag;
  // The same signal against a copy shifted by half a pitch period correlates far less, so
  // the figure above says something.
  EXPECT_LT(speechsignal::CorrelationAt(in, out, lag + 30, 800), c);
}

TEST(SpeechCodec, DecoderPicksSpeechUpAgainAfterAGap) {
  InitDecoder();
  InitEncoder();
  const auto in = speechsignal::VowelSweep(8000 * 2);
  std::vector<bool> dropped(in.size() / kSpeechChunkSamples, false);
  for (int k = 50; k < 80; ++k) dropped[k] = true;  // 300 ms lost
  const auto out = RoundTrip(in, &dropped);
  // The decoder's predictors missed the lost frames: half a second after the gap the speech
  // is as good as before it (measured here: 0.80 from then on).
  EXPECT_GT(speechsignal::BestCorrelation(in, out, kMaxCodecDelay, nullptr, 130 * 80),
            kCorrelationFloor);
}

TEST(SpeechCodec, NullBuffersAreRefused) {
  std::uint8_t frame[kSpeechFrameBytes] = {}, pcm[kSpeechChunkBytes] = {};
  EXPECT_NE(Encode(nullptr, frame), 0);
  EXPECT_NE(Encode(pcm, nullptr), 0);
  EXPECT_NE(Decode(nullptr, pcm), 0);
  EXPECT_NE(Decode(frame, nullptr), 0);
}

}  // namespace codec_test
