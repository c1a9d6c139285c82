#include "client/video/videostate.h"

#include <unistd.h>

#include <QRandomGenerator>

VideoState Video;

bool VideoSizeOf(int mode, int* width, int* height) {
  static constexpr int kSizes[5][2] = {{160, 120}, {176, 144}, {320, 240}, {352, 288}, {640, 480}};
  if (mode < 0 || mode > 4) return false;
  *width = kSizes[mode][0];
  *height = kSizes[mode][1];
  return true;
}

void VideoState::Reset() {
  captureWidth = 352;
  captureHeight = 288;
  vDevice = aInDevice = aOutDevice = 0;
  videoCount = audioInCount = audioOutCount = 0;
  devicesEnumerated = false;
  captureOpen = compressorOpen = playerOpen = false;
  fourcc = 0;
  sampleSize = 0;
  bitCount = 0;
  {
    std::lock_guard lock(captureLock);
    busy = false;
  }
  priorityLowered = false;
  skipCounter = 0;
  senderMode = VideoSize320x240;
  receiverMode = VideoSize320x240;
  customWidth = customHeight = 0;
  sendVideoChecked = true;
  fileSending = false;
  screenShared = false;
  std::lock_guard lock(statsLock);
  stats = VideoStatistics{};
}

QString VideoBufferName() {
  // The process id, as the player expects, and a random part: another local user cannot
  // guess the names and take them first. Made once; the player is told it with each open.
  static const QString name =
      QStringLiteral("%1-%2")
          .arg(::getpid())
          .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
  return name;
}
