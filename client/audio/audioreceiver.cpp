/*
 * Decodes received speech into one buffer and holds playback back until a start delay is spent,
 * either counted down by received bytes or cut short by the timer; when the output reports every
 * queued block done, the delay is re-armed.
 */
#include "client/audio/audioreceiver.h"

#include <algorithm>

#include "client/audio/audiotrace.h"
#include "client/seam/debuglog.h"
#include "outside/audio/audio.h"
#include "platform/media/wavedevices.h"

AudioReceiver::AudioReceiver() {
  timer_.setObjectName(QStringLiteral("Timer1"));
  timer_.setSingleShot(true);
  timer_.setInterval(delay_);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Timer1Timer(); });
}

// A refused or empty block is not counted as queued, but the buffered bytes are dropped either
// way.
void AudioReceiver::PlayFill() {
  if (fill_ > 0 && out_ && out_->PlayBack(buffer_.data(), fill_)) ++blocksQueued_;
  fill_ = 0;
}

void AudioReceiver::PeerAudioReceived(const char* frames, int n) {
  if (!frames || n < kSpeechFrameBytes) return;
  if (blocksQueued_ >= kMaxBlocksQueued) {
    AudioTrace(QStringLiteral("Playback buffer full, drop a frame of audio."));
    return;
  }
  // Speech is played where there is an output to play it, whether or not there is a
  // microphone.
  if (!out_ || !out_->IsOpen()) return;
  std::lock_guard guard(lock_);
  const int count = n / kSpeechFrameBytes;
  int decoded = 0;
  // Frames past the buffer's room are not decoded, yet every received frame still counts down the
  // delay below.
  for (int k = 0; k < count && fill_ + kSpeechChunkBytes <= kBufferBytes; ++k) {
    Decode(reinterpret_cast<const std::uint8_t*>(frames) + k * kSpeechFrameBytes,
           buffer_.data() + fill_);
    fill_ += kSpeechChunkBytes;
    ++decoded;
  }
  if (remainingDelay_ > 0) {
    // Only the first packet after a reset starts the timer, which bounds the wait.
    if (firstAudio_) {
      timer_.start();
      firstAudio_ = false;
    }
    remainingDelay_ -= count * kSpeechFrameBytes;
    DebugLog(QStringLiteral("Delay = %1.").arg(remainingDelay_), DebugMemo::Lower);
    if (remainingDelay_ < 1)
      DebugLog(QStringLiteral("Delay<0, playback, aCnt = 1."), DebugMemo::Lower);
  }
  // With the delay spent, each packet's decoded audio plays at once.
  if (remainingDelay_ < 1) {
    PlayFill();
    timer_.stop();
  }
}

void AudioReceiver::Timer1Timer() {
  timer_.stop();
  std::lock_guard guard(lock_);
  // The timer plays whatever is buffered and zeroes the delay, so following packets play as they
  // arrive.
  if (remainingDelay_ > 0 && fill_ != 0) {
    remainingDelay_ = 0;
    PlayFill();
    DebugLog(QStringLiteral("Event14Timer,playback audio,Delay = 0,aCnt = 1"), DebugMemo::Lower);
  }
}

void AudioReceiver::ACMWaveOut1Done() {
  std::lock_guard guard(lock_);
  --blocksQueued_;
  // With no block left queued, the next packet waits out the full delay again.
  if (blocksQueued_ == 0) {
    remainingDelay_ = delay_;
    firstAudio_ = true;
    DebugLog(QStringLiteral("Delay = %1, pauseFlag = true.").arg(delay_), DebugMemo::Lower);
  } else if (blocksQueued_ < 0) {
    DebugLog(QStringLiteral("Error,aCnt<0."), DebugMemo::Lower);
  }
}

void AudioReceiver::janTracker1ChangedValue(int position) {
  delay_ = std::clamp(position, 0, kMaxDelay);
  // For example, position -5 gives a delay of 0 and an interval of 50 ms, and a position above
  // kMaxDelay is clamped to it.
  timer_.setInterval(delay_ == 0 ? 50 : delay_);
}

void AudioReceiver::Clear() {
  timer_.stop();
  fill_ = 0;
  blocksQueued_ = 0;
  remainingDelay_ = delay_;
  firstAudio_ = true;
}

void AudioReceiver::StartCall() {
  std::lock_guard guard(lock_);
  delay_ = kDefaultDelay;
  timer_.setInterval(delay_);
  Clear();
}

void AudioReceiver::EndCall() {
  std::lock_guard guard(lock_);
  Clear();
}

AudioReceiver& TheAudioReceiver() {
  static AudioReceiver receiver;
  return receiver;
}
