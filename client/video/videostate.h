#pragma once
// What the video of a call keeps process-wide: the capture's size, devices and format, the
// open flags, the sender's and the receiver's size modes, the skip counter and the counters
// of the last second. The capture thread reads some of it while the main thread writes it:
// those fields are atomics.
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

// The size modes a video packet carries (0..4); 5 is a custom size that follows the mode.
enum VideoSizeMode : int {
  VideoSize160x120 = 0,
  VideoSize176x144 = 1,
  VideoSize320x240 = 2,
  VideoSize352x288 = 3,
  VideoSize640x480 = 4,
  VideoSizeCustom = 5,
};
// The width and height of a mode below 5; false for any other.
bool VideoSizeOf(int mode, int* width, int* height);

struct VideoStatistics {
  std::int64_t framesSent = 0, bytesSent = 0, framesReceived = 0, bytesReceived = 0;
};

struct VideoState {
  // The capture's size: 352 x 288 at load, 320 x 240 once the program is initialised.
  std::atomic<int> captureWidth{352};
  std::atomic<int> captureHeight{288};
  // The devices of the account (-1: none) and how many the enumeration found.
  int vDevice = 0, aInDevice = 0, aOutDevice = 0;
  int videoCount = 0, audioInCount = 0, audioOutCount = 0;
  // Whether the counts above come from an enumeration (none is made before a call or the
  // device check needs one: it loads the capture library and asks the sound server).
  bool devicesEnumerated = false;

  std::atomic<bool> captureOpen{false};
  std::atomic<bool> compressorOpen{false};
  std::atomic<bool> playerOpen{false};
  // The capture's format as the capture library reported it.
  std::uint32_t fourcc = 0;
  std::int32_t sampleSize = 0;
  std::int16_t bitCount = 0;

  // A frame is in the capture callback; tested and set under captureLock.
  std::mutex captureLock;
  bool busy = false;
  std::atomic<bool> priorityLowered{false};
  // < 0: frames still to skip; 0: the next frame restarts the sequence; > 0: running.
  std::atomic<int> skipCounter{0};
  // The mode the sender sends (never 5) and the one the receiver plays.
  std::atomic<int> senderMode{VideoSize320x240};
  int receiverMode = VideoSize320x240;
  int customWidth = 0, customHeight = 0;

  // What the capture thread asks of the other features, mirrored as they change: the call
  // window's "发送视频" box, a file being sent, the own screen shared.
  std::atomic<bool> sendVideoChecked{true};
  std::atomic<bool> fileSending{false};
  std::atomic<bool> screenShared{false};

  // The counters of the last second: the send half under statsLock (the capture thread adds
  // to it), the receive half on the main thread.
  std::mutex statsLock;
  VideoStatistics stats;

  // Everything back to a fresh start.
  void Reset();
};

extern VideoState Video;

// The shared frame buffer's name: the process id in decimal and a random part (the same
// for the whole run), which the player is told when it opens.
QString VideoBufferName();
