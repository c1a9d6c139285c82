// The server session as the main window's run holds it: made as the window's creation ends,
// with the socket and the watchdog, and gone with the window.
#include "client/session/serversession.h"

#include <gtest/gtest.h>

#include "client/mainwindow/mainwindow.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/pingwatchdog.h"
#include "client/session/session.h"
#include "platform/net/serversocket.h"
#include "sessionfixture.h"

namespace {

using ServerSessionLife = ConnectionFixture;

TEST_F(ServerSessionLife, TheWindowsCreationMakesTheSessionAndItGoesWithTheWindow) {
  ServerSession* session = TheServerSession();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->parent(), TntForm1.data());
  EXPECT_EQ(TntForm1->Server, session);
  EXPECT_EQ(TntForm1->WSocket1, session->Socket());
  EXPECT_EQ(TntForm1->WSocket1->objectName(), "WSocket1");
  EXPECT_NE(session->Watchdog(), nullptr);  // started with the window (the fixture stopped it)

  addAccountRow(10001, "tolbrin1");
  selectAccount(10001);
  delete TntForm1.data();
  EXPECT_EQ(TheServerSession(), nullptr);
  // Without a session no login starts and nothing goes out.
  StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
  EXPECT_FALSE(Session.loginAttempt);
  EXPECT_EQ(Session.connectPhase, 0);
  EXPECT_FALSE(SendFrame(FrameLogin, QByteArray(42, '\0')));
  BeginLoginAttempt();
  EXPECT_FALSE(Session.loginAttempt);
}

}  // namespace
