#pragma once
// The reader of the server connection without its widgets: drains the socket into the
// receive buffer, answers the HTTP proxy's reply once, cuts whole frames and hands each to
// one handler, in order.
//
// Rules it keeps:
// * It is never re-entered on its buffer. A call that arrives while it works (a handler that
//   pumps events) returns at once and the working call reads again before it returns.
// * Nothing stays behind: it reads until the source has nothing more and no whole frame is
//   left, also when a handler asked for work after the dispatch (RunAfterDispatch).
// * A frame that declares more than the buffer can ever hold closes the connection at once.
// * A handler that throws has still used up its frame, and the reader takes the next data
//   event as usual (the application reports the exception and goes on).
// * A read is bounded: after kBatchFrames frames or kBatchMilliseconds it hands control back to
//   the event loop and goes on at its next turn (through Handlers::resume), the frames kept in
//   order, so that a flood of frames never freezes the windows. The frames of one read are one
//   batch (framebatch.h): the sorts and sounds they ask for run once when it ends.
// * One read per turn of the event loop: a data event that comes while the next turn is
//   awaited, or while the last batch's rows are still being committed, reads nothing and
//   leaves the bytes to that turn. Otherwise the socket's own data events and the turn would
//   each read a batch within one pass of the loop, and timers and paints would wait for all.
// * A handler that must wait for the user (the incoming-call question) does not wait inside
//   the handler: it copies what it needs and queues the wait with RunAfterDispatch. The task
//   runs from the event loop after the reader has returned, so the socket announces the data
//   that arrives while the user decides and the reader handles it (nested in the question's
//   event loop).
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

#include "client/seam/serverframe.h"

// Where received bytes come from: the server socket, or bytes at hand.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual qint64 BytesAvailable() = 0;
  // Up to `max` bytes; -1 on an error.
  virtual qint64 Read(char* data, qint64 max) = 0;
  // False once the connection is gone: nothing more is dispatched from this read.
  virtual bool IsOpen() = 0;
  // Whether bytes not read now are still there later (a socket): then a data event may leave
  // them to the read's next turn. Bytes at hand, and a socket's last bytes before it goes
  // away, are not: they are read whole, past the bound of one read.
  virtual bool KeepsUnread() { return true; }
};

// Bytes at hand as a source (tests, benchmarks).
class MemorySource : public ByteSource {
 public:
  MemorySource(const char* data, qint64 size) : data_(data), size_(size) {}
  qint64 BytesAvailable() override { return size_ - pos_; }
  qint64 Read(char* data, qint64 max) override;
  bool IsOpen() override { return true; }
  bool KeepsUnread() override { return false; }

 private:
  const char* data_;
  qint64 size_;
  qint64 pos_ = 0;
};

// The answer of an HTTP proxy to our CONNECT, read from the front of the buffer.
enum class ProxyReply {
  Incomplete,  // the blank line that ends it has not arrived yet
  Accepted,    // "HTTP/1.0 200" or "HTTP/1.1 200": the reply is removed, frames may follow
  Refused,     // any other status, or a reply that does not fit the buffer
};
// Checks the reply at the front of `buffer`; an accepted reply is removed through its blank
// line, and what follows it stays for the frame reader.
ProxyReply CheckProxyReply(ReceiveBuffer& buffer);

class FrameDispatcher {
 public:
  struct Handlers {
    // One whole frame; its body lies in the buffer until the handler returns.
    std::function<void(const FrameView&)> frame;
    // Whether the HTTP proxy's reply is still awaited (the session state is negative).
    std::function<bool()> awaitingProxy;
    // The proxy's reply was read: the tunnel is open, or the connection must end.
    std::function<void(bool accepted)> proxyAnswered;
    // The frame at the front declares `declaredLength` body bytes, more than ever fit.
    std::function<void(int declaredLength)> frameTooLong;
    // From the event loop, after a read that stopped at its bound: reads on from the same
    // source. Without it a read is not bounded (bytes at hand must all be read at once).
    std::function<void()> resume;
  };

  static constexpr int kBatchFrames = 256;
  static constexpr int kBatchMilliseconds = 20;

  FrameDispatcher(ReceiveBuffer& buffer, Handlers handlers);

  // The data event: drains `source` and dispatches every whole frame.
  void DataAvailable(ByteSource& source);
  // The same for bytes at hand.
  void Feed(const char* data, qint64 size);
  void Feed(const QByteArray& bytes) { Feed(bytes.constData(), bytes.size()); }

  // The receiver busy flag: set while the reader works on the buffer.
  bool Busy() const { return busy_; }
  // Runs `task` from the event loop once the current data event has returned.
  void RunAfterDispatch(std::function<void()> task);

  // Other bounds for one read (tests).
  void SetBatchLimits(int frames, int milliseconds) {
    batchLimit_ = frames;
    batchMs_ = milliseconds;
  }
  // Whether a read stopped at its bound waits for its next turn.
  bool ResumePending() const { return resumeScheduled_; }

  ReceiveBuffer& Buffer() { return buffer_; }
  quint64 FramesDispatched() const { return frames_; }

 private:
  // Dispatches the whole frames at the front; false when the reading must stop.
  bool DispatchWhole(ByteSource& source);
  bool AnswerProxy();
  // Whether the read has used up its bound.
  bool BatchFull() const;
  void ScheduleResume();
  // The next turn: reads on, once the last batch's commits have ended.
  void Resume();

  ReceiveBuffer& buffer_;
  Handlers handlers_;
  bool busy_ = false;
  bool again_ = false;  // a call came while busy: read once more
  quint64 frames_ = 0;
  int batchLimit_ = kBatchFrames;
  int batchMs_ = kBatchMilliseconds;
  int batchFrames_ = 0;  // frames of the read under way
  QElapsedTimer batchClock_;
  bool resumeScheduled_ = false;
  bool whole_ = false;  // the read under way takes everything: its source keeps nothing
  QObject context_;     // owner of queued tasks: they die with the dispatcher
};
