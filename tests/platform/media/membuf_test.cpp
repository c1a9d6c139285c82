// The shared frame buffer: the ring's arithmetic at its edges, the reader's checks of what
// it finds there, the named objects' life, and a writer and a reader on two threads.
#include "platform/media/membuf.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "platform/media/membufreader.h"

namespace membuf_test {

using media::MemBuf;
using media::MemBufReader;

// The process id plus a counter keeps names distinct across parallel test processes and across the
// cases of one process.
QString uniqueName() {
  static std::atomic<int> n{0};
  return QStringLiteral("%1t%2").arg(getpid()).arg(n.fetch_add(1));
}

// One frame as the receiver writes it: i32 n, then n bytes.
QByteArray bufferedFrame(int n, char fill) {
  // The first 4 bytes of fill are overwritten with n in little-endian order. For example, n = 20
  // gives 14 00 00 00.
  QByteArray f(4 + n, fill);
  const std::uint32_t u = static_cast<std::uint32_t>(n);
  for (int i = 0; i < 4; ++i) f[i] = static_cast<char>((u >> (8 * i)) & 0xff);
  return f;
}

// Shared memory names start with '/', and the objects appear under /dev/shm without it. Callers
// pass "/sem.<name>" to check a semaphore.
bool exists(const std::string& shmName) {
  struct stat st {};
  return stat(("/dev/shm/" + shmName.substr(1)).c_str(), &st) == 0;
}

// Write returns 0 when it stores all bytes. It returns -1 when the length is more than the free
// space, and then leaves the count and the write position as they were. For example, in the wrap
// case 25 bytes at position 90 fill 10 bytes to the end and 15 from the start, ending at 15 with a
// count of 35.
TEST(MemBufTest, WritesAtTheEdgesOfTheRing) {
  struct Case {
    const char* what;
    int capacity, countBefore, writePosBefore, length;
    int result, countAfter, writePosAfter;
  };
  const Case cases[] = {
      {"exactly the free space", 100, 60, 60, 40, 0, 100, 0},
      {"one byte more than free", 100, 60, 60, 41, -1, 60, 60},
      {"ends exactly at the ring's end", 100, 0, 70, 30, 0, 30, 0},
      {"wraps across the end", 100, 10, 90, 25, 0, 35, 15},
      {"fits before the end", 100, 0, 10, 20, 0, 20, 30},
      {"into an exactly full ring", 100, 100, 30, 1, -1, 100, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBuf buf(uniqueName(), c.capacity);
    ASSERT_TRUE(buf.valid());
    buf.ring()->setCount(c.countBefore);
    buf.ring()->setWritePos(c.writePosBefore);
    // Places the read position count bytes behind the write position so the ring is consistent.
    // With a count of 10 and a write position of 90 it is (90+100-10)%100 = 80.
    buf.ring()->setReadPos((c.writePosBefore + c.capacity - c.countBefore) % c.capacity);
    const QByteArray data(c.length, 'x');
    EXPECT_EQ(buf.Write(data.constData(), c.length), c.result);
    EXPECT_EQ(buf.Count(), c.countAfter);
    EXPECT_EQ(buf.ring()->writePos(), c.writePosAfter);
  }
}

// The frames are 11 to 36 bytes long, since n runs through 7, 12, ... 32 and repeats. Each fits in
// the emptied ring, but the positions drift, so over 20 rounds both length words and bodies cross
// the end.
TEST(MemBufTest, AReaderTakesFramesWhoseLengthAndDataWrap) {
  // Capacity 50: the third frame's length starts 2 bytes before the end.
  MemBuf buf(uniqueName(), 50);
  MemBufReader reader(buf.name(), 50);
  ASSERT_TRUE(buf.valid() && reader.valid());
  QByteArray got;
  for (int round = 0; round < 20; ++round) {
    const int n = 7 + (round * 5) % 30;
    const QByteArray f = bufferedFrame(n, static_cast<char>('a' + round));
    ASSERT_EQ(buf.Write(f.constData(), f.size()), 0) << round;
    ASSERT_TRUE(buf.Signal());
    ASSERT_EQ(reader.Read(1000, &got), MemBufReader::Result::Frame) << round;
    EXPECT_EQ(got, f.mid(4)) << round;
    // Each frame must be consumed whole, so nothing stays counted between rounds.
    EXPECT_EQ(buf.Count(), 0);
  }
}

// Three frames mean three signals. Reset has to clear both the count and the pending signals, or
// the next Read would wake on an old signal instead of timing out.
TEST(MemBufTest, ResetTakesBackTheCountsOfUnreadFrames) {
  MemBuf buf(uniqueName());
  MemBufReader reader(buf.name());
  for (int i = 0; i < 3; ++i) {
    const QByteArray f = bufferedFrame(100, 'r');
    ASSERT_EQ(buf.Write(f.constData(), f.size()), 0);
    ASSERT_TRUE(buf.Signal());
  }
  buf.Reset();
  EXPECT_EQ(buf.Count(), 0);
  QByteArray got;
  EXPECT_EQ(reader.Read(0, &got), MemBufReader::Result::Timeout);
  // The next frame is read from the ring's start.
  const QByteArray f = bufferedFrame(9, 'n');
  ASSERT_EQ(buf.Write(f.constData(), f.size()), 0);
  buf.Signal();
  ASSERT_EQ(reader.Read(1000, &got), MemBufReader::Result::Frame);
  EXPECT_EQ(got, f.mid(4));
}

// The length word at the read position disagrees with the bytes committed after it. The committed
// size is 4 + length + countExtra, held between 4 and 90000 so the write fits in the ring. For
// example, "longer than what waits" commits 154 bytes under a header claiming 200.
TEST(MemBufTest, TheReaderSkipsWhatNoWriterWrites) {
  struct Case {
    const char* what;
    std::int32_t length;  // the length word put at readPos
    int countExtra;       // bytes committed beyond 4 + length (negative: fewer)
  };
  const Case cases[] = {
      {"zero length", 0, 10},
      {"negative length", -5, 10},
      {"longer than what waits", 200, -50},
      {"above the compressor's limit", media::kMaxBufferedFrame + 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBuf buf(uniqueName(), 100000);
    MemBufReader reader(buf.name(), 100000);
    QByteArray f = bufferedFrame(20, 'c');
    std::memcpy(f.data(), &c.length, 4);
    f.resize(std::min<int>(90000, std::max<int>(4, 4 + c.length + c.countExtra)));
    ASSERT_EQ(buf.Write(f.constData(), f.size()), 0);
    buf.Signal();
    QByteArray got;
    // Corrupt discards everything committed, so the count is 0 and the read position catches up
    // with the write position. The good frame then starts on a real header.
    EXPECT_EQ(reader.Read(1000, &got), MemBufReader::Result::Corrupt);
    EXPECT_EQ(buf.Count(), 0);
    EXPECT_EQ(buf.ring()->readPos(), buf.ring()->writePos());
    // A good frame after the bad one is taken as it is.
    const QByteArray good = bufferedFrame(30, 'g');
    ASSERT_EQ(buf.Write(good.constData(), good.size()), 0);
    buf.Signal();
    ASSERT_EQ(reader.Read(1000, &got), MemBufReader::Result::Frame);
    EXPECT_EQ(got, good.mid(4));
  }
}

// A read position of 5000 lies outside a 1000-byte ring. The reader reports it and zeroes the
// count rather than reading there.
TEST(MemBufTest, AHeaderOutOfRangeIsNotFollowed) {
  MemBuf buf(uniqueName(), 1000);
  MemBufReader reader(buf.name(), 1000);
  buf.ring()->setCount(500);
  buf.ring()->setReadPos(5000);
  buf.Signal();
  QByteArray got;
  EXPECT_EQ(reader.Read(1000, &got), MemBufReader::Result::Corrupt);
  EXPECT_EQ(buf.Count(), 0);
  // A count without a frame behind it is stale, not corrupt.
  buf.Signal();
  EXPECT_EQ(reader.Read(1000, &got), MemBufReader::Result::Stale);
}

// The left-over semaphore has mode 0666 and a count of 5. MemBuf must replace it, so the reader
// sees no counts and both objects carry mode 0600.
TEST(MemBufTest, ObjectsAreTheUsersOwnFreshAndGoWithTheBuffer) {
  const QString name = uniqueName();
  // A semaphore left by a process that died under the same name, with counts in it.
  sem_t* stale = sem_open(media::MemBufSemaphoreName(name).c_str(), O_CREAT, 0666, 5);
  ASSERT_NE(stale, SEM_FAILED);
  sem_close(stale);
  {
    MemBuf buf(name);
    ASSERT_TRUE(buf.valid());
    QByteArray got;
    MemBufReader reader(name);
    EXPECT_EQ(reader.Read(0, &got), MemBufReader::Result::Timeout);
    struct stat st {};
    ASSERT_EQ(stat(("/dev/shm/" + media::MemBufMappingName(name).substr(1)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(("/dev/shm/sem." + media::MemBufSemaphoreName(name).substr(1)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // Destroying the buffer unlinks both names, so a new reader cannot attach.
  EXPECT_FALSE(exists(media::MemBufMappingName(name)));
  EXPECT_FALSE(exists("/sem." + media::MemBufSemaphoreName(name).substr(1)));
  EXPECT_FALSE(MemBufReader(name).valid());
}

// With no reader taking counts, Signal succeeds kMemBufMaxSignals times and then returns false.
TEST(MemBufTest, SignalsStopAtTheirMaximum) {
  MemBuf buf(uniqueName());
  for (int i = 0; i < media::kMemBufMaxSignals; ++i) ASSERT_TRUE(buf.Signal()) << i;
  EXPECT_FALSE(buf.Signal());
}

// A writer and a reader on two threads: every frame arrives once, whole and in order.
TEST(MemBufTest, FramesCrossBetweenThreadsInOrder) {
  // Frame sizes run from 1 to 5000 bytes, with 7919 spreading them. Each frame's first and last
  // bytes hold i & 0x7f, so a reader that lost or reordered a frame sees a mismatch.
  MemBuf buf(uniqueName(), 20000);
  MemBufReader reader(buf.name(), 20000);
  constexpr int kFrames = 3000;
  std::atomic<bool> failed{false};
  std::thread readerThread([&] {
    QByteArray got;
    for (int i = 0; i < kFrames && !failed;) {
      const auto r = reader.Read(5000, &got);
      // Stale results are retried without advancing i. Only a frame counts toward the 3000.
      if (r == MemBufReader::Result::Timeout || r == MemBufReader::Result::Corrupt) {
        failed = true;
        break;
      }
      if (r != MemBufReader::Result::Frame) continue;
      const int n = 1 + (i * 7919) % 5000;
      if (got.size() != n || got.front() != static_cast<char>(i & 0x7f) ||
          got.back() != static_cast<char>(i & 0x7f))
        failed = true;
      ++i;
    }
  });
  // When the ring is full the writer yields and retries. It also stops once the reader has failed,
  // so it does not spin on a ring nobody empties.
  for (int i = 0; i < kFrames && !failed;) {
    const QByteArray f = bufferedFrame(1 + (i * 7919) % 5000, static_cast<char>(i & 0x7f));
    if (buf.Write(f.constData(), f.size()) != 0) {
      std::this_thread::yield();
      continue;
    }
    buf.Signal();
    ++i;
  }
  readerThread.join();
  EXPECT_FALSE(failed);
  EXPECT_EQ(buf.Count(), 0);
}

}  // namespace membuf_test
