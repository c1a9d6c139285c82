// The size menu: the chosen size is recorded for the next capture, or the open capture is
// opened again at it (during a call with its encoder, from a key frame). The synthetic camera
// stands in for a device.
#include "client/callwindow/captureresolution.h"

#include <gtest/gtest.h>

#include <QAction>
#include <cstdlib>

#include "callwindowfixture.h"
#include "client/calls/peersession.h"
#include "client/video/callmedia.h"
#include "client/video/videostate.h"

namespace captureresolution_test {

class CaptureResolutionTest : public CallWindowFixture {
 protected:
  void SetUp() override {
    setenv("TOLBRIN_TEST_CAMERA", "1", 1);
    CallWindowFixture::SetUp();
    Video.vDevice = 0;
    Video.videoCount = 1;
    Video.captureWidth = 320;
    Video.captureHeight = 240;
  }
  void TearDown() override {
    PeerState.inCall = false;
    CallWindowFixture::TearDown();
    unsetenv("TOLBRIN_TEST_CAMERA");
  }
  int checkedMode() const {
    int checked = -1, count = 0;
    for (int m = 0; m < TTntForm25::kCaptureSizes; ++m)
      if (TntForm25->SizeItem(m)->isChecked()) checked = m, ++count;
    return count == 1 ? checked : -count - 1;
  }
};

TEST_F(CaptureResolutionTest, OutsideACallWithTheCaptureClosedTheSizeIsOnlyRecorded) {
  const struct {
    int mode;
    int checked, width, height, senderMode;
  } cases[] = {
      {2, 2, 320, 240, 2},  // the size in use: nothing changes
      {5, 2, 320, 240, 2},  // not a size of the menu
      {-1, 2, 320, 240, 2}, {0, 0, 160, 120, 0}, {4, 4, 640, 480, 4}, {3, 3, 352, 288, 3},
  };
  for (const auto& c : cases) {
    SetCaptureResolution(c.mode);
    EXPECT_EQ(checkedMode(), c.checked) << c.mode;
    EXPECT_EQ(Video.captureWidth, c.width) << c.mode;
    EXPECT_EQ(Video.captureHeight, c.height) << c.mode;
    EXPECT_EQ(Video.senderMode, c.senderMode) << c.mode;
    EXPECT_FALSE(Video.captureOpen);
  }
}

TEST_F(CaptureResolutionTest, TheSizeMenuItemsChooseTheirModes) {
  TntForm25->N176x1441->trigger();
  EXPECT_EQ(Video.senderMode, 1);
  EXPECT_EQ(checkedMode(), 1);
  TntForm25->N176x1441->trigger();  // again: stays chosen
  EXPECT_EQ(checkedMode(), 1);
  TntForm25->N640x4801->trigger();
  EXPECT_EQ(Video.senderMode, 4);
  EXPECT_EQ(checkedMode(), 4);
}

TEST_F(CaptureResolutionTest, AnOpenCaptureOpensAgainAtTheNewSize) {
  ASSERT_TRUE(OpenVideoCapture());
  SetCaptureResolution(VideoSize640x480);
  EXPECT_TRUE(Video.captureOpen);
  EXPECT_EQ(Video.sampleSize, 640 * 480 * 3 / 2);
  EXPECT_FALSE(Video.compressorOpen);  // no call: no encoder
}

TEST_F(CaptureResolutionTest, DuringACallTheEncoderOpensAgainFromAKeyFrame) {
  ASSERT_TRUE(OpenVideoCapture());
  PeerState.inCall = true;
  Video.skipCounter = 7;
  SetCaptureResolution(VideoSize176x144);
  EXPECT_TRUE(Video.captureOpen);
  EXPECT_EQ(Video.sampleSize, 176 * 144 * 3 / 2);
  EXPECT_TRUE(Video.compressorOpen);
  EXPECT_EQ(Video.skipCounter, 0);
}

TEST_F(CaptureResolutionTest, ACaptureThatCannotOpenAgainStaysClosed) {
  ASSERT_TRUE(OpenVideoCapture());
  PeerState.inCall = true;
  Video.vDevice = 9;  // gone since
  SetCaptureResolution(VideoSize352x288);
  EXPECT_FALSE(Video.captureOpen);
  EXPECT_FALSE(Video.compressorOpen);
  EXPECT_EQ(Video.captureWidth, 352);  // the next open takes the size
}

}  // namespace captureresolution_test
