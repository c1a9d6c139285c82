// The capture side of a call's speech: the sign-change count, the speech detector with its
// hang-over, and what the capture handler sends for a block.
#include <gtest/gtest.h>

#include <vector>

#include "client/audio/audiosender.h"
#include "client/audio/audiotransport.h"
#include "client/audio/speechdetector.h"
#include "client/seam/features.h"
#include "outside/audio/audio.h"
#include "tests/outside/audio/speechsignal.h"

namespace speechsend_test {

struct FakeTransport : AudioTransport {
  bool ready = true;
  std::optional<std::size_t> queued = 0;
  std::vector<int> sent;  // n of each packet
  bool Ready() override { return ready; }
  std::optional<std::size_t> QueuedHighPriority() override { return queued; }
  bool Send(const char*, std::int16_t n) override {
    sent.push_back(n);
    return true;
  }
};

// A chunk whose signs follow `pattern` (true: positive), repeated.
std::vector<std::int16_t> Chunk(std::initializer_list<std::int16_t> pattern) {
  std::vector<std::int16_t> c(80);
  for (int i = 0; i < 80; ++i) c[i] = *(pattern.begin() + i % pattern.size());
  return c;
}

std::vector<std::int16_t> WithChanges(int changes) {
  std::vector<std::int16_t> c(80, 100);
  // A change at each of samples 1..changes: alternate there, then hold.
  for (int k = 1; k <= changes; ++k) c[k] = (k % 2) ? -100 : 100;
  for (int k = changes + 1; k < 80; ++k) c[k] = c[changes];
  return c;
}

TEST(CountSignChanges, Table) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> chunk;
    int expected;
  } cases[] = {
      {"all positive", Chunk({5}), 0},
      {"all zero (not positive)", Chunk({0}), 0},
      {"strictly alternating", Chunk({1, -1}), 78},
      {"zero and positive alternate", Chunk({0, 7}), 78},
      {"six changes", WithChanges(6), 6},
      {"seven changes", WithChanges(7), 7},
  };
  for (const Case& c : cases) EXPECT_EQ(CountSignChanges(c.chunk.data()), c.expected) << c.what;
  // Sample 79 is never compared.
  auto last = Chunk({5});
  last[79] = -5;
  EXPECT_EQ(CountSignChanges(last.data()), 0);
}

TEST(SpeechDetector, SevenChangesAreVoiceSixAreNot) {
  SpeechDetector d;
  EXPECT_FALSE(d.Keep(WithChanges(6).data()));
  EXPECT_TRUE(d.Keep(WithChanges(7).data()));
  EXPECT_EQ(d.HangOver(), SpeechDetector::kHangOverChunks);
}

TEST(SpeechDetector, OneVoicedChunkIsFollowedByThirtySixSilentOnesThenNothing) {
  SpeechDetector d;
  const auto voice = Chunk({1, -1}), silence = Chunk({0});
  int kept = d.Keep(voice.data()) ? 1 : 0;
  for (int i = 0; i < 40; ++i) kept += d.Keep(silence.data()) ? 1 : 0;
  EXPECT_EQ(kept, 37);
  EXPECT_EQ(d.HangOver(), 0);
}

// Speech from its first chunk on (the sweep's first pitch period starts quiet).
std::vector<std::int16_t> Speech(int samples) {
  auto s = speechsignal::VowelSweep(samples + 160);
  s.erase(s.begin(), s.begin() + 160);
  return s;
}

class SpeechSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    sender.SetTransport(transport);
    InitEncoder();
  }
  void TearDown() override { ResetClientState(); }
  void Feed(const std::vector<std::int16_t>& samples) {
    const auto bytes = speechsignal::ToBytes(samples);
    sender.ACMWaveIN1Data(bytes.data(), static_cast<int>(bytes.size()));
  }
  FakeTransport transport;
  AudioSender sender{transport};
};

TEST_F(SpeechSendTest, SilenceStaysSilentAndSpeechOpensAWholePacket) {
  Feed(std::vector<std::int16_t>(2400, 0));
  Feed(std::vector<std::int16_t>(2400, 3));  // a constant offset: no sign change either
  EXPECT_TRUE(transport.sent.empty());
  Feed(Speech(2400));
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0], 300);  // 30 chunks of 10 bytes
}

TEST_F(SpeechSendTest, ThePacketHoldsTenBytesPerChunkKept) {
  // 10 chunks of speech, then silence: 10 + 20 of the hang-over are kept in this block, and
  // the next block sends the 16 left of it.
  auto block = Speech(800);
  block.resize(2400, 0);
  Feed(block);
  Feed(std::vector<std::int16_t>(2400, 0));
  Feed(std::vector<std::int16_t>(2400, 0));
  EXPECT_EQ(transport.sent, (std::vector<int>{300, 160}));
}

TEST_F(SpeechSendTest, NothingIsSentWhileTheQueueIsFullOrTheCallCannotCarryIt) {
  const auto speech = Speech(2400);
  struct Case {
    const char* what;
    bool ready;
    std::optional<std::size_t> queued;
    bool sends;
  } cases[] = {
      {"5999 queued", true, 5999, true},
      {"6000 queued", true, 6000, false},
      {"the queue cannot be read", true, std::nullopt, false},
      {"no call", false, 0, false},
  };
  for (const Case& c : cases) {
    transport.sent.clear();
    transport.ready = c.ready;
    transport.queued = c.queued;
    Feed(speech);
    EXPECT_EQ(!transport.sent.empty(), c.sends) << c.what;
  }
}

TEST_F(SpeechSendTest, ABlockOfOddSizeIsCutIntoWholeChunksOnly) {
  auto speech = Speech(2400);
  const auto bytes = speechsignal::ToBytes(speech);
  for (int size : {4800, 0, 1, 159, 161, 4799, 9600}) {
    transport.sent.clear();
    std::vector<std::uint8_t> block(bytes.begin(), bytes.begin() + std::min<int>(size, 4800));
    block.resize(size);
    sender.ACMWaveIN1Data(block.data(), size);
    const int chunks = std::min(size / 160, 30);
    if (chunks == 0)
      EXPECT_TRUE(transport.sent.empty()) << size;
    else
      EXPECT_EQ(transport.sent.at(0), 10 * chunks) << size;
  }
}

}  // namespace speechsend_test
