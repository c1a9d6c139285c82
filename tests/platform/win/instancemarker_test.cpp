/*
 * Tests InstanceMarker, a listener on a local socket named by a title in the runtime folder. Other
 * processes post fixed-size records carrying a message, w and l, and the listener emits each one
 * as messageReceived. The tests cover a post from a helper process, refusing to replace a live
 * listener, and ignoring a socket left by a killed process. They also check malformed records, the
 * socket's permissions, and exactly one record per connection however it arrives. IsolatedEnv
 * keeps the socket inside the test's temp folder.
 */
#include "platform/win/instancemarker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>
#include <vector>

#include "helperprocess.h"
#include "isolatedenv.h"
#include "platform/win/messages.h"

using win::InstanceMarker;

namespace {

const QString kTitle = QString::fromLatin1(win::kInstanceMarkerTitle);

struct Received {
  unsigned msg;
  quintptr w;
  qintptr l;
};

class InstanceMarkerTest : public ::testing::Test {
 protected:
  // Collects what `marker` receives; runs the event loop until `count` messages came or a
  // generous bound passed.
  std::vector<Received> receive(InstanceMarker& marker, size_t count) {
    std::vector<Received> got;
    QEventLoop loop;
    QObject::connect(&marker, &InstanceMarker::messageReceived, &loop,
                     [&](unsigned m, quintptr w, qintptr l) {
                       got.push_back({m, w, l});
                       if (got.size() >= count) loop.quit();
                     });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (got.size() < count) loop.exec();
    return got;
  }

  IsolatedEnv env_;
  const TestDir& dir_ = env_.dir();
};

TEST_F(InstanceMarkerTest, AnotherProcessPostsToTheListener) {
  EXPECT_FALSE(InstanceMarker::exists(kTitle));
  InstanceMarker marker;
  ASSERT_TRUE(marker.listen(kTitle));
  EXPECT_TRUE(InstanceMarker::exists(kTitle));
  // The socket lies in the runtime folder, under a name made of the title and a dash.
  EXPECT_TRUE(InstanceMarker::socketPath(kTitle).startsWith(dir_.path() + "/" + kTitle + "-"));

  // The helper posts w=7 and l=-3, so the sign of l must survive the trip between processes.
  HelperProcess poster({"post", kTitle, QString::number(win::WM_INSTANCE_PING), "7", "-3"});
  const auto got = receive(marker, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, win::WM_INSTANCE_PING);
  EXPECT_EQ(got[0].w, 7u);
  EXPECT_EQ(got[0].l, -3);
  EXPECT_EQ(poster.finish(), 0);
}

TEST_F(InstanceMarkerTest, ALiveListenerIsNeverReplaced) {
  HelperProcess other({"listen", kTitle});
  ASSERT_EQ(other.readLine(), QString("listening=1"));
  EXPECT_TRUE(InstanceMarker::exists(kTitle));
  InstanceMarker mine;
  // listen fails while the helper's listener answers under the same title.
  EXPECT_FALSE(mine.listen(kTitle));
  // The running instance still answers and gets the message.
  ASSERT_TRUE(InstanceMarker::post(kTitle, win::WM_INSTANCE_PING, 0, 0));
  EXPECT_EQ(other.readLine(), QString("msg %1 0 0").arg(win::WM_INSTANCE_PING));
}

TEST_F(InstanceMarkerTest, SocketLeftByAKilledProcessDoesNotCount) {
  HelperProcess killed({"listen", kTitle});
  ASSERT_EQ(killed.readLine(), QString("listening=1"));
  killed.kill();
  // After SIGKILL the socket file is still on disk. Since nobody accepts on it, exists and post
  // treat it as absent, and a new listener can take it over.
  ASSERT_TRUE(QFileInfo::exists(InstanceMarker::socketPath(kTitle)));
  EXPECT_FALSE(InstanceMarker::exists(kTitle));
  EXPECT_FALSE(InstanceMarker::post(kTitle, win::WM_INSTANCE_PING, 0, 0));

  InstanceMarker marker;
  ASSERT_TRUE(marker.listen(kTitle));
  ASSERT_TRUE(InstanceMarker::post(kTitle, win::WM_INSTANCE_PING, 1, 2));
  const auto got = receive(marker, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].w, 1u);
}

TEST_F(InstanceMarkerTest, OnlyWellFormedRecordsAreMessages) {
  InstanceMarker marker;
  ASSERT_TRUE(marker.listen(kTitle));
  {
    QLocalSocket junk;
    junk.connectToServer(InstanceMarker::socketPath(kTitle));
    ASSERT_TRUE(junk.waitForConnected(5000));
    // The right number of bytes with wrong contents: not a record.
    junk.write(QByteArray(InstanceMarker::kRecordSize, 'x'));
    ASSERT_TRUE(junk.waitForBytesWritten(5000));
  }
  ASSERT_TRUE(InstanceMarker::exists(kTitle));  // a bare connect is no message either
  ASSERT_TRUE(InstanceMarker::post(kTitle, win::WM_INSTANCE_PING, 5, 6));
  ASSERT_TRUE(InstanceMarker::post(kTitle, win::WM_INSTANCE_PING, 8, 9));
  auto got = receive(marker, 2);
  // Whatever is still queued is handled too: the junk must not turn up as a third message.
  QObject::connect(&marker, &InstanceMarker::messageReceived,
                   [&](unsigned m, quintptr w, qintptr l) {
                     got.push_back({m, w, l});
                   });
  // Extra event rounds give a late emission from the junk a chance to show up.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(got.size(), 2u);
  // The sums are checked so that the order of the two messages does not matter: 5+8=13 and 6+9=15.
  EXPECT_EQ(got[0].w + got[1].w, 13u);
  EXPECT_EQ(got[0].l + got[1].l, 15);

  marker.close();
  // close removes the socket file, so the title no longer exists.
  EXPECT_FALSE(QFileInfo::exists(InstanceMarker::socketPath(kTitle)));
  EXPECT_FALSE(InstanceMarker::exists(kTitle));
}

TEST_F(InstanceMarkerTest, OnlyItsUserMayConnect) {
  InstanceMarker marker;
  ASSERT_TRUE(marker.listen(kTitle));
  struct stat st {};
  ASSERT_EQ(::stat(InstanceMarker::socketPath(kTitle).toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // Group and others have no permission bits, and the owner is the current user.
  EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
  EXPECT_EQ(st.st_uid, ::getuid());
}

// A record that comes in pieces is one message, and whatever a sender writes after its record
// is not a second one.
TEST_F(InstanceMarkerTest, OneRecordAConnectionHoweverItArrives) {
  InstanceMarker marker;
  ASSERT_TRUE(marker.listen(kTitle));
  // The record is built by hand: four tag bytes, then a little-endian 32-bit message, 64-bit w and
  // 64-bit l. That is 4+4+8+8 = 24 bytes, which must equal kRecordSize.
  QByteArray record("TQIM", 4);
  const auto append = [&](auto value) {
    char bytes[sizeof value];
    qToLittleEndian(value, bytes);
    record.append(bytes, sizeof bytes);
  };
  append(quint32(win::WM_INSTANCE_PING));
  append(quint64(0x1122334455667788ull));
  append(qint64(-42));
  ASSERT_EQ(record.size(), InstanceMarker::kRecordSize);
  std::vector<Received> got;
  QObject::connect(&marker, &InstanceMarker::messageReceived,
                   [&](unsigned m, quintptr w, qintptr l) {
                     got.push_back({m, w, l});
                   });

  QLocalSocket sender;
  sender.connectToServer(InstanceMarker::socketPath(kTitle));
  ASSERT_TRUE(sender.waitForConnected(5000));
  // The last piece carries a second record on the same connection.
  const QByteArray pieces[] = {record.left(1), record.mid(1, 10), record.mid(11) + record};
  for (const QByteArray& piece : pieces) {
    sender.write(piece);
    ASSERT_TRUE(sender.waitForBytesWritten(5000));
    // The listener reads what came so far and waits for the rest.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // Only once the last piece completes the record may a message appear.
    if (&piece != &pieces[2]) {
      EXPECT_TRUE(got.empty());
    }
  }
  // The listener ends the connection once it has the record: the sender sees it go.
  if (sender.state() != QLocalSocket::UnconnectedState) {
    QEventLoop gone;
    QObject::connect(&sender, &QLocalSocket::disconnected, &gone, &QEventLoop::quit);
    QTimer::singleShot(10000, &gone, &QEventLoop::quit);
    gone.exec();
  }
  EXPECT_EQ(sender.state(), QLocalSocket::UnconnectedState);
  // The next message needs a fresh connection; this one is accepted as the second.
  ASSERT_TRUE(InstanceMarker::post(kTitle, win::WM_INSTANCE_PING, 3, 4));
  QEventLoop loop;
  QObject::connect(&marker, &InstanceMarker::messageReceived, &loop, [&] {
    if (got.size() >= 2) loop.quit();
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  if (got.size() < 2) loop.exec();
  // More event rounds would reveal the trailing record if it were taken as a message.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].msg, win::WM_INSTANCE_PING);
  EXPECT_EQ(got[0].w, quintptr(0x1122334455667788ull));
  EXPECT_EQ(got[0].l, -42);
  EXPECT_EQ(got[1].w, 3u);
  EXPECT_EQ(got[1].l, 4);
}

}  // namespace
