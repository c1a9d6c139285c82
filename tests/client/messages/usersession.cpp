/*
 * Drives the messaging tests' client. SetUp starts the server, sets viewer as the ContactWindows
 * role and adds the own account's row. logIn then logs that account in and waits until it is
 * synced, with the friend in its list. The helpers connect scripted clients for the seeded friend
 * or a new account, send messages through the server and count the stored history rows. logIn must
 * follow SetUp, and TearDown drops the role before the base fixture ends.
 */
#include "usersession.h"

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/frames/framebatch.h"
#include "client/seam/role.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/store/databasemodule.h"
#include "platform/util/bytes.h"

void UserSessionTest::SetUp() {
  ConnectionFixture::SetUp();
  ASSERT_TRUE(startServer());
  Role<ContactWindows>::Set(&viewer);
  addAccountRow(kMe, "tolbrin1");
}

void UserSessionTest::TearDown() {
  Role<ContactWindows>::Reset();
  ConnectionFixture::TearDown();
}

void UserSessionTest::logIn() {
  // Stamps never synchronised: the server sends both lists, so the friend is a friend here.
  db::Table& u = Form37->DBISAMTable1;
  u.Refresh();
  ASSERT_TRUE(u.Locate({"ID"}, {kMe}));
  u.Edit();
  u.FieldByName("FriendStamp").SetAsInteger(251);
  u.FieldByName("BlackStamp").SetAsInteger(251);
  ASSERT_TRUE(u.Post());
  selectAccount(kMe);
  // The digest is of the same password the account row was added with.
  StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
  ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  ASSERT_TRUE(synced());
  ASSERT_TRUE(Contacts().Contains(ContactGroup::Friends, kFriend));
}

bool UserSessionTest::synced() {
  const qsizetype before = viewer.profiles.size();
  // A profile request for the friend; viewer.profiles grows once its answer is shown.
  if (!SendFrame(FrameProfile, util::ByteWriter().i32(kFriend).take())) return false;
  return driveUntil([&] { return viewer.profiles.size() > before; });
}

std::unique_ptr<RawClient> UserSessionTest::friendClient() {
  auto c = std::make_unique<RawClient>();
  EXPECT_TRUE(c->connectTo(server->tcpPort()));
  EXPECT_EQ(c->login(kFriend, "tolbrin2"), 'O');
  return c;
}

std::unique_ptr<RawClient> UserSessionTest::newUser(std::int32_t* number) {
  auto c = std::make_unique<RawClient>();
  EXPECT_TRUE(c->connectTo(server->tcpPort()));
  *number = c->registerAccount("pw3", testRecord(QStringLiteral("路人")));
  EXPECT_NE(*number, 0);
  // The registering connection is dropped at return; the account is used through a fresh login.
  auto again = std::make_unique<RawClient>();
  EXPECT_TRUE(again->connectTo(server->tcpPort()));
  EXPECT_EQ(again->login(*number, "pw3"), 'O');
  return again;
}

bool UserSessionTest::sendMessage(RawClient& c, const QString& text) {
  c.send(fc::Message, int32Bytes(kMe) + messageStream(text));
  // The server acknowledges once it has passed the message on.
  return c.waitFor(fc::Ack).has_value();
}

int UserSessionTest::historyRows(std::int32_t contact) {
  // The rows of the last read are committed on a worker thread: their commit ends first.
  if (!driveUntil([] { return !FrameBatch::Writing(); })) return -1;
  db::Table t(&Form37->DBISAMSession1, "message");
  if (!t.Open()) return -1;
  // Counts by scanning every row, since the table is opened without a filter; -1 above means the
  // commit never ended or the table did not open.
  int n = 0;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("toID").AsInteger() == kMe && t.FieldByName("ID").AsInteger() == contact) ++n;
  return n;
}
