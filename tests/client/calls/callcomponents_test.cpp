// The call feature's UDP socket and set-up timer: made for the main window and gone with it,
// and the timer's own time-out ending a set-up.
#include "client/calls/callcomponents.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include "client/calls/callsetup.h"
#include "client/calls/udpregistration.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/connection.h"
#include "client/session/sessionfixture.h"
#include "platform/net/udpsocket.h"

namespace callcomponents_test {

using CallComponents = ConnectionFixture;

TEST_F(CallComponents, TheSocketAndTheSetUpTimerComeAndGoWithTheMainWindow) {
  net::UdpSocket* socket = CallUdpSocket();
  QTimer* timer = CallSetupTimer();
  ASSERT_NE(socket, nullptr);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(TntForm1->NMUDP1, socket);
  EXPECT_EQ(TntForm1->Timer1, timer);
  EXPECT_EQ(socket->parent(), TntForm1.data());
  EXPECT_EQ(timer->parent(), TntForm1.data());
  EXPECT_EQ(socket->objectName(), QStringLiteral("NMUDP1"));
  EXPECT_EQ(timer->objectName(), QStringLiteral("Timer1"));
  EXPECT_EQ(timer->interval(), kSetupTimerMs);
  EXPECT_FALSE(timer->isActive());

  delete TntForm1.data();
  EXPECT_EQ(CallUdpSocket(), nullptr);
  EXPECT_EQ(CallSetupTimer(), nullptr);
  // Without a window there is nothing to start or to send from.
  StartCallSetupTimer(kHostDialMs);
  EXPECT_FALSE(CallSetupTimerRunning());
  SendUdpRegistrationChecked(true);
  EXPECT_TRUE(noticeLines().isEmpty());
}

TEST_F(CallComponents, TheSetUpTimersTimeOutEndsTheSetUp) {
  CallSetup.setupFlag = true;
  CallSetup.requestPending = true;
  QTimer* timer = CallSetupTimer();
  QSignalSpy fired(timer, &QTimer::timeout);
  StartCallSetupTimer(1);
  ASSERT_TRUE(fired.wait());
  EXPECT_FALSE(CallSetup.setupFlag);
  EXPECT_FALSE(CallSetup.requestPending);
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(timer->interval(), kSetupTimerMs);
  EXPECT_EQ(noticeLines(), QList<int>{18});
}

}  // namespace callcomponents_test
