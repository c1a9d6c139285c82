// The contact groups of a real login against the stand-in server: the lists the server sends
// and the stamps kept with them, presence, authorisation requests and a move that waits for
// the server.
#include <gtest/gtest.h>

#include "client/contacts/contactbarview.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/frames/framesounds.h"
#include "client/frames/systemmessages.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/contactwindows.h"
#include "client/seam/role.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "platform/media/fakeeventsound.h"
#include "platform/net/serversocket.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"
#include "rawclient.h"
#include "sessionfixture.h"

namespace contactsession_test {

constexpr std::int32_t kMe = 10001;
constexpr std::int32_t kFriend = 10002;  // the seeded accounts are each other's friends

class Viewer : public ContactWindows {
 public:
  QList<std::int32_t> profiles;
  void ShowProfile(std::int32_t number, const UserRecord&) override { profiles.append(number); }
};

class ContactSessionTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    ASSERT_TRUE(startServer());
    // Profile replies now go to `viewer`, so `synced` can count them. TearDown removes the role
    // before the base fixture shuts down.
    Role<ContactWindows>::Set(&viewer);
    addAccountRow(kMe, "tolbrin1");
  }
  void TearDown() override {
    Role<ContactWindows>::Reset();
    ConnectionFixture::TearDown();
  }
  void setStoredStamps(int friendStamp, int blackStamp) {
    // The stamps are written straight into the account's row. This decides whether the login asks
    // the server for its lists.
    db::Table& u = Form37->DBISAMTable1;
    // The table is refreshed before the search so that Locate sees its current rows.
    u.Refresh();
    ASSERT_TRUE(u.Locate({"ID"}, {kMe}));
    u.Edit();
    u.FieldByName("FriendStamp").SetAsInteger(friendStamp);
    u.FieldByName("BlackStamp").SetAsInteger(blackStamp);
    ASSERT_TRUE(u.Post());
  }
  int stored(const char* field) {
    db::Table t(&Form37->DBISAMSession1, "user");
    // A missing table or row gives -1, which tests can tell apart from a stored stamp of 0.
    return t.Open() && t.Locate({"ID"}, {kMe}) ? t.FieldByName(field).AsInteger() : -1;
  }
  std::vector<std::int32_t> rows(const char* table, const char* field) {
    std::vector<std::int32_t> out;
    db::Table t(&Form37->DBISAMSession1, table);
    if (!t.Open()) return out;
    // Only the own account's rows are kept. Sorting them makes comparisons independent of table
    // order.
    t.SetFilter({{"ID", kMe}});
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName(field).AsInteger());
    std::sort(out.begin(), out.end());
    return out;
  }
  void logIn() {
    selectAccount(kMe);
    // The password digest matches the account row added in SetUp, and the helper waits until the
    // session reports it is logged in.
    StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
    ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  }
  // Everything the server sent before the answer to a profile request has been handled.
  bool synced() {
    // The count is taken before the request, so only a reply that arrives after this call ends the
    // wait.
    const qsizetype before = viewer.profiles.size();
    if (!SendFrame(FrameProfile, Int32(kFriend))) return false;
    return driveUntil([&] { return viewer.profiles.size() > before; });
  }
  static QByteArray Int32(std::int32_t n) {
    // These are the integer's raw four bytes in host byte order.
    return QByteArray(reinterpret_cast<const char*>(&n), 4);
  }
  std::unique_ptr<RawClient> other(const QString& password = "tolbrin2") {
    // The friend account is logged in on a bare client. The client is returned even when the
    // connection or login check fails, so the test goes on and reports the other failures.
    auto c = std::make_unique<RawClient>();
    EXPECT_TRUE(c->connectTo(server->tcpPort()));
    EXPECT_EQ(c->login(kFriend, password), 'O');
    return c;
  }
  // The stamps the last login frame of the account carried: info, friend list, black list.
  QByteArray reportedStamps() {
    QByteArray body;
    // Each log line keeps from its third space-separated field onward, decoded from hex. Only
    // frames starting with 'L' are kept, and each one replaces the last, so the final login frame
    // wins.
    for (const QString& line : server->control(QString("log %1").arg(kMe))) {
      const QByteArray frame = QByteArray::fromHex(line.section(' ', 2).toLatin1());
      if (frame.size() >= 3 && frame[0] == 'L') body = frame.mid(3);
    }
    // Three bytes are taken at offset 31 of what follows the frame's first three bytes. If the
    // frame is too short, mid returns fewer bytes or none, and the comparison fails.
    return body.mid(31, 3);
  }

  // The main window's contact bar: the numbers its group shows, in ButtonIndex order.
  static std::vector<std::int32_t> shown(TmxOutlookBarHeader* h) {
    std::vector<std::int32_t> out;
    // Empty button slots are skipped, so the vector holds only buttons that exist.
    for (int i = 0; i < h->GetButtonCount(); ++i)
      if (TOutlookButton* b = h->GetButtonByIndex(i)) out.push_back(b->ContactID);
    return out;
  }
  static TOutlookButton* friendButton(std::int32_t n) {
    return TntForm1->ContactBar->Button(ContactGroup::Friends, n);
  }

  Viewer viewer;
  media::ScopedFakeEventSound sound;
};

TEST_F(ContactSessionTest, TheListsComeFromTheServerOnceAndFromTheTablesAfterwards) {
  // Stored stamps that differ from the server's make this login fetch both lists.
  setStoredStamps(251, 251);  // never synchronised
  logIn();
  ASSERT_TRUE(synced());
  ContactModel& m = Contacts();
  EXPECT_EQ(m.Order(ContactGroup::Friends), std::vector<std::int32_t>{kFriend});
  EXPECT_EQ(m.Count(ContactGroup::BlackList), 0);
  EXPECT_EQ(rows("friend", "friendID"), std::vector<std::int32_t>{kFriend});
  // After the lists arrive, the tables and the login account carry the server's stamps instead of
  // the seeded ones.
  EXPECT_EQ(stored("FriendStamp"), 0);  // the server's stamps
  EXPECT_EQ(stored("BlackStamp"), 0);
  EXPECT_EQ(LoginAccount.FriendStamp, 0);
  // The profile reply named a friend: its button shows the nickname now.
  EXPECT_EQ(m.Find(ContactGroup::Friends, kFriend)->contact.caption, QString::fromUtf8("小红"));
  EXPECT_EQ(shown(TntForm1->Header1), std::vector<std::int32_t>{kFriend});
  ASSERT_NE(friendButton(kFriend), nullptr);
  EXPECT_EQ(friendButton(kFriend)->GetCaption(), QString::fromUtf8("小红"));
  EXPECT_EQ(friendButton(kFriend)->toolTip(), QString::number(kFriend));
  EXPECT_EQ(TntForm1->Header3->GetButtonCount(), 0);

  // A row the server never listed shows that no list replaces the tables at the next login.
  {
    db::Table& f = Form37->DBISAMTable2;
    f.Append();
    f.FieldByName("ID").SetAsInteger(kMe);
    f.FieldByName("friendID").SetAsInteger(20077);
    ASSERT_TRUE(f.Post());
  }
  // The connection is closed from the client side. The test waits for the session to reach the
  // closed state before the next login.
  TntForm1->WSocket1->close();
  ASSERT_TRUE(driveUntil([&] { return Session.state.load() == SessionClosed; }));
  Contacts().Reset();  // the groups of a new start of the program
  logIn();
  ASSERT_TRUE(synced());
  // This time the login reports stamps equal to the server's. The server sends no list, so the
  // tables and 20077 are kept.
  EXPECT_EQ(reportedStamps(), QByteArray("\0\0\0", 3));
  EXPECT_EQ(Contacts().Order(ContactGroup::Friends), (std::vector<std::int32_t>{kFriend, 20077}));
  EXPECT_EQ(rows("friend", "friendID"), (std::vector<std::int32_t>{kFriend, 20077}));
  // 20077 follows kFriend in the model, the table and the bar alike.
  EXPECT_EQ(shown(TntForm1->Header1), (std::vector<std::int32_t>{kFriend, 20077}));
}

TEST_F(ContactSessionTest, TheFriendsPresenceShowsAndItsComingOnlineIsHeard) {
  setStoredStamps(251, 251);
  logIn();
  ASSERT_TRUE(synced());
  const ContactModel& m = Contacts();
  EXPECT_FALSE(m.Find(ContactGroup::Friends, kFriend)->contact.online);

  // The friend logging in on the raw client is what turns its contact online and plays the sound.
  auto c = other();
  ASSERT_TRUE(driveUntil([&] { return m.Find(ContactGroup::Friends, kFriend)->contact.online; }));
  EXPECT_EQ(m.Find(ContactGroup::Friends, kFriend)->contact.list, PortraitList::Online);
  EXPECT_TRUE(sound.played.contains(FrameSoundFile("global.wav")));
  // The button shows the online images from ImageList1, and switches to ImageList2 once the friend
  // goes offline further down.
  EXPECT_EQ(friendButton(kFriend)->LargeImages(), &TntForm1->ImageList1);
  EXPECT_EQ(friendButton(kFriend)->Online, 1);

  c->send(fc::Presence, QByteArray(1, 2));  // away
  ASSERT_TRUE(driveUntil(
      [&] { return m.Find(ContactGroup::Friends, kFriend)->contact.list == PortraitList::Away; }));
  EXPECT_TRUE(m.Find(ContactGroup::Friends, kFriend)->contact.online);
  // An invisible friend is treated exactly like an offline one: the contact goes to the Offline
  // list and the button loses its online images.
  c->send(fc::Presence, QByteArray(1, 1));  // invisible: offline to the others
  ASSERT_TRUE(driveUntil([&] { return !m.Find(ContactGroup::Friends, kFriend)->contact.online; }));
  EXPECT_EQ(m.Find(ContactGroup::Friends, kFriend)->contact.list, PortraitList::Offline);
  EXPECT_EQ(friendButton(kFriend)->LargeImages(), &TntForm1->ImageList2);
  EXPECT_EQ(friendButton(kFriend)->Online, 0);
}

TEST_F(ContactSessionTest, AnAuthorisationRequestBecomesAPendingSystemMessage) {
  logIn();
  auto c = other();
  // The body is the target number, then each UTF-16 code unit of the text as two raw bytes in host
  // order, then two zero bytes that end the text.
  QByteArray body = Int32(kMe);
  for (QChar ch : QString::fromUtf8("加我好友")) body.append(reinterpret_cast<const char*>(&ch), 2);
  body.append(2, '\0');
  c->send(fc::AuthRequest, body);
  // The request is pending once it appears in the shared list. The newest entry comes from the
  // friend, and its text decodes back to what was sent.
  ASSERT_TRUE(driveUntil([&] { return !PendingSystemMessages().empty(); }));
  const SYS_MSG_RECORD& r = *PendingSystemMessages().back();
  EXPECT_EQ(r.userID, kFriend);
  EXPECT_EQ(r.type, SysMsgAuthRequest);
  EXPECT_EQ(r.DataText(), QString::fromUtf8("加我好友"));
  EXPECT_TRUE(sound.played.contains(FrameSoundFile("system.wav")));
  db::Table t(&Form37->DBISAMSession1, "sysMsg");
  ASSERT_TRUE(t.Open());
  // Besides the pending entry and the sound, the request is stored as a sysMsg row: addressed to
  // kMe, from kFriend, with type 0.
  ASSERT_TRUE(t.Locate({"toID", "ID", "type"}, {kMe, kFriend, 0}));
}

TEST_F(ContactSessionTest, AMoveToTheBlackListWaitsForTheServersEcho) {
  setStoredStamps(251, 251);
  logIn();
  ASSERT_TRUE(synced());
  ContactModel& m = Contacts();
  ASSERT_TRUE(m.Contains(ContactGroup::Friends, kFriend));

  // Only the request goes to the server. The model, the bar and the tables keep the friend until
  // the server echoes the move.
  ASSERT_TRUE(SendFrame(FrameToBlackList, Int32(kFriend)));
  // Nothing changes until the server says so.
  EXPECT_TRUE(m.Contains(ContactGroup::Friends, kFriend));
  EXPECT_FALSE(m.Contains(ContactGroup::BlackList, kFriend));
  EXPECT_EQ(shown(TntForm1->Header1), std::vector<std::int32_t>{kFriend});
  // After the echo, the friend has moved to the black list everywhere: in the model, from Header1
  // to Header3, and from the friend table to the blacklist table.
  ASSERT_TRUE(driveUntil([&] { return m.Contains(ContactGroup::BlackList, kFriend); }));
  EXPECT_FALSE(m.Contains(ContactGroup::Friends, kFriend));
  EXPECT_TRUE(shown(TntForm1->Header1).empty());
  EXPECT_EQ(shown(TntForm1->Header3), std::vector<std::int32_t>{kFriend});
  EXPECT_TRUE(rows("friend", "friendID").empty());
  EXPECT_EQ(rows("blacklist", "blackID"), std::vector<std::int32_t>{kFriend});
  // The move leaves both stored stamps at 1.
  EXPECT_EQ(stored("FriendStamp"), 1);
  EXPECT_EQ(stored("BlackStamp"), 1);
}

}  // namespace contactsession_test
