// Calls of a real login against the stand-in server, with a recording call side that sends
// its answers: an incoming call rings and refuses itself when its question runs out, and an
// acceptance that arrives after the own request timed out starts nothing.
#include <gtest/gtest.h>

#include <QTimer>

#include "client/calls/udpregistration.h"
#include "client/frames/framesounds.h"
#include "client/mainwindow/mainwindow.h"
#include "client/seam/role.h"
#include "client/ui/questionbox.h"
#include "fakecalls.h"
#include "platform/util/bytes.h"
#include "usersession.h"

namespace callsession_test {

class CallSessionTest : public UserSessionTest {
 protected:
  void SetUp() override {
    UserSessionTest::SetUp();
    calls.sendReplies = true;
    Role<CallControl>::Set(&calls);
  }
  // Logged in, with what the login asked of the call side forgotten.
  void logIn() {
    UserSessionTest::logIn();
    calls.calls.clear();
  }
  void TearDown() override {
    Role<CallControl>::Reset();
    UserSessionTest::TearDown();
  }
  // The frames the client sent to the server, as hex of code and body.
  QStringList sentFrames() {
    QStringList out;
    for (const QString& line : server->control(QString("log %1").arg(kMe)))
      out.append(line.section(' ', 2));
    return out;
  }
  FakeCalls calls;
};

TEST_F(CallSessionTest, AnIncomingCallRingsAndAnswersNoByItselfAfter120Ticks) {
  logIn();
  auto c = friendClient();
  c->send(fc::CallRequest, int32Bytes(kMe));

  // The question's countdown runs on timer item 10, ticked here by hand, one tick per turn
  // of the question's own event loop. What ringing set up is noted at the first tick.
  int ticks = 0;
  bool openAfter119 = false;
  struct {
    bool setup = false, timer = false;
    int interval = 0;
    std::int32_t peer = 0;
    QString nickname;
  } ringing;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (OpenQuestionBoxes().isEmpty() || ticks >= 120) return;
    if (ticks == 0)
      ringing = {calls.setup, TntForm1->Timer1->isActive(), TntForm1->Timer1->interval(),
                 calls.peer, calls.nickname};
    TntForm1->RxTimerEvent10Timer(nullptr);
    if (++ticks == 119) openAfter119 = !OpenQuestionBoxes().isEmpty();
  });
  ticker.start(1);
  ASSERT_TRUE(driveUntil([&] { return c->hasQueued(fc::CallSignal); }));
  EXPECT_TRUE(ringing.setup);
  EXPECT_TRUE(ringing.timer);
  EXPECT_EQ(ringing.interval, 30000);
  EXPECT_EQ(ringing.peer, kFriend);
  EXPECT_EQ(ringing.nickname, QString::fromUtf8("小红"));
  EXPECT_EQ(Registration.peerBlock.peerNumber, kFriend);
  EXPECT_TRUE(sound.played.contains(FrameSoundFile("ring.wav")));
  EXPECT_EQ(ticks, 120);
  EXPECT_TRUE(openAfter119);
  const auto answer = c->waitFor(fc::CallSignal);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, QByteArray("n") + int32Bytes(kMe));
  EXPECT_EQ(calls.calls, (QStringList{"clear", "reply 10002 n"}));
  EXPECT_FALSE(calls.setup);
  EXPECT_FALSE(TntForm1->Timer1->isActive());
}

TEST_F(CallSessionTest, ALateAcceptanceAfterTheCallersTimeOutStartsNothing) {
  logIn();
  auto c = friendClient();
  calls.Ask(kFriend);
  ASSERT_TRUE(driveUntil([&] { return c->hasQueued(fc::CallRequest); }));
  calls.TimeOut();  // the own set-up timer ran out before the answer came

  c->send(fc::CallSignal, QByteArray("y") + int32Bytes(kMe));
  ASSERT_TRUE(synced());
  EXPECT_TRUE(calls.calls.isEmpty());
  EXPECT_FALSE(calls.setup);
  EXPECT_NE(Registration.peerBlock.peerNumber, kFriend);
  // No busy report went to the server.
  EXPECT_FALSE(sentFrames().contains(QString::fromLatin1(frameBytes(fc::CallState, "B").toHex())));
}

TEST_F(CallSessionTest, AnAcceptanceInTimeConnectsAsTheCaller) {
  logIn();
  auto c = friendClient();
  calls.Ask(kFriend);
  ASSERT_TRUE(driveUntil([&] { return c->hasQueued(fc::CallRequest); }));
  c->send(fc::CallSignal, QByteArray("y") + int32Bytes(kMe));
  ASSERT_TRUE(driveUntil([&] { return calls.calls.contains("connect caller"); }));
  EXPECT_EQ(Registration.peerBlock.peerNumber, kFriend);
  EXPECT_TRUE(calls.setup);
  ASSERT_TRUE(synced());
  EXPECT_TRUE(sentFrames().contains(QString::fromLatin1(frameBytes(fc::CallState, "B").toHex())));
}

}  // namespace callsession_test
