// The capture library through its exports, with the synthetic test-pattern camera.
#include "outside/cap/cap.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/cap/testpattern.h"

namespace cap_test {

// What the callback saw; the callback has no context of its own.
struct Seen {
  // mu guards numbers, lengths, width and height, which the capture thread and the test thread
  // both touch. The counters are atomics so the test thread can poll them without the lock.
  std::mutex mu;
  std::vector<int> numbers;
  std::vector<std::int32_t> lengths;
  std::thread::id mainThread;
  // OnFrame bumps this only after it has pushed the frame's entries, so once WaitFrames sees n
  // frames, numbers and lengths hold at least n entries.
  std::atomic<int> frames{0};
  std::atomic<int> onMainThread{0};
  // The test sets this right after qvDSClose returns. Any callback that starts later is counted in
  // afterClose.
  std::atomic<bool> closed{false};
  std::atomic<int> afterClose{0};
  int width = 0, height = 0;
};
// A single global, because the callback gets only the frame and its length. Each test resets it
// through Restart.
Seen seen;

// This runs on the capture's thread. It reads the pattern number using the size the test expects,
// so a test must set width and height before frames of another size come in.
void OnFrame(std::uint8_t* frame, std::int32_t length) {
  if (seen.closed.load()) ++seen.afterClose;
  if (std::this_thread::get_id() == seen.mainThread) ++seen.onMainThread;
  {
    std::lock_guard lock(seen.mu);
    seen.lengths.push_back(length);
    seen.numbers.push_back(cap::ReadTestPatternNumber(frame, seen.width, seen.height));
  }
  ++seen.frames;
}

// Polls for up to 20 s and handles Qt events between checks, so the preview window stays served.
// It returns false on timeout so the tests can ASSERT on it instead of hanging.
bool WaitFrames(int count) {
  QElapsedTimer t;
  t.start();
  while (seen.frames.load() < count) {
    if (t.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

class CaptureLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests expect the test pattern at device index 0 only while this variable is set.
    setenv("TOLBRIN_TEST_CAMERA", "1", 1);
    seen.mainThread = std::this_thread::get_id();
    Restart(320, 240);
  }
  void TearDown() override {
    // Closes whatever capture a test left open, so the next test starts with none running.
    qvDSClose();
    unsetenv("TOLBRIN_TEST_CAMERA");
  }
  // Clears what the callback recorded and sets the size it decodes frames with. It takes the lock
  // because a capture may still be delivering frames.
  void Restart(int w, int h) {
    std::lock_guard lock(seen.mu);
    seen.numbers.clear();
    seen.lengths.clear();
    seen.frames = 0;
    seen.closed = false;
    seen.afterClose = 0;
    seen.onMainThread = 0;
    seen.width = w;
    seen.height = h;
  }
  // The fixture's fields receive the format that the open reports.
  std::int32_t Open(int index, int w, int h, QWidget* preview = nullptr) {
    return qvDSOpen(index, w, h, preview, &OnFrame, &fourcc, &sampleSize, &bitCount);
  }
  std::uint32_t fourcc = 0;
  std::int32_t sampleSize = 0;
  std::int16_t bitCount = 0;
};

TEST_F(CaptureLibrary, TheTestPatternIsListedFirstOnlyWhenAsked) {
  ASSERT_GE(qvDSDeviceCount(), 1);
  char name[64];
  // 20 is the length of the name without its terminating null.
  ASSERT_EQ(qvDSDeviceName(0, name, sizeof name), 20);
  EXPECT_STREQ(name, "Tolbrin test pattern");
  char cut[8];
  // An 8-byte buffer holds 7 characters plus the null, so the name comes back cut to "Tolbrin".
  qvDSDeviceName(0, cut, sizeof cut);
  EXPECT_STREQ(cut, "Tolbrin");
  EXPECT_EQ(qvDSDeviceName(-1, name, sizeof name), -1);
  EXPECT_EQ(qvDSDeviceName(qvDSDeviceCount(), name, sizeof name), -1);
  const int withPattern = qvDSDeviceCount();
  unsetenv("TOLBRIN_TEST_CAMERA");
  EXPECT_EQ(qvDSDeviceCount(), withPattern - 1);
  if (qvDSDeviceCount() > 0) {
    qvDSDeviceName(0, name, sizeof name);
    EXPECT_STRNE(name, "Tolbrin test pattern");
  }
}

TEST_F(CaptureLibrary, OpenDeliversNumberedFramesOfTheStatedFormatOnItsOwnThread) {
  ASSERT_EQ(Open(0, 320, 240), 0);
  EXPECT_EQ(fourcc, kQvFourccI420);
  // I420 has 12 bits per pixel: a full luma plane and two quarter-size chroma planes, so
  // 320*240*3/2 = 115200 bytes.
  EXPECT_EQ(sampleSize, 320 * 240 * 3 / 2);
  EXPECT_EQ(bitCount, 12);
  // The stated size and bit count agree with each other as with every frame.
  EXPECT_EQ(sampleSize * 8, 320 * 240 * bitCount);
  ASSERT_TRUE(WaitFrames(5));
  qvDSClose();
  std::lock_guard lock(seen.mu);
  // More than 5 entries may be here, because frames keep arriving until the close. Each entry must
  // carry the full sample size and number its place from 0.
  for (std::size_t i = 0; i < seen.numbers.size(); ++i) {
    EXPECT_EQ(seen.lengths[i], sampleSize);
    EXPECT_EQ(seen.numbers[i], static_cast<int>(i));
  }
  EXPECT_EQ(seen.onMainThread.load(), 0);
}

TEST_F(CaptureLibrary, NoCallbackFollowsTheCloseAndClosingAgainIsSafe) {
  for (int round = 0; round < 5; ++round) {
    Restart(160, 120);
    ASSERT_EQ(Open(0, 160, 120), 0);
    ASSERT_TRUE(WaitFrames(1 + round));
    qvDSClose();
    // Because this is set only after the close returns, any count in afterClose comes from a
    // callback that started after the close.
    seen.closed = true;
    const int frames = seen.frames.load();
    // Three frame periods without the capture.
    QThread::msleep(3 * 1000 / cap::kPatternFps);
    EXPECT_EQ(seen.frames.load(), frames);
    EXPECT_EQ(seen.afterClose.load(), 0);
    // A second close on a capture already closed, once per round.
    qvDSClose();
  }
}

TEST_F(CaptureLibrary, ABadIndexSizeOrCallbackIsRefusedAndTheCloseAfterItIsSafe) {
  const struct {
    const char* what;
    int index, w, h;
    QvFrameCallback callback;
  } cases[] = {
      {"index -1", -1, 320, 240, &OnFrame},
      {"index past the list", qvDSDeviceCount(), 320, 240, &OnFrame},
      {"odd width", 0, 321, 240, &OnFrame},
      {"no size", 0, 0, 0, &OnFrame},
      {"larger than a camera", 0, 4096, 4096, &OnFrame},
      {"no callback", 0, 320, 240, nullptr},
  };
  // Each refused open is followed by a close. frames must stay 0 afterwards, because no callback
  // may ever have run.
  for (const auto& c : cases) {
    EXPECT_NE(qvDSOpen(c.index, c.w, c.h, nullptr, c.callback, &fourcc, &sampleSize, &bitCount), 0)
        << c.what;
    qvDSClose();
  }
  QThread::msleep(2 * 1000 / cap::kPatternFps);
  EXPECT_EQ(seen.frames.load(), 0);
}

TEST_F(CaptureLibrary, ReopeningAtANewSizeGivesFramesOfThatSize) {
  ASSERT_EQ(Open(0, 320, 240), 0);
  ASSERT_TRUE(WaitFrames(2));
  {
    std::lock_guard lock(seen.mu);
    // The size is switched before the reopen, so the new capture's frames are read at 640x480.
    seen.width = 640;
    seen.height = 480;
  }
  ASSERT_EQ(Open(0, 640, 480), 0);  // closes the open capture first
  EXPECT_EQ(sampleSize, 640 * 480 * 3 / 2);
  // Open closed the first capture, so the entries up to this count belong to it and later ones to
  // the new capture.
  std::size_t reopened = 0;
  {
    std::lock_guard lock(seen.mu);
    reopened = seen.lengths.size();
  }
  ASSERT_TRUE(WaitFrames(static_cast<int>(reopened) + 3));
  qvDSClose();
  std::lock_guard lock(seen.mu);
  for (std::size_t i = 0; i < reopened; ++i) EXPECT_EQ(seen.lengths[i], 320 * 240 * 3 / 2);
  for (std::size_t i = reopened; i < seen.lengths.size(); ++i) {
    EXPECT_EQ(seen.lengths[i], 640 * 480 * 3 / 2);
    // A new capture counts from 0.
    EXPECT_EQ(seen.numbers[i], static_cast<int>(i - reopened));
  }
}

TEST_F(CaptureLibrary, ThePreviewIsPaintedIntoTheGivenWindowAndFollowsItsSize) {
  QWidget window;
  window.resize(320, 240);
  window.show();
  ASSERT_EQ(Open(0, 320, 240, &window), 0);
  auto* preview = window.findChild<QWidget*>(QStringLiteral("capturePreview"));
  ASSERT_NE(preview, nullptr);
  // The preview fills the whole client area of the window.
  EXPECT_EQ(preview->geometry(), window.rect());
  ASSERT_TRUE(WaitFrames(3));
  QImage shot = preview->grab().toImage();
  // The frame number's blocks are dark and bright, the pattern around them mid-grey.
  EXPECT_LT(qGray(shot.pixel(4, 4)), 60);
  window.resize(640, 480);
  // Called after the window grows, so the preview takes on the new size.
  qvDSResize();
  EXPECT_EQ(preview->geometry(), window.rect());
  // The synthetic camera has no settings to show.
  EXPECT_FALSE(qvPropertyPage(&window));
  qvHandleGraphEvent();  // nothing reported: the capture goes on
  const int frames = seen.frames.load();
  ASSERT_TRUE(WaitFrames(frames + 1));
  qvDSClose();
  // The close removes the preview child from the window.
  EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("capturePreview")), nullptr);
}

TEST_F(CaptureLibrary, ThePreviewWindowMayGoWhileTheCaptureRuns) {
  // The capture thread never reads the window: it goes on delivering frames after the window
  // (and the preview in it) are gone, and the close still works.
  auto window = std::make_unique<QWidget>();
  window->resize(160, 120);
  window->show();
  ASSERT_EQ(Open(0, 160, 120, window.get()), 0);
  ASSERT_TRUE(WaitFrames(2));
  // Destroying the window deletes the preview child along with it.
  window.reset();
  const int frames = seen.frames.load();
  ASSERT_TRUE(WaitFrames(frames + 3));
  qvDSResize();
  qvDSClose();
}

}  // namespace cap_test
