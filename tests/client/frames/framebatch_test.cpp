// A read of the server connection is bounded: it hands control back to the event loop after
// its batch of frames and goes on at the next turn, the frames in order; the work the frames
// of one batch ask for runs once when the batch ends.
#include "client/frames/framebatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "client/frames/framedispatcher.h"
#include "heldbytes.h"

namespace framebatch_test {

struct Reader {
  ReceiveBuffer buffer;
  HeldBytes source;
  QList<int> seen;       // the first body byte of each frame
  QList<int> batchEnds;  // frames seen when each batch's work ran
  int reads = 0;
  FrameDispatcher dispatcher{
      buffer, FrameDispatcher::Handlers{[this](const FrameView& f) {
                                          seen.append(static_cast<unsigned char>(f.body[0]));
                                          FrameBatch::Once(QStringLiteral("end"), [this] {
                                            batchEnds.append(seen.size());
                                          });
                                        },
                                        {},
                                        {},
                                        {},
                                        [this] { read(); }}};
  void read() {
    ++reads;
    dispatcher.DataAvailable(source);
  }
};

QByteArray Frames(int first, int count) {
  QByteArray out;
  for (int i = first; i < first + count; ++i)
    out += BuildServerFrame(77, QByteArray(1, static_cast<char>(i)) + QByteArray(40, 'x'));
  return out;
}

TEST(FrameBatch, WorkAskedForInABatchRunsOnceAtItsEndAndOutsideAtOnce) {
  QStringList ran;
  FrameBatch::Once("a", [&] { ran << "a now"; });
  EXPECT_EQ(ran, QStringList{"a now"});
  {
    FrameBatch::Scope outer;
    {
      FrameBatch::Scope inner;  // joins the outer batch
      for (int i = 0; i < 5; ++i) FrameBatch::Once("b", [&] { ran << "b"; });
      FrameBatch::Once("c", [&] {
        ran << "c";
        // Asked for while the batch's work runs: at once.
        FrameBatch::Once("b", [&] { ran << "b from c"; });
      });
    }
    EXPECT_EQ(ran.size(), 1);
    EXPECT_TRUE(FrameBatch::Active());
  }
  EXPECT_FALSE(FrameBatch::Active());
  EXPECT_EQ(ran, (QStringList{"a now", "b", "c", "b from c"}));
}

TEST(FrameBatch, AReadStopsAtItsBoundAndGoesOnAtTheNextTurnInOrder) {
  const struct Case {
    const char* name;
    int frames;    // in the source at the start
    int limit;     // frames per batch
    int arriving;  // frames that arrive while the first batch waits
  } cases[] = {
      {"within one batch", 5, 8, 0},
      {"three batches", 20, 8, 0},
      {"more arrive meanwhile", 20, 8, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader r;
    r.dispatcher.SetBatchLimits(c.limit, 60000);
    r.source.data = Frames(0, c.frames);
    r.read();
    const int firstBatch = qMin(c.frames, c.limit);
    EXPECT_EQ(r.seen.size(), firstBatch);
    EXPECT_EQ(r.dispatcher.ResumePending(), c.frames >= c.limit);
    r.source.data += Frames(c.frames, c.arriving);
    // The socket's own data event before the next turn leaves the bytes to that turn: one
    // read per turn of the event loop.
    r.dispatcher.DataAvailable(r.source);
    EXPECT_EQ(r.seen.size(), c.frames >= c.limit ? firstBatch : c.frames + c.arriving);
    // The event loop turns until nothing is left; bounded by the number of frames.
    for (int turn = 0; turn < 100 && r.dispatcher.ResumePending(); ++turn)
      QCoreApplication::processEvents();
    QList<int> expected;
    for (int i = 0; i < c.frames + c.arriving; ++i) expected.append(i);
    EXPECT_EQ(r.seen, expected);
    // One batch's work per read, each after at most `limit` frames.
    EXPECT_EQ(r.batchEnds.size(), r.reads);
    int before = 0;
    for (int end : r.batchEnds) {
      EXPECT_LE(end - before, c.limit);
      before = end;
    }
    EXPECT_EQ(before, c.frames + c.arriving);
  }
}

// The last bytes of a connection that is going away (a "logged in elsewhere" just before
// the server closes) are read at once and whole, even while a read waits for its next turn:
// that turn would find the socket gone.
TEST(FrameBatch, TheLastBytesBeforeTheSocketGoesAreReadWholeAtOnce) {
  struct LastBytes : HeldBytes {
    bool last = false;
    bool KeepsUnread() override { return !last; }
  };
  ReceiveBuffer buffer;
  LastBytes source;
  QList<int> seen;
  int resumes = 0;
  FrameDispatcher d(
      buffer, FrameDispatcher::Handlers{
                  [&](const FrameView& f) { seen.append(static_cast<unsigned char>(f.body[0])); },
                  {},
                  {},
                  {},
                  [&] { ++resumes; }});
  d.SetBatchLimits(4, 60000);
  // With more bytes in the socket at the end, and with the rest already read into the buffer
  // and nothing more in the socket.
  for (const int more : {10, 0}) {
    SCOPED_TRACE(more);
    buffer.Clear();
    seen.clear();
    source.data = Frames(0, 6);
    source.pos = 0;
    source.last = false;
    d.DataAvailable(source);
    ASSERT_EQ(seen.size(), 4);
    ASSERT_TRUE(d.ResumePending());
    source.data += Frames(6, more);
    source.last = true;
    d.DataAvailable(source);
    QList<int> expected;
    for (int i = 0; i < 6 + more; ++i) expected.append(i);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(source.BytesAvailable(), 0);
    for (int turn = 0; turn < 10 && d.ResumePending(); ++turn) QCoreApplication::processEvents();
  }
}

TEST(FrameBatch, BytesAtHandAreReadWholeWithoutAResume) {
  ReceiveBuffer buffer;
  int seen = 0;
  FrameDispatcher d(buffer, FrameDispatcher::Handlers{[&](const FrameView&) { ++seen; }});
  d.SetBatchLimits(2, 60000);
  d.Feed(Frames(0, 50));
  EXPECT_EQ(seen, 50);
  EXPECT_FALSE(d.ResumePending());
}

}  // namespace framebatch_test
