#include "client/callwindow/captureresolution.h"

#include <QAction>

#include "client/calls/peersession.h"
#include "client/callwindow/callwindow.h"
#include "client/seam/debuglog.h"
#include "client/video/callmedia.h"
#include "client/video/videosender.h"
#include "client/video/videostate.h"
#include "platform/media/videoformat.h"

void SetCaptureResolution(int mode) {
  int width = 0, height = 0;
  if (!VideoSizeOf(mode, &width, &height) || mode == Video.senderMode) return;
  if (TntForm25)
    for (int m = 0; m < TTntForm25::kCaptureSizes; ++m)
      TntForm25->SizeItem(m)->setChecked(m == mode);
  const bool reopen = Video.captureOpen || PeerPlayerCount() >= 2;
  // The capture thread labels each frame it sends with the sender's mode: the mode changes
  // only once the capture of the old size (and its encoder) has closed, so that no frame of
  // the old size goes out as one of the new.
  if (Video.captureOpen) CloseVideoCapture();
  if (Video.compressorOpen) CloseVideoCompressor();
  Video.captureWidth = width;
  Video.captureHeight = height;
  Video.senderMode = mode;
  if (reopen) ReopenVideoCapture();
}

bool ReopenVideoCapture() {
  if (Video.captureOpen) CloseVideoCapture();
  if (Video.compressorOpen) CloseVideoCompressor();
  if (!OpenVideoCapture()) return false;
  if (PeerState.inCall) {
    Video.compressorOpen = TheVideoEncoder().OpenVideoEncoder(
        false, Video.captureWidth, Video.captureHeight, Video.fourcc, Video.sampleSize,
        Video.bitCount, media::kFourccWMV3);
    Video.skipCounter = 0;
  }
  return true;
}
