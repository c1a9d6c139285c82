// The sending side: which captured frames are encoded and sent, and a capture thread that
// keeps calling back while the main thread closes and opens the encoder.
#include "client/video/videosender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace videosender_test {

class FakeEncoder : public VideoEncoder {
 public:
  std::vector<int> skips;  // the skip counter of each encode
  std::int32_t nextSize = 1000;
  std::atomic<bool> open{true};
  std::atomic<int> encodesWhileClosed{0};
  bool withhold = false;  // the codec's own limit was passed
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(100000, 7);
  std::int32_t EncodeVideoFrame(int skip, const std::uint8_t*, const std::uint8_t** data,
                                bool* isKey) override {
    if (!open) ++encodesWhileClosed;
    skips.push_back(skip);
    *isKey = skip == 0;
    *data = withhold ? nullptr : bytes.data();
    return nextSize;
  }
};

class FakePort : public VideoSendPort {
 public:
  bool inCall = true, peer = true, queryOk = true;
  std::size_t queued = 0;
  std::vector<std::pair<bool, std::int32_t>> sent;  // (not key, size)
  bool InCall() override { return inCall; }
  bool PeerPresent() override { return peer; }
  bool QueuedBytes(std::size_t* b) override {
    *b = queued;
    return queryOk;
  }
  std::uint32_t RemotePlayer() override { return 7; }
  bool Send(bool notKey, const std::uint8_t*, std::int32_t n, int) override {
    sent.emplace_back(notKey, n);
    return true;
  }
};

struct Rig {
  VideoState state;
  FakeEncoder encoder;
  FakePort port;
  VideoSender sender{state, encoder, port};
  std::uint8_t frame[16] = {};
  Rig() { state.compressorOpen = true; }
  void Frame() { sender.VideoFrameCallback(frame, sizeof frame); }
};

TEST(VideoSenderTest, NothingIsEncodedUnlessTheCallCanCarryIt) {
  struct Case {
    const char* what;
    void (*spoil)(Rig&);
  };
  const Case cases[] = {
      {"not in a call", [](Rig& r) { r.port.inCall = false; }},
      {"no compressor", [](Rig& r) { r.state.compressorOpen = false; }},
      {"no peer", [](Rig& r) { r.port.peer = false; }},
      {"a file is being sent", [](Rig& r) { r.state.fileSending = true; }},
      {"the screen is shared", [](Rig& r) { r.state.screenShared = true; }},
      {"sending video is off", [](Rig& r) { r.state.sendVideoChecked = false; }},
      {"the queue query fails", [](Rig& r) { r.port.queryOk = false; }},
      {"18000 bytes are waiting", [](Rig& r) { r.port.queued = 18000; }},
      {"a frame is being handled", [](Rig& r) { r.state.busy = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    c.spoil(r);
    r.Frame();
    EXPECT_TRUE(r.encoder.skips.empty());
    EXPECT_TRUE(r.port.sent.empty());
    EXPECT_EQ(r.state.stats.framesSent, 0);
  }
  Rig r;
  r.port.queued = 17999;
  r.Frame();
  EXPECT_EQ(r.port.sent.size(), 1u);
}

TEST(VideoSenderTest, TheFirstFrameIsAKeyAndALargeOneSkipsTenThenAKey) {
  Rig r;
  r.Frame();  // counter 0: a key frame, then running
  r.Frame();
  ASSERT_EQ(r.port.sent.size(), 2u);
  EXPECT_FALSE(r.port.sent[0].first);
  EXPECT_TRUE(r.port.sent[1].first);
  EXPECT_EQ(r.state.skipCounter, 1);
  EXPECT_EQ(r.state.stats.framesSent, 2);
  EXPECT_EQ(r.state.stats.bytesSent, 2000);

  r.encoder.nextSize = 80000;  // too large to send
  r.Frame();
  EXPECT_EQ(r.port.sent.size(), 2u);
  EXPECT_EQ(r.state.skipCounter, -10);
  r.encoder.nextSize = 500;
  const size_t encodes = r.encoder.skips.size();
  for (int i = 0; i < 10; ++i) r.Frame();
  EXPECT_EQ(r.encoder.skips.size(), encodes);  // dropped without encoding
  EXPECT_EQ(r.state.skipCounter, 0);
  r.Frame();
  ASSERT_EQ(r.port.sent.size(), 3u);
  EXPECT_EQ(r.encoder.skips.back(), 0);
  EXPECT_FALSE(r.port.sent.back().first);  // a key frame
  // A frame the codec withheld (over its own limit) counts as too large.
  r.encoder.nextSize = 1000;
  r.encoder.withhold = true;
  r.Frame();
  EXPECT_EQ(r.state.skipCounter, -10);
}

// The capture thread calls back as fast as it can while the main thread closes and opens
// the encoder: no frame is encoded while it is closed.
TEST(VideoSenderTest, NoFrameIsEncodedWhileTheEncoderCloses) {
  Rig r;
  std::atomic<bool> stop{false};
  std::thread capture([&] {
    std::uint8_t frame[16] = {};
    while (!stop) r.sender.VideoFrameCallback(frame, sizeof frame);
  });
  for (int i = 0; i < 200; ++i) {
    r.sender.Hold();
    r.state.compressorOpen = false;
    r.encoder.open = false;
    std::this_thread::yield();
    r.encoder.open = true;
    r.state.compressorOpen = true;
    r.sender.Release();
  }
  stop = true;
  capture.join();
  EXPECT_EQ(r.encoder.encodesWhileClosed, 0);
}

// The user turns sending off while a frame is being encoded, already past the check: that
// frame goes out before the switch is off, never after.
TEST(VideoSenderTest, AFrameBeingEncodedGoesOutBeforeSendingIsOff) {
  struct GatedEncoder : FakeEncoder {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, go = false;
    std::int32_t EncodeVideoFrame(int skip, const std::uint8_t* f, const std::uint8_t** data,
                                  bool* isKey) override {
      std::unique_lock lock(m);
      entered = true;
      cv.notify_all();
      cv.wait(lock, [&] { return go; });
      return FakeEncoder::EncodeVideoFrame(skip, f, data, isKey);
    }
  };
  struct WatchingPort : FakePort {
    std::atomic<bool> offReturned{false};
    std::atomic<int> sentAfterOff{0}, sentAtAll{0};
    bool Send(bool, const std::uint8_t*, std::int32_t, int) override {
      ++sentAtAll;
      if (offReturned) ++sentAfterOff;
      return true;
    }
  };
  VideoState state;
  state.compressorOpen = true;
  GatedEncoder encoder;
  WatchingPort port;
  VideoSender sender(state, encoder, port);
  std::uint8_t frame[16] = {};
  std::thread capture([&] { sender.VideoFrameCallback(frame, sizeof frame); });
  {
    std::unique_lock lock(encoder.m);
    encoder.cv.wait(lock, [&] { return encoder.entered; });
  }
  std::thread user([&] {
    sender.SetSending(false);
    port.offReturned = true;
  });
  // The switch must not be off while the frame is still on its way; give a wrong one the
  // chance to return before the encoder goes on.
  for (int i = 0; i < 40 && !port.offReturned; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  {
    std::lock_guard lock(encoder.m);
    encoder.go = true;
  }
  encoder.cv.notify_all();
  capture.join();
  user.join();
  EXPECT_EQ(port.sentAtAll, 1);
  EXPECT_EQ(port.sentAfterOff, 0);
  // And the next frame is not sent.
  sender.VideoFrameCallback(frame, sizeof frame);
  EXPECT_EQ(port.sentAtAll, 1);
}

}  // namespace videosender_test
