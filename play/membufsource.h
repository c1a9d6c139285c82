#pragma once
// The player's source and decoder: a thread of its own that opens the shared frame buffer by
// name (again and again until it is there), takes each frame it is signalled, decodes it and
// hands the picture to the video window. Stop joins the thread: no picture follows its return.
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "play/playevents.h"
#include "play/videowindow.h"

namespace media {
class VideoDecompressor;
}

namespace play {

class MemBufSource {
 public:
  // Reads `bufferName`; pictures go to `slot`, and `repaint` (called on the reader thread)
  // asks for a repaint; events go to `events`.
  MemBufSource(QString bufferName, std::shared_ptr<PictureSlot> slot, PlayEvents* events,
               std::function<void()> repaint);
  ~MemBufSource();

  // The decoder that the frames go through (the source does not own it).
  void Connect(media::VideoDecompressor* decoder) { decoder_ = decoder; }
  bool Connected() const { return decoder_ != nullptr; }
  bool Run();
  void Stop();
  bool Running() const { return thread_.joinable(); }
  std::uint64_t FramesRead() const { return framesRead_.load(); }

 private:
  void loop();
  const QString name_;
  std::shared_ptr<PictureSlot> slot_;
  PlayEvents* events_;
  std::function<void()> repaint_;
  media::VideoDecompressor* decoder_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> framesRead_{0};
  std::thread thread_;
};

}  // namespace play
