/*
 * Runs the reader thread that turns frames from the named shared buffer into pictures. Run starts
 * loop() on its own thread and Stop raises stop_ and joins it. loop() opens the reader, waits for
 * a frame, decodes it and puts a copy of the picture into the shared slot. It reports events and
 * asks for a repaint through the callbacks given at construction.
 */
#include "play/membufsource.h"

#include <chrono>

#include "platform/media/membufreader.h"
#include "platform/media/videodecompressor.h"

namespace play {

MemBufSource::MemBufSource(QString bufferName, std::shared_ptr<PictureSlot> slot,
                           PlayEvents* events, std::function<void()> repaint)
    : name_(std::move(bufferName)),
      slot_(std::move(slot)),
      events_(events),
      repaint_(std::move(repaint)) {}

MemBufSource::~MemBufSource() {
  // Stopping here joins the thread before the members it uses are destroyed.
  Stop();
}

bool MemBufSource::Run() {
  // A thread already running is left as it is and counts as success.
  if (thread_.joinable()) return true;
  if (!decoder_) return false;
  // Clearing the flag before the thread starts keeps an earlier Stop from ending the new loop at
  // once.
  stop_ = false;
  thread_ = std::thread([this] { loop(); });
  return true;
}

void MemBufSource::Stop() {
  stop_ = true;
  // The loop sees stop_ after each read wait or retry sleep, so the join waits for the current
  // step to finish.
  if (thread_.joinable()) thread_.join();
}

void MemBufSource::loop() {
  constexpr int kWaitMs = 50;
  std::unique_ptr<media::MemBufReader> reader;
  QByteArray frame;
  QImage picture;
  bool shown = false;
  while (!stop_.load()) {
    // A reader that is missing or has become invalid is opened again; until the buffer exists,
    // each try is followed by a 50 ms sleep.
    if (!reader || !reader->valid()) {
      reader = std::make_unique<media::MemBufReader>(name_);
      if (!reader->valid()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
        continue;
      }
    }
    const auto r = reader->Read(kWaitMs, &frame);
    if (r == media::MemBufReader::Result::Corrupt) {
      events_->Add({kEventRingSkipped, 0, 0});
      continue;
    }
    // Results other than Corrupt and Frame just start the next wait.
    if (r != media::MemBufReader::Result::Frame) continue;
    // Frames are counted before decoding, so refused frames are counted too.
    ++framesRead_;
    const auto d = decoder_->Decode(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                                    static_cast<int>(frame.size()), &picture);
    if (d == media::VideoDecompressor::Result::Refused) {
      events_->Add({kEventFrameRefused, 0, 0});
      continue;
    }
    if (d != media::VideoDecompressor::Result::Picture) continue;
    // The picture is copied out, so that the next decode never writes into a shown one.
    slot_->Put(picture.copy());
    // shown is local to one run of the loop, so a restart reports its first picture again, with
    // the picture's width and height.
    if (!shown) {
      shown = true;
      events_->Add({kEventFirstPicture, picture.width(), picture.height()});
    }
    // repaint_ runs on this reader thread; the owner must marshal it to the window's thread.
    if (repaint_) repaint_();
  }
}

}  // namespace play
