#include "client/frames/framedispatcher.h"

#include <QByteArrayView>
#include <QTimer>
#include <cstring>

#include "client/frames/framebatch.h"

qint64 MemorySource::Read(char* data, qint64 max) {
  const qint64 n = qMin(max, size_ - pos_);
  if (n <= 0) return 0;
  std::memcpy(data, data_ + pos_, static_cast<size_t>(n));
  pos_ += n;
  return n;
}

namespace {

constexpr QByteArrayView kStatus10("HTTP/1.0 200");
constexpr QByteArrayView kStatus11("HTTP/1.1 200");

// Whether `head` (possibly shorter than a status) can still become an accepted status line.
bool MayBeAccepted(QByteArrayView head) {
  const qsizetype n = qMin(head.size(), kStatus10.size());
  return head.first(n) == kStatus10.first(n) || head.first(n) == kStatus11.first(n);
}

// The end of the reply's header block (the byte after its blank line), or -1.
qsizetype HeaderEnd(QByteArrayView reply) {
  const qsizetype crlf = reply.indexOf(QByteArrayView("\r\n\r\n"));
  const qsizetype lf = reply.indexOf(QByteArrayView("\n\n"));
  if (crlf >= 0 && (lf < 0 || crlf + 2 <= lf)) return crlf + 4;
  if (lf >= 0) return lf + 2;
  return -1;
}

}  // namespace

ProxyReply CheckProxyReply(ReceiveBuffer& buffer) {
  const QByteArray reply = buffer.Peek(buffer.Fill());
  if (!MayBeAccepted(reply)) return ProxyReply::Refused;
  const qsizetype end = HeaderEnd(reply);
  if (end < 0) return buffer.FreeSpace() == 0 ? ProxyReply::Refused : ProxyReply::Incomplete;
  // The status code must be 200 itself, not a longer number that starts with it.
  const qsizetype statusEnd = kStatus10.size();
  if (reply.size() <= statusEnd) return ProxyReply::Refused;
  const char after = reply.at(statusEnd);
  if (after != ' ' && after != '\r' && after != '\n') return ProxyReply::Refused;
  buffer.Consume(static_cast<int>(end));
  return ProxyReply::Accepted;
}

FrameDispatcher::FrameDispatcher(ReceiveBuffer& buffer, Handlers handlers)
    : buffer_(buffer), handlers_(std::move(handlers)) {}

void FrameDispatcher::Feed(const char* data, qint64 size) {
  MemorySource source(data, size);
  DataAvailable(source);
}

void FrameDispatcher::RunAfterDispatch(std::function<void()> task) {
  QTimer::singleShot(0, &context_, std::move(task));
}

void FrameDispatcher::DataAvailable(ByteSource& source) {
  if (busy_) {
    again_ = true;
    return;
  }
  const bool keeps = source.KeepsUnread();
  if (handlers_.resume && keeps && (resumeScheduled_ || FrameBatch::Writing())) {
    ScheduleResume();  // the bytes wait in the socket for the next turn
    return;
  }
  whole_ = !keeps;
  busy_ = true;
  // A handler may throw; the application reports it and goes on, and so must the reader.
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{busy_};
  // The sorts and sounds its frames ask for run once, when this read returns.
  FrameBatch::Scope batch;
  batchFrames_ = 0;
  batchClock_.start();
  bool go = true;
  while (go) {
    again_ = false;
    qint64 got = 0;
    if (source.IsOpen() && source.BytesAvailable() > 0 && buffer_.FreeSpace() > 0) {
      got = source.Read(buffer_.WritePosition(), buffer_.FreeSpace());
      if (got < 0) break;  // the socket reports the loss itself
      buffer_.Commit(static_cast<int>(got));
    }
    if (handlers_.awaitingProxy && handlers_.awaitingProxy() && !AnswerProxy()) break;
    const quint64 before = frames_;
    if (!DispatchWhole(source)) break;
    if (BatchFull()) {
      // The rest waits in the buffer and the socket for the next turn of the event loop.
      ScheduleResume();
      break;
    }
    // A source that announces bytes but yields none must not keep the reader spinning.
    const bool progressed = got > 0 || frames_ != before;
    go = again_ || (progressed && source.IsOpen() && source.BytesAvailable() > 0);
  }
}

bool FrameDispatcher::AnswerProxy() {
  switch (CheckProxyReply(buffer_)) {
    case ProxyReply::Incomplete:
      return false;  // wait for the rest of the reply
    case ProxyReply::Accepted:
      if (handlers_.proxyAnswered) handlers_.proxyAnswered(true);
      return true;
    case ProxyReply::Refused:
      buffer_.Clear();
      if (handlers_.proxyAnswered) handlers_.proxyAnswered(false);
      return false;
  }
  return false;
}

bool FrameDispatcher::BatchFull() const {
  if (!handlers_.resume || whole_) return false;
  return batchFrames_ >= batchLimit_ || batchClock_.elapsed() >= batchMs_;
}

void FrameDispatcher::ScheduleResume() {
  if (resumeScheduled_) return;
  resumeScheduled_ = true;
  QTimer::singleShot(0, &context_, [this] { Resume(); });
}

void FrameDispatcher::Resume() {
  if (FrameBatch::Writing()) {
    FrameBatch::AfterWrites(&context_, [this] { Resume(); });
    return;
  }
  resumeScheduled_ = false;
  handlers_.resume();
}

bool FrameDispatcher::DispatchWhole(ByteSource& source) {
  for (;;) {
    if (BatchFull()) return true;
    switch (buffer_.FrontState()) {
      case ReceiveBuffer::Front::Incomplete:
        return true;
      case ReceiveBuffer::Front::TooLong: {
        const int declared = buffer_.FrontFrame().length;
        buffer_.Clear();
        if (handlers_.frameTooLong) handlers_.frameTooLong(declared);
        return false;
      }
      case ReceiveBuffer::Front::Whole:
        break;
    }
    ++frames_;
    ++batchFrames_;
    {
      // The frame is used up also when its handler throws, so that it is not met again.
      struct Consume {
        ReceiveBuffer& buffer;
        ~Consume() { buffer.RemoveFront(); }
      } consume{buffer_};
      if (handlers_.frame) handlers_.frame(buffer_.FrontFrame());
    }
    if (!source.IsOpen()) {
      // A handler ended the connection: what it left is not for the next session.
      buffer_.Clear();
      return false;
    }
  }
}
