/*
 * Checks the frame layout BuildServerFrame produces (a code byte, then the body length low byte
 * first, then the body) and ReceiveBuffer's view of its front frame. A stream cut at any one or
 * two points must give the same frames when each piece is appended and every whole frame is taken
 * off at once. The largest body of 11997 bytes fits and is never flagged too long while it
 * arrives, one byte more is flagged at once, and Append stops at the buffer's capacity.
 */
#include "client/seam/serverframe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds `stream` cut into pieces at the given points and collects every frame handled.
std::vector<std::pair<int, QByteArray>> run(const QByteArray& stream, const std::vector<int>& cuts) {
  ReceiveBuffer buf;
  std::vector<std::pair<int, QByteArray>> out;
  int from = 0;
  std::vector<int> points = cuts;
  // The stream's end is added as the last cut, so the piece after the final cut is appended too.
  points.push_back(static_cast<int>(stream.size()));
  for (int to : points) {
    buf.Append(stream.mid(from, to - from));
    from = to;
    // Drains every whole frame after each append, as a reader would, so a frame completed by a
    // later piece comes out then.
    while (buf.FrontState() == ReceiveBuffer::Front::Whole) {
      const FrameView f = buf.FrontFrame();
      out.emplace_back(f.code, f.bodyCopy());
      buf.RemoveFront();
    }
  }
  return out;
}

}  // namespace

TEST(ServerFrame, BuildsHeaderAndBodyInOneBuffer) {
  EXPECT_EQ(BuildServerFrame(FrameKeepAlive, {}), QByteArray("\x03\x00\x00", 3));
  // A 1-byte body gives length 0x0001, written as 01 00.
  EXPECT_EQ(BuildServerFrame(FramePresence, QByteArray(1, '\x01')), QByteArray("s\x01\x00\x01", 4));
  const QByteArray big(300, 'x');
  const QByteArray f = BuildServerFrame(FrameMessage, big);
  EXPECT_EQ(f.size(), 303);
  // 300 is 0x012C, so the header is the code followed by 0x2C and 0x01.
  EXPECT_EQ(f.left(3), QByteArray("M\x2c\x01", 3));
  // 70000 does not fit the two length bytes, so no frame is built.
  EXPECT_TRUE(BuildServerFrame(FrameMessage, QByteArray(70000, 'x')).isEmpty());
}

TEST(ServerFrame, ACutAtAnyByteGivesTheSameFrames) {
  const QByteArray stream = BuildServerFrame(FrameLogin, "O\x01") + BuildServerFrame(FrameSearch, {}) +
                            BuildServerFrame(FrameKeepAlive, QByteArray("\x05\0\0\0", 4)) +
                            BuildServerFrame(FrameOnline, QByteArray(8, '\x07'));
  const auto whole = run(stream, {});
  ASSERT_EQ(whole.size(), 4u);
  EXPECT_EQ(whole[1].first, FrameSearch);
  EXPECT_TRUE(whole[1].second.isEmpty());  // a body of length 0 is a whole 3-byte frame
  for (int a = 1; a < stream.size(); ++a) {
    EXPECT_EQ(run(stream, {a}), whole) << "cut at " << a;
    // The second cut steps by 3 so the pairs stay few while still covering each frame boundary
    // region.
    for (int b = a + 1; b < stream.size(); b += 3) EXPECT_EQ(run(stream, {a, b}), whole) << a << "," << b;
  }
}

TEST(ServerFrame, TheLargestFrameFitsAndALargerOneIsRecognised) {
  ReceiveBuffer buf;
  const QByteArray largest = BuildServerFrame(FrameSearch, QByteArray(11997, 'r'));
  for (int i = 0; i < largest.size(); i += 1000) {
    // A partly arrived largest frame is never taken for one that can never fit.
    EXPECT_NE(buf.FrontState(), ReceiveBuffer::Front::TooLong);
    buf.Append(largest.mid(i, 1000));
  }
  ASSERT_EQ(buf.FrontState(), ReceiveBuffer::Front::Whole);
  EXPECT_EQ(buf.FrontFrame().length, 11997);
  buf.RemoveFront();
  EXPECT_EQ(buf.Fill(), 0);

  buf.Append(QByteArray("S\xDE\x2E", 3));  // 11998 bytes of body declared: can never fit
  EXPECT_EQ(buf.FrontState(), ReceiveBuffer::Front::TooLong);
}

TEST(ServerFrame, AFullBufferTakesNoMore) {
  ReceiveBuffer buf;
  // Of 12500 bytes only kCapacity are taken, and the count taken is returned.
  EXPECT_EQ(buf.Append(QByteArray(12500, 'z')), ReceiveBuffer::kCapacity);
  EXPECT_EQ(buf.FreeSpace(), 0);
  // Consume drops bytes from the front, leaving kCapacity-100 bytes.
  buf.Consume(100);
  EXPECT_EQ(buf.Fill(), ReceiveBuffer::kCapacity - 100);
}
