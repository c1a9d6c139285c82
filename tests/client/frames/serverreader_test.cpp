// The reader of the main window's server socket against the stand-in server.
#include "client/frames/serverreader.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <limits>

#include "client/frames/systemmessages.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/accountrequests.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "platform/net/serversocket.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"
#include "rawclient.h"
#include "sessionfixture.h"
#include "standinprocess.h"

namespace {

// Runs the event loop until `done` holds; false when it did not within the bound.
bool waitUntil(const std::function<bool()>& done, int ms = 8000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class ServerReaderTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
    w = new TTntForm1;
    w->LMDTimerPool1->setMyEnabled(false);
    actions.passThrough = true;
    SetSessionActions(&actions);
    ServerReader().Buffer().Clear();
    server = std::make_unique<StandinProcess>();
    ASSERT_TRUE(server->ok());
  }
  void TearDown() override {
    SetSessionActions(nullptr);
    for (TTntForm22* n : OpenNotices()) delete n;
    delete w.data();
    if (server) {
      EXPECT_EQ(server->stop(), 0);
    }
    SessionFixture::TearDown();
  }

  std::int32_t newAccount(const QString& nickname, const QString& password) {
    RawClient c;
    EXPECT_TRUE(c.connectTo(server->tcpPort()));
    return c.registerAccount(password, testRecord(nickname));
  }
  // Connects the main window's socket to the server; the state as the connection code sets it.
  bool connectSocket() {
    QSignalSpy up(w->WSocket1, &net::ServerSocket::connected);
    closed = std::make_unique<QSignalSpy>(w->WSocket1, &net::ServerSocket::closed);
    if (!w->WSocket1->connectTo("127.0.0.1", server->tcpPort())) return false;
    if (!waitUntil([&] { return up.count() > 0; })) return false;
    ServerReader().Buffer().Clear();
    Session.state = SessionConnected;
    return true;
  }
  bool sendFrame(std::uint8_t code, const QByteArray& body) {
    return w->WSocket1->send(BuildServerFrame(code, body));
  }
  // The login as the connection code sends it.
  void login(std::int32_t number, const QString& password, std::uint8_t major = 1) {
    LoginAccount.record.profile().setUserID(number);
    Session.lastDigest = passwordDigest(password);
    ASSERT_TRUE(connectSocket());
    ASSERT_TRUE(sendFrame(FrameLogin, RawClient::loginBody(number, Session.lastDigest, 0, 251, 251,
                                                           251, 0, major, 2)));
  }
  bool socketClosed() { return closed && closed->count() > 0; }
  QStringList noticeTexts() {
    QStringList out;
    for (TTntForm22* n : OpenNotices()) out << n->TntLabel2->text();
    return out;
  }

  QPointer<TTntForm1> w;
  std::unique_ptr<StandinProcess> server;
  std::unique_ptr<QSignalSpy> closed;
};

TEST_F(ServerReaderTest, LoginStoresTheOwnRecordAndPurgesOldMessages) {
  const std::int32_t n = newAccount(QString::fromUtf8("小刚"), "pw1");
  ASSERT_NE(n, 0);
  now = QDateTime::currentDateTime();  // the reader purges by the real clock
  addMessage(n, 20001, 22.0);
  addMessage(n, 20002, 1.0);
  Session.keepAliveMisses = 3;
  login(n, "pw1");
  ASSERT_TRUE(waitUntil([] { return Session.state == SessionLoggedIn; }));
  EXPECT_EQ(Session.keepAliveMisses, 0);
  EXPECT_EQ(LoginAccount.record.profile().nickname(), QString::fromUtf8("小刚"));
  EXPECT_EQ(OwnUserNumber(), n);
  const auto stored = LoginRecord::fromBytes(userField(n, "record").toByteArray());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->profile().nickname(), QString::fromUtf8("小刚"));
  // The password is not remembered: its digest, which logs in like it, is kept in memory for
  // this session only.
  EXPECT_EQ(stored->passwordDigest(), QByteArray(20, '\0'));
  EXPECT_EQ(LoginAccount.record.passwordDigest(), passwordDigest("pw1"));
  // The row of a first login says "never synchronised" until the friend list that follows
  // the login reply brings the server's stamp.
  EXPECT_TRUE(waitUntil([&] { return userField(n, "FriendStamp").toInt() == 0; }));
  // The purge ran with the real clock: only the recent message is left.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0].second, 20002);
  EXPECT_EQ(actions.count("SendUdpRegistration 1"), 2);
  EXPECT_TRUE(actions.has("SendUdpRegistrationChecked 1"));
  EXPECT_FALSE(socketClosed());
}

TEST_F(ServerReaderTest, RefusedLoginsShowTheirLineAndCloseTheConnection) {
  const std::int32_t n = newAccount("refused", "right");
  ASSERT_NE(n, 0);
  const struct {
    const char* name;
    std::int32_t number;
    const char* password;
    std::uint8_t major;
    int line;
  } cases[] = {{"wrong password", n, "wrong", 1, 60},
               {"unknown account", n + 500, "right", 1, 61},
               {"old version", n, "right", 0, 73}};
  for (const auto& c : cases) {
    actions.calls.clear();
    for (TTntForm22* x : OpenNotices()) delete x;
    Session.reloginWish = true;
    login(c.number, c.password, c.major);
    ASSERT_TRUE(waitUntil([&] { return socketClosed(); })) << c.name;
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("line %1").arg(c.line)}) << c.name;
    EXPECT_FALSE(Session.reloginWish.load()) << c.name;
    EXPECT_EQ(actions.has("OfferUpgrade"), c.line == 73) << c.name;
    EXPECT_NE(Session.state.load(), SessionLoggedIn) << c.name;
  }
}

TEST_F(ServerReaderTest, ALoginFromElsewhereEndsTheSessionWithASystemMessage) {
  const std::int32_t n = newAccount("twice", "pw");
  login(n, "pw");
  ASSERT_TRUE(waitUntil([] { return Session.state == SessionLoggedIn; }));
  RawClient other;
  ASSERT_TRUE(other.connectTo(server->tcpPort()));
  ASSERT_EQ(other.login(n, "pw"), 'O');
  ASSERT_TRUE(waitUntil([&] { return socketClosed(); }));
  ASSERT_EQ(PendingSystemMessages().size(), 1u);
  EXPECT_EQ(PendingSystemMessages().front()->type, SysMsgLoggedInElsewhere);
  EXPECT_EQ(PendingSystemMessages().front()->DataText(), "127.0.0.1");
  EXPECT_FALSE(Session.reloginWish.load());
}

TEST_F(ServerReaderTest, RegistrationStoresTheNewAccountAndStartsItsLogin) {
  ASSERT_TRUE(connectSocket());
  const QByteArray digest = passwordDigest("secret");
  LoginAccount.record.setPasswordDigest(digest);
  QByteArray body;
  body.append(char(1)).append(char(2)).append(digest).append(util::zCompress(testRecord("fresh")));
  AccountRequests.registration = true;
  ASSERT_TRUE(sendFrame(FrameRegister, body));
  ASSERT_TRUE(waitUntil([&] { return actions.has("Notice 65"); }));
  const std::int32_t n = OwnUserNumber();
  EXPECT_GT(n, 10000);
  EXPECT_EQ(userField(n, "InfoStamp").toInt(), 0);
  EXPECT_TRUE(actions.has(QStringLiteral("StartLogin 0 0 %1 0").arg(QString(digest.toHex()))));

  // Refused: a record without a nickname.
  actions.calls.clear();
  body = QByteArray(1, 1) + QByteArray(1, 2) + digest + util::zCompress(testRecord(""));
  AccountRequests.registration = true;
  ASSERT_TRUE(sendFrame(FrameRegister, body));
  ASSERT_TRUE(waitUntil([&] { return actions.has("GoOffline 58"); }));
}

// What a hostile server sent: a registration reply nobody asked for (once with a number the
// account box holds, once negative, once of ten digits), and keep-alives whose notice times are
// no dates. None of it may change the account, its row or the session.
TEST_F(ServerReaderTest, AHostileServersRegistrationRepliesAndNoticeTimesAreNotActedOn) {
  const std::int32_t n = newAccount("victim", "pw");
  login(n, "pw");
  ASSERT_TRUE(waitUntil([] { return Session.state == SessionLoggedIn; }));
  const double stamp = Session.sysMsgStamp;
  const QVariant storedStamp = userField(n, "sysMsgStamp");
  const QByteArray storedRecord = userField(n, "record").toByteArray();
  actions.calls.clear();

  auto inject = [&](std::uint8_t code, const QByteArray& body) {
    const QString hex = QString::fromLatin1(BuildServerFrame(code, body).toHex());
    ASSERT_EQ(server->control(QStringLiteral("inject %1 %2").arg(n).arg(hex)), QStringList{});
  };
  const std::int32_t numbers[] = {10077, -5, 1234567890};
  for (std::int32_t number : numbers) {
    util::ByteWriter w;
    w.u8(0).i32(number);
    inject(FrameRegister, w.data());
  }
  const double times[] = {3.69e303, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (double t : times) {
    util::ByteWriter w;
    w.i32(2).f64(t).bytes(util::zCompress("news"));
    inject(FrameKeepAlive, w.data());
  }
  // The frames are read in order: once this one is handled, all of them were.
  util::ByteWriter last;
  last.u8(FrameMessage).i32(424242);
  inject(FrameAck, last.data());
  ASSERT_TRUE(waitUntil([&] { return actions.has("MessageAcknowledged 424242"); }));

  for (std::int32_t number : numbers)
    EXPECT_FALSE(userField(number, "ID").isValid()) << "a row for " << number;
  EXPECT_EQ(OwnUserNumber(), n);
  EXPECT_EQ(userField(n, "record").toByteArray(), storedRecord);
  for (const QString& call : actions.calls) {
    EXPECT_FALSE(call.startsWith("StartLogin")) << "a second login";
    EXPECT_FALSE(call.startsWith("ShowOwnNumber")) << call.toStdString();
    EXPECT_NE(call, "Notice 65");
  }
  EXPECT_EQ(Session.sysMsgStamp, stamp);
  EXPECT_EQ(userField(n, "sysMsgStamp"), storedStamp);
  EXPECT_EQ(Session.state.load(), SessionLoggedIn);
  EXPECT_FALSE(socketClosed());
}

// The registration the client sends itself is the one whose reply counts.
TEST_F(ServerReaderTest, TheClientsOwnRegistrationFrameMakesItsReplyCount) {
  ASSERT_TRUE(connectSocket());
  LoginAccount.record.setPasswordDigest(passwordDigest("secret"));
  // Version 1.2, the digest, the record.
  const QByteArray body = QByteArray("\1\2", 2) + LoginAccount.record.passwordDigest() +
                          util::zCompress(testRecord("own"));
  Session.login.pendingAction = 'R';
  Session.login.registrationFrame = BuildServerFrame(FrameRegister, body);
  w->SendPendingFrame();
  EXPECT_TRUE(AccountRequests.registration);
  ASSERT_TRUE(waitUntil([&] { return actions.has("Notice 65"); }));
  EXPECT_FALSE(AccountRequests.registration);
  EXPECT_GT(OwnUserNumber(), 10000);
  EXPECT_TRUE(userField(OwnUserNumber(), "ID").isValid());
}

TEST_F(ServerReaderTest, PasswordAndProfileRepliesOfTheServer) {
  const std::int32_t n = newAccount("editor", "old");
  login(n, "old");
  ASSERT_TRUE(waitUntil([] { return Session.state == SessionLoggedIn; }));

  // A wrong old password is refused, the right one changes it.
  AccountRequests.passwordChange = true;
  Session.lastDigest = passwordDigest("new");
  ASSERT_TRUE(sendFrame(FramePassword, passwordDigest("bad") + passwordDigest("new")));
  ASSERT_TRUE(waitUntil([&] { return actions.has("Notice 55"); }));
  EXPECT_EQ(LoginAccount.record.passwordDigest(), passwordDigest("old"));
  AccountRequests.passwordChange = true;
  rememberPassword(n, true);  // the row keeps the new digest only while it is remembered
  ASSERT_TRUE(sendFrame(FramePassword, passwordDigest("old") + passwordDigest("new")));
  ASSERT_TRUE(waitUntil([&] { return actions.has("Notice 56"); }));
  EXPECT_EQ(LoginRecord::fromBytes(userField(n, "record").toByteArray())->passwordDigest(),
            passwordDigest("new"));

  // A profile without a nickname is refused, one with a nickname stored.
  const int stamp = userField(n, "InfoStamp").toInt();
  UserRecord edited = LoginAccount.record.profile();
  edited.setNickname("");
  AccountRequests.profileUpdate = true;
  AccountRequests.profileEditCopy = edited;
  ASSERT_TRUE(sendFrame(FrameUpdateInfo, edited.Pack()));
  ASSERT_TRUE(waitUntil([&] { return actions.has("Notice 58"); }));
  edited.setNickname("renamed");
  AccountRequests.profileUpdate = true;
  AccountRequests.profileEditCopy = edited;
  ASSERT_TRUE(sendFrame(FrameUpdateInfo, edited.Pack()));
  ASSERT_TRUE(waitUntil([&] { return actions.has("Notice 59"); }));
  EXPECT_EQ(LoginAccount.record.profile().nickname(), "renamed");
  EXPECT_EQ(userField(n, "InfoStamp").toInt(), (stamp + 1) % 250);
}

TEST_F(ServerReaderTest, KeepAliveReplyWithABroadcastFilesIt) {
  const std::int32_t n = newAccount("listener", "pw");
  login(n, "pw");
  ASSERT_TRUE(waitUntil([] { return Session.state == SessionLoggedIn; }));
  ASSERT_EQ(server->control(QString::fromUtf8("broadcast 服务器通知")), QStringList{});
  ASSERT_TRUE(sendFrame(FrameKeepAlive, {}));
  ASSERT_TRUE(waitUntil([] { return !PendingSystemMessages().empty(); }));
  EXPECT_EQ(PendingSystemMessages().front()->type, SysMsgBroadcast);
  EXPECT_EQ(messageText(PendingSystemMessages().front()->BroadcastStream()),
            QString::fromUtf8("服务器通知"));
  EXPECT_GE(Session.onlineUsers, 1);
  EXPECT_NE(Session.sysMsgStamp, 0);
}

TEST_F(ServerReaderTest, AFrameDeclaredLongerThanTheBufferClosesTheConnection) {
  const std::int32_t n = newAccount("victim", "pw");
  login(n, "pw");
  ASSERT_TRUE(waitUntil([] { return Session.state == SessionLoggedIn; }));
  // 'I' with a body of 11,998 bytes: 12,001 with its header.
  ASSERT_EQ(server->control(QStringLiteral("inject %1 49de2e0000").arg(n)), QStringList{});
  ASSERT_TRUE(waitUntil([&] { return socketClosed(); }));
  EXPECT_TRUE(actions.has("CloseSocket"));
  EXPECT_EQ(ServerReader().Buffer().Fill(), 0);
}

// The process-wide reader without a connection: every whole frame is a sign of life, and the
// proxy's reply is awaited while the session state says so.
TEST(ServerReaderState, FramesResetTheMissCounterAndTheProxyReplyOpensTheTunnel) {
  FakeActions actions;
  SetSessionActions(&actions);
  ServerReader().Buffer().Clear();
  Session.state = SessionLoggedIn;
  Session.keepAliveMisses = 4;
  const QByteArray online = BuildServerFrame(FrameOnline, QByteArray(4, '\1'));
  ServerReader().Feed(online.left(5));
  EXPECT_EQ(Session.keepAliveMisses, 4);
  ServerReader().Feed(online.mid(5));
  EXPECT_EQ(Session.keepAliveMisses, 0);

  Session.state = SessionConnectingHttp;
  ServerReader().Feed("HTTP/1.1 200 Connection established\r\n");
  EXPECT_EQ(Session.state.load(), SessionConnectingHttp);
  Session.keepAliveMisses = 2;
  ServerReader().Feed("Proxy-agent: tinyproxy\r\n\r\n" + online);
  EXPECT_EQ(Session.state.load(), SessionConnected);
  EXPECT_EQ(Session.keepAliveMisses, 0);  // the frame behind the reply was read

  Session.state = SessionConnectingHttp;
  ServerReader().Feed("HTTP/1.0 407 Proxy Authentication Required\r\n\r\n");
  EXPECT_EQ(actions.calls, QStringList{"GoOffline 62"});
  EXPECT_EQ(ServerReader().Buffer().Fill(), 0);
  SetSessionActions(nullptr);
  Session.state = SessionClosed;
}

// The incoming-call question waits for the user after the frame's dispatch; frames that
// arrive meanwhile are read and handled while it is open.
TEST(IncomingCallQuestion, AFrameArrivingWhileTheQuestionIsOpenIsHandled) {
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  net::ServerSocket socket;
  ASSERT_TRUE(socket.connectTo("127.0.0.1", listener.serverPort()));
  ASSERT_TRUE(waitUntil([&] { return socket.isConnected() && listener.hasPendingConnections(); }));
  std::unique_ptr<QTcpSocket> server(listener.nextPendingConnection());

  ReceiveBuffer buffer;
  bool asking = false;
  bool messageWhileAsking = false;
  int answer = 0;
  FrameDispatcher* self = nullptr;
  FrameDispatcher reader(
      buffer, FrameDispatcher::Handlers{[&](const FrameView& f) {
                                          if (f.code == FrameCallRequest) {
                                            self->RunAfterDispatch([&] {
                                              asking = true;
                                              // The caller's next frame comes while we ask.
                                              server->write(BuildServerFrame(FrameMessage, "hi"));
                                              answer = AskYesNo(nullptr, "call?", "caller", 120);
                                              asking = false;
                                            });
                                          }
                                          if (f.code == FrameMessage && asking) {
                                            messageWhileAsking = true;
                                            // The user answers once the message is in.
                                            for (TTntForm26* b : OpenQuestionBoxes())
                                              b->Finish(TTntForm26::kYes);
                                          }
                                        },
                                        {},
                                        {},
                                        {}});
  self = &reader;
  QObject::connect(&socket, &net::ServerSocket::dataAvailable, [&] {
    ServerSocketSource source(socket);
    reader.DataAvailable(source);
  });
  // A bound for the test only: an unanswered box says no.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { CloseQuestionBoxes(); });
  guard.start(8000);

  server->write(BuildServerFrame(FrameCallRequest, QByteArray(30, '\1')));
  ASSERT_TRUE(waitUntil([&] { return answer != 0; }, 10000));
  EXPECT_TRUE(messageWhileAsking);
  EXPECT_EQ(answer, TTntForm26::kYes);
}

}  // namespace
