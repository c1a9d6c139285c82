// The playback side of a call's speech: the start-up delay and its timer, the blocks-queued
// limit, the done events, hostile packet sizes and a fresh state at each call.
#include <gtest/gtest.h>

#include <QtEndian>
#include <vector>

#include "client/audio/audioreceiver.h"
#include "client/calls/peerhandover.h"
#include "client/seam/features.h"
#include "outside/audio/audio.h"
#include "platform/media/fakewavedevices.h"

namespace speechplay_test {

class SpeechPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    out.Open();
    out.SetOnDone([this] { rx.ACMWaveOut1Done(); });
    rx.SetOutput(&out);
    rx.StartCall();
  }
  // `frames` frames of coded silence.
  void Receive(int frames) {
    std::vector<char> bytes(frames * kSpeechFrameBytes, 0);
    rx.PeerAudioReceived(bytes.data(), static_cast<int>(bytes.size()));
  }
  media::FakeWaveOut out;
  AudioReceiver rx;
};

TEST_F(SpeechPlayTest, ACallStartsHoldingSpeechBackForItsDefaultDelay) {
  EXPECT_EQ(rx.Delay(), 50);
  EXPECT_EQ(rx.RemainingDelay(), 50);
  EXPECT_EQ(rx.Timer1().interval(), 50);
  Receive(3);  // 30 ms
  EXPECT_TRUE(out.played.isEmpty());
  EXPECT_EQ(rx.Fill(), 480);
  EXPECT_TRUE(rx.Timer1().isActive());
  Receive(2);  // 50 ms: played as one block
  ASSERT_EQ(out.played.size(), 1);
  EXPECT_EQ(out.played[0].size(), 800);
  EXPECT_EQ(rx.Fill(), 0);
  EXPECT_FALSE(rx.Timer1().isActive());
  // While a block is queued every packet plays at once.
  Receive(1);
  EXPECT_EQ(out.played.size(), 2);
  EXPECT_EQ(rx.BlocksQueued(), 2);
}

TEST_F(SpeechPlayTest, TheTimerPlaysWhatArrivedWhenTheDelayPassesFirst) {
  rx.janTracker1ChangedValue(2800);
  rx.EndCall();  // nothing held: the remaining delay is the new delay
  EXPECT_EQ(rx.RemainingDelay(), 2800);
  Receive(30);
  EXPECT_TRUE(out.played.isEmpty());
  EXPECT_EQ(rx.Timer1().interval(), 2800);
  rx.Timer1Timer();  // 2.8 s after the first packet
  ASSERT_EQ(out.played.size(), 1);
  EXPECT_EQ(out.played[0].size(), 30 * 160);
  EXPECT_EQ(rx.RemainingDelay(), 0);
  // The timer with nothing held plays nothing.
  rx.Timer1Timer();
  EXPECT_EQ(out.played.size(), 1);
}

TEST_F(SpeechPlayTest, WithADelayOfZeroEveryPacketPlaysAtOnceAndTheTimerRunsAt50) {
  rx.janTracker1ChangedValue(0);
  EXPECT_EQ(rx.Timer1().interval(), 50);
  out.played.clear();
  rx.EndCall();
  for (int i = 0; i < 3; ++i) Receive(1);
  EXPECT_EQ(out.played.size(), 3);
}

TEST_F(SpeechPlayTest, WhenPlaybackRunsDryTheDelayHoldsSpeechBackAgain) {
  Receive(5);
  Receive(5);
  ASSERT_EQ(rx.BlocksQueued(), 2);
  out.FinishOne();
  EXPECT_EQ(rx.BlocksQueued(), 1);
  EXPECT_EQ(rx.RemainingDelay(), 0);
  out.FinishOne();
  EXPECT_EQ(rx.BlocksQueued(), 0);
  EXPECT_EQ(rx.RemainingDelay(), 50);
  EXPECT_TRUE(rx.FirstAudio());
  Receive(1);
  EXPECT_EQ(out.played.size(), 2);  // held again
}

TEST_F(SpeechPlayTest, At32BlocksQueuedPacketsAreDropped) {
  rx.janTracker1ChangedValue(0);
  rx.EndCall();
  for (int i = 0; i < 32; ++i) Receive(1);
  EXPECT_EQ(rx.BlocksQueued(), 32);
  Receive(1);
  EXPECT_EQ(out.played.size(), 32);
  EXPECT_EQ(rx.Fill(), 0);
  out.FinishOne();
  Receive(1);
  EXPECT_EQ(out.played.size(), 33);
}

TEST_F(SpeechPlayTest, HostileSizesNeverReadPastThePacketNorFillPastTheBuffer) {
  rx.janTracker1ChangedValue(2800);
  struct Case {
    int n;
    int decoded;  // PCM bytes the packet gives: whole frames, at most the buffer's size
  } cases[] = {
      {0, 0},         {9, 0},         {10, 160},        {11, 160},    {15, 160},
      {299, 29 * 160}, {4000, 64000}, {65535, 64000}, {65534, 64000},
  };
  for (const Case& c : cases) {
    rx.EndCall();
    const auto playedBefore = out.played.size();
    // Exactly n bytes, on the heap: a read past them is caught by the address sanitizer.
    std::unique_ptr<char[]> bytes(new char[c.n > 0 ? c.n : 1]);
    std::memset(bytes.get(), 0x55, c.n > 0 ? c.n : 1);
    rx.PeerAudioReceived(c.n > 0 ? bytes.get() : nullptr, c.n);
    EXPECT_LE(rx.Fill(), AudioReceiver::kBufferBytes) << c.n;
    // Held back (below the delay) or handed over at once (past it): never more than decoded.
    const int handed = out.played.size() > playedBefore ? int(out.played.back().size()) : 0;
    EXPECT_EQ(rx.Fill() + handed, c.decoded) << c.n;
  }
  // Packets that each stay below the delay until the buffer is full: the fill stops there,
  // and the block the timer hands over is the buffer and no more.
  rx.EndCall();
  for (int i = 0; i < 9; ++i) Receive(30);  // 2700 ms of the 2800 held, 43200 bytes
  rx.PeerAudioReceived(std::vector<char>(90, 1).data(), 90);
  EXPECT_EQ(rx.Fill(), 43200 + 1440);
  rx.janTracker1ChangedValue(2800);
  rx.Timer1Timer();
  EXPECT_EQ(out.played.back().size(), 43200 + 1440);
}

TEST_F(SpeechPlayTest, SpeechIsPlayedWithAnOutputAndNoMicrophoneButNotWithoutAnOutput) {
  // This receiver has an output and no input at all: it plays.
  rx.janTracker1ChangedValue(0);
  rx.EndCall();
  Receive(1);
  EXPECT_EQ(out.played.size(), 1);
  out.Close();
  Receive(1);
  rx.SetOutput(nullptr);
  Receive(1);
  EXPECT_EQ(out.played.size(), 1);
  EXPECT_EQ(rx.Fill(), 0);
}

TEST_F(SpeechPlayTest, TheDelayStateStartsCleanAtEachOfTwoCallsInARow) {
  // A call ends with a block queued whose done event never comes (the device went first).
  Receive(5);
  ASSERT_EQ(rx.BlocksQueued(), 1);
  rx.janTracker1ChangedValue(2800);
  rx.EndCall();
  out.Close();
  // The next call starts clean: nothing counted, the default delay, the first packet awaited.
  out.Open();
  rx.StartCall();
  EXPECT_EQ(rx.BlocksQueued(), 0);
  EXPECT_EQ(rx.Fill(), 0);
  EXPECT_EQ(rx.Delay(), 50);
  EXPECT_EQ(rx.RemainingDelay(), 50);
  EXPECT_TRUE(rx.FirstAudio());
  // It ends with speech held back and the timer running.
  Receive(3);
  EXPECT_TRUE(rx.Timer1().isActive());
  rx.EndCall();
  EXPECT_FALSE(rx.Timer1().isActive());
  // The call after it plays only its own speech, after its own delay.
  rx.StartCall();
  const auto before = out.played.size();
  Receive(3);
  EXPECT_EQ(out.played.size(), before);
  Receive(2);
  ASSERT_EQ(out.played.size(), before + 1);
  EXPECT_EQ(out.played.back().size(), 800);
}

TEST_F(SpeechPlayTest, DoneEventsComeOutsidePlayBackAndTheLockIsFreeForThem) {
  out.SetOnDone([this] {
    EXPECT_FALSE(out.inPlayBack);
    rx.ACMWaveOut1Done();  // takes the audio lock: it must be free here
  });
  rx.janTracker1ChangedValue(0);
  rx.EndCall();
  Receive(1);
  Receive(1);
  EXPECT_TRUE(out.FinishOne());
  EXPECT_TRUE(out.FinishOne());
  EXPECT_EQ(rx.BlocksQueued(), 0);
  EXPECT_TRUE(rx.Lock().try_lock());
  rx.Lock().unlock();
}

// The packet's own header decides how much of it is speech: a packet that claims more than
// it holds never reaches the receiver.
TEST(SpeechPacket, OnlyWhatThePacketHoldsIsDecoded) {
  ResetClientState();
  media::FakeWaveOut out;
  out.Open();
  AudioReceiver& rx = TheAudioReceiver();
  rx.SetOutput(&out);
  rx.StartCall();
  rx.janTracker1ChangedValue(2800);
  rx.EndCall();
  auto packet = [](std::uint16_t claimed, int held) {
    QByteArray p(6 + held, '\0');
    qToLittleEndian<std::int32_t>(2, p.data());
    qToLittleEndian<std::uint16_t>(claimed, p.data() + 4);
    return p;
  };
  struct Case {
    std::uint16_t claimed;
    int held, fill;
  } cases[] = {{30, 30, 480}, {65535, 30, 0}, {31, 30, 0}, {29, 30, 320}};
  for (const Case& c : cases) {
    rx.EndCall();
    const QByteArray p = packet(c.claimed, c.held);
    EXPECT_TRUE(PeerPackets().RunAudio({2, p.constData(), static_cast<std::size_t>(p.size())}));
    EXPECT_EQ(rx.Fill(), c.fill) << c.claimed << " of " << c.held;
  }
  rx.SetOutput(nullptr);
  ResetClientState();
}

}  // namespace speechplay_test
