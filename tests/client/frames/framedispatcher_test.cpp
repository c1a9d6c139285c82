/*
 * Drives a FrameDispatcher over a ReceiveBuffer through a Recorder, whose four handlers log each
 * frame, answer whether a proxy reply is awaited, log the proxy verdict and log bodies declared
 * too long. Bytes go in either by Feed or by DataAvailable from a ByteSource, and the tests check
 * that frames come out whole and in order however the bytes are cut. They also cover re-entrant
 * data events, a closed source, a throwing handler, a source that yields nothing, work deferred
 * past the dispatch and the HTTP proxy reply before the first frame.
 */
#include "client/frames/framedispatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <random>
#include <stdexcept>

namespace {

struct Seen {
  std::uint8_t code;
  QByteArray body;
  // The defaulted comparison checks code and body, so whole lists of frames compare in one
  // EXPECT_EQ.
  bool operator==(const Seen&) const = default;
};

// The handlers are given in the order frame, awaiting-proxy query, proxy verdict, too-long body.
class Recorder {
 public:
  ReceiveBuffer buffer;
  QList<Seen> seen;
  QList<int> tooLong;
  QList<bool> proxy;
  // Tests set it before feeding a proxy reply; the verdict handler clears it, so the bytes after
  // the reply are read as frames.
  bool awaitingProxy = false;
  // Runs after the frame is already in `seen`, so a frame whose hook throws is still recorded.
  std::function<void(const FrameView&)> onFrame;

  FrameDispatcher dispatcher{buffer,
                             FrameDispatcher::Handlers{[this](const FrameView& f) {
                                                         seen.append({f.code, f.bodyCopy()});
                                                         if (onFrame) onFrame(f);
                                                       },
                                                       [this] { return awaitingProxy; },
                                                       [this](bool ok) {
                                                         proxy.append(ok);
                                                         // Without this the dispatcher would keep reading the
                                                         // following bytes as proxy reply text.
                                                         awaitingProxy = false;
                                                       },
                                                       [this](int n) { tooLong.append(n); }}};
};

QByteArray frame(std::uint8_t code, const QByteArray& body) {
  return BuildServerFrame(code, body);
}

QByteArray filled(int size, char seed) {
  QByteArray b(size, '\0');
  // Bytes seed, seed+7, seed+14 and so on, wrapping in char; seed 1 gives 1, 8, 15, 22, so a
  // shifted or mixed-up body differs from the expected one.
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>(seed + i * 7);
  return b;
}

struct Stream {
  const char* name;
  QList<Seen> frames;
};

QByteArray bytesOf(const Stream& s) {
  QByteArray out;
  for (const Seen& f : s.frames) out += frame(f.code, f.body);
  return out;
}

// A 4-byte body, an empty body, a mix that includes code 200, and a body that holds a whole
// frame's bytes, which must stay body because the header's length, not the content, ends a frame.
const QList<Stream>& Streams() {
  static const QList<Stream> streams = {
      {"one frame", {{FrameKeepAlive, filled(4, 1)}}},
      {"empty body", {{FrameSearch, {}}}},
      {"several",
       {{FrameLogin, "O\1"},
        {FrameOnline, filled(8, 3)},
        {FrameSearch, {}},
        {FrameKeepAlive, filled(20, 9)},
        {200, "x"}}},
      {"body with header-like bytes",
       {{FrameMessage, frame(FrameAck, "M1234")}, {FrameAck, "M1234"}}},
  };
  return streams;
}

TEST(FrameDispatcher, EveryCutOfAStreamGivesTheSameFrames) {
  for (const Stream& s : Streams()) {
    const QByteArray bytes = bytesOf(s);
    // cut runs from 0 to the full size, so the empty first piece and the empty last piece are
    // tried too.
    for (int cut = 0; cut <= bytes.size(); ++cut) {
      Recorder r;
      r.dispatcher.Feed(bytes.left(cut));
      r.dispatcher.Feed(bytes.mid(cut));
      EXPECT_EQ(r.seen, s.frames) << s.name << " cut at " << cut;
      // Each whole frame is removed after its dispatch, so nothing stays behind once the stream is
      // in.
      EXPECT_EQ(r.buffer.Fill(), 0) << s.name;
    }
    Recorder bytewise;
    for (char c : bytes) bytewise.dispatcher.Feed(QByteArray(1, c));
    EXPECT_EQ(bytewise.seen, s.frames) << s.name << " byte by byte";
  }
}

TEST(FrameDispatcher, AFrameWaitsUntilItsLastByteWithoutEffect) {
  Recorder r;
  const QByteArray a = frame(FrameKeepAlive, filled(4, 1)), b = frame(FrameAck, "M1234"),
                   c = frame(FrameOnline, filled(8, 2));
  // c.left(2) is less than the 3-byte header, so even its length is unknown yet.
  r.dispatcher.Feed(a + b + c.left(2));
  EXPECT_EQ(r.seen.size(), 2);
  // Everything but the last byte: the length is known now, but the frame still waits.
  r.dispatcher.Feed(c.mid(2, c.size() - 3));
  EXPECT_EQ(r.seen.size(), 2);
  r.dispatcher.Feed(c.right(1));
  ASSERT_EQ(r.seen.size(), 3);
  EXPECT_EQ(r.seen[2].body, filled(8, 2));
}

TEST(FrameDispatcher, TheLargestFrameArrivesInAnyChunking) {
  // 11997 is the largest body that fits; the serverframe tests show 11998 reported as too long.
  const QList<Seen> frames = {{FrameUserInfo, filled(11997, 5)},
                              {FrameKeepAlive, filled(4, 1)},
                              {FrameUserInfo, filled(11997, 6)}};
  QByteArray bytes;
  for (const Seen& f : frames) bytes += frame(f.code, f.body);
  // A fixed seed, so a failing round can be repeated exactly.
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    Recorder r;
    for (qsizetype pos = 0; pos < bytes.size();) {
      // Pieces of 1 to 5000 bytes, the last one cut down to what remains.
      const qsizetype n = qMin<qsizetype>(bytes.size() - pos, 1 + rng() % 5000);
      r.dispatcher.Feed(bytes.mid(pos, n));
      pos += n;
    }
    EXPECT_EQ(r.seen, frames) << round;
  }
}

TEST(FrameDispatcher, AFrameThatCanNeverFitClosesTheConnection) {
  Recorder r;
  QByteArray big(3, '\0');
  big[0] = FrameUserInfo;
  // The length is little-endian: 11998 is 0x2EDE, so 0xDE first and 0x2E second.
  big[1] = static_cast<char>(11998 & 0xFF);  // 12,001 bytes with its header
  big[2] = static_cast<char>(11998 >> 8);
  r.dispatcher.Feed(frame(FrameKeepAlive, filled(4, 1)) + big + QByteArray(100, 'x'));
  EXPECT_EQ(r.seen.size(), 1);
  EXPECT_EQ(r.tooLong, QList<int>{11998});
  // The keep-alive before it is delivered; the oversized header and the 100 bytes after it are all
  // dropped.
  EXPECT_EQ(r.buffer.Fill(), 0);
}

// A source whose bytes the test adds while the reader works.
class GrowingSource : public ByteSource {
 public:
  QByteArray bytes;
  qsizetype pos = 0;
  bool open = true;
  qint64 BytesAvailable() override { return bytes.size() - pos; }
  // Copies at most `max` bytes from `pos`, so bytes appended between reads are picked up by the
  // next one.
  qint64 Read(char* data, qint64 max) override {
    const qint64 n = qMin<qint64>(max, bytes.size() - pos);
    memcpy(data, bytes.constData() + pos, static_cast<size_t>(n));
    pos += n;
    return n;
  }
  // Tests set `open` to false to stand for a connection closed by a handler.
  bool IsOpen() override { return open; }
};

TEST(FrameDispatcher, ANestedDataEventReturnsAtOnceAndTheOuterOneReadsTheRest) {
  Recorder r;
  GrowingSource src;
  int depth = 0, maxDepth = 0;
  r.onFrame = [&](const FrameView& f) {
    maxDepth = qMax(maxDepth, ++depth);
    if (f.code == FrameLogin) {
      // As if a handler pumped events and the socket announced more data meanwhile.
      src.bytes += frame(FrameOnline, "1234");
      r.dispatcher.DataAvailable(src);
      // The nested call returns at once while the outer dispatch is still running, so maxDepth
      // stays 1 and the Online frame is read later by the outer call, after the KeepAlive.
      EXPECT_TRUE(r.dispatcher.Busy());
    }
    --depth;
  };
  src.bytes = frame(FrameLogin, "O\1") + frame(FrameKeepAlive, "abcd");
  r.dispatcher.DataAvailable(src);
  EXPECT_EQ(maxDepth, 1);
  ASSERT_EQ(r.seen.size(), 3);
  EXPECT_EQ(r.seen[0].code, FrameLogin);
  EXPECT_EQ(r.seen[1].code, FrameKeepAlive);
  EXPECT_EQ(r.seen[2].code, FrameOnline);
  EXPECT_FALSE(r.dispatcher.Busy());
}

TEST(FrameDispatcher, MoreThanTheBufferHoldsIsReadInOneDataEvent) {
  Recorder r;
  GrowingSource src;
  // 50 frames of 1003 bytes each, 50,150 in all, read in a single data event until the source is
  // empty.
  for (int i = 0; i < 50; ++i) src.bytes += frame(FrameUserInfo, filled(1000, char(i)));
  r.dispatcher.DataAvailable(src);
  EXPECT_EQ(r.seen.size(), 50);
  EXPECT_EQ(src.BytesAvailable(), 0);
}

TEST(FrameDispatcher, AHandlerThatEndsTheConnectionEndsTheDispatch) {
  Recorder r;
  GrowingSource src;
  r.onFrame = [&](const FrameView& f) {
    if (f.code == FrameLogin) src.open = false;
  };
  src.bytes = frame(FrameLogin, "P") + frame(FrameKeepAlive, "abcd");
  r.dispatcher.DataAvailable(src);
  EXPECT_EQ(r.seen.size(), 1);
  // The KeepAlive after the login is never delivered and the buffer is emptied.
  EXPECT_EQ(r.buffer.Fill(), 0);
}

// The application reports an exception that leaves an event handler and goes on, so the
// reader must stay usable: the frame whose handler threw is gone, the next data is read.
TEST(FrameDispatcher, AHandlerThatThrowsLeavesTheReaderWorking) {
  Recorder r;
  r.onFrame = [](const FrameView& f) {
    if (f.code == FrameUserInfo) throw std::runtime_error("table error");
  };
  // The first Feed throws out of the UserInfo handler; "m1" stays buffered and comes out on the
  // next Feed, ahead of "m2".
  EXPECT_THROW(r.dispatcher.Feed(frame(FrameUserInfo, "x") + frame(FrameMessage, "m1")),
               std::runtime_error);
  EXPECT_FALSE(r.dispatcher.Busy());
  r.dispatcher.Feed(frame(FrameMessage, "m2"));
  EXPECT_EQ(r.seen,
            (QList<Seen>{{FrameUserInfo, "x"}, {FrameMessage, "m1"}, {FrameMessage, "m2"}}));
  EXPECT_EQ(r.buffer.Fill(), 0);
}

class StuckSource : public ByteSource {
 public:
  int reads = 0;
  qint64 BytesAvailable() override { return 10; }
  // Claims 10 bytes but yields none, counting each attempt.
  qint64 Read(char*, qint64) override { return ++reads, 0; }
  bool IsOpen() override { return true; }
};

TEST(FrameDispatcher, ASourceThatYieldsNothingDoesNotKeepTheReaderSpinning) {
  Recorder r;
  StuckSource src;
  r.dispatcher.DataAvailable(src);
  // A read that returns nothing ends the data event instead of being tried again.
  EXPECT_EQ(src.reads, 1);
}

TEST(FrameDispatcher, WorkAskedForDuringADispatchRunsAfterTheDataEvent) {
  Recorder r;
  QStringList order;
  r.onFrame = [&](const FrameView& f) {
    order << QString("frame %1").arg(f.code);
    if (f.code == FrameCallRequest)
      r.dispatcher.RunAfterDispatch([&] {
        order << "task";
        EXPECT_FALSE(r.dispatcher.Busy());
      });
  };
  r.dispatcher.Feed(frame(FrameCallRequest, filled(30, 1)) + frame(FrameMessage, "m"));
  // Both frames are handled within the Feed; the task has not run yet.
  EXPECT_EQ(order, (QStringList{"frame 86", "frame 77"}));
  // The deferred task runs on the next pass of the event loop, when the dispatcher is no longer
  // busy.
  QCoreApplication::processEvents();
  EXPECT_EQ(order, (QStringList{"frame 86", "frame 77", "task"}));
}

// The HTTP proxy's reply, before any frame.
TEST(FrameDispatcher, TheProxyReplyIsReadThroughItsBlankLineInAnyPieces) {
  const QByteArray login = frame(FrameLogin, "O\1");
  const struct {
    const char* reply;
    bool accepted;
  } cases[] = {
      {"HTTP/1.0 200 Connection established\r\n\r\n", true},
      {"HTTP/1.1 200 OK\r\nProxy-agent: tinyproxy/1.11\r\nVia: x\r\n\r\n", true},
      {"HTTP/1.1 200\r\n\r\n", true},
      {"HTTP/1.0 200 ok\n\n", true},
      {"HTTP/1.1 403 Forbidden\r\n\r\n", false},
      {"HTTP/1.0 2000 odd\r\n\r\n", false},
      {"HTTP/2 200\r\n\r\n", false},
      {"SSH-2.0-OpenSSH\r\n\r\n", false},
  };
  for (const auto& c : cases) {
    const QByteArray reply(c.reply);
    // The server sends nothing before our login, but a reply glued to a frame stays in step.
    const QByteArray bytes = reply + (c.accepted ? login : QByteArray());
    for (int cut = 0; cut <= bytes.size(); ++cut) {
      Recorder r;
      r.awaitingProxy = true;
      r.dispatcher.Feed(bytes.left(cut));
      // A refusal ends the connection: nothing more arrives.
      if (!r.proxy.contains(false)) r.dispatcher.Feed(bytes.mid(cut));
      // Exactly one verdict at every cut, so a reply split inside a line is not judged before its
      // blank line arrives.
      EXPECT_EQ(r.proxy, QList<bool>{c.accepted}) << c.reply << " cut " << cut;
      EXPECT_EQ(r.seen.size(), c.accepted ? 1 : 0) << c.reply << " cut " << cut;
      if (c.accepted && !r.seen.isEmpty()) {
        EXPECT_EQ(r.seen[0].code, FrameLogin);
      }
    }
  }
}

TEST(FrameDispatcher, AProxyReplyWithoutEndIsRefusedOnceTheBufferIsFull) {
  Recorder r;
  r.awaitingProxy = true;
  r.dispatcher.Feed("HTTP/1.1 200 OK\r\nX: ");
  EXPECT_TRUE(r.proxy.isEmpty());
  // No blank line ever comes: once a full buffer's worth of bytes has been fed, the reply is
  // refused and the buffer emptied.
  r.dispatcher.Feed(QByteArray(ReceiveBuffer::kCapacity, 'a'));
  EXPECT_EQ(r.proxy, QList<bool>{false});
  EXPECT_EQ(r.buffer.Fill(), 0);
}

}  // namespace
