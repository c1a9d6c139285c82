/*
 * Gives each session-reply test a fresh database module in a temporary program folder and a client
 * session set to known non-default values, then clears both afterwards. The helpers append and
 * read message and user rows through the module's tables, so tests can check what a reply wrote.
 */
#include "sessionfixture.h"

#include "client/seam/features.h"

#include "client/calls/udpidentity.h"
#include "client/frames/systemmessages.h"
#include "client/l10n/language.h"
#include "client/session/accountrequests.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/store/userrecord.h"
#include "platform/db/tdatetime.h"

void SessionFixture::SetUp() {
  SetProgramFolder(dir.path());
  db = std::make_unique<TForm37>();
  ASSERT_TRUE(db->CreateTables());
  ASSERT_TRUE(db->OpenTables(nullptr));
  // Set only after both table steps succeed, because a failed ASSERT_TRUE returns from SetUp
  // first; TearDown clears it before the module is destroyed.
  Form37 = db.get();

  ResetClientState();
  // Nonzero counters, a set relogin wish and a 20-byte digest let tests see which fields a reply
  // resets or copies.
  Session.state = SessionConnected;
  Session.keepAliveMisses = 3;
  Session.idleCounter = 4;
  Session.accountLoaded = false;
  Session.reloginWish = true;
  Session.login = LoginState{};
  Session.lastDigest = QByteArray(20, '\x5a');
  Session.onlineUsers = 0;
  Session.sysMsgStamp = 0;
  QStringList lines;
  // A hundred placeholder lines, so any notice line from 0 to 99 that a reply shows has text.
  for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i);
  MessageTable.assign(lines);
}

void SessionFixture::TearDown() {
  PendingSystemMessages().clear();
  MessageTable.assign({});
  Form37 = nullptr;
  db.reset();
}

void SessionFixture::addMessage(int owner, int contact, double ageDays) {
  db::Table& m = db->DBISAMTable4;
  m.Append();
  m.FieldByName("toID").SetAsInteger(owner);
  m.FieldByName("ID").SetAsInteger(contact);
  m.FieldByName("type").SetAsBoolean(true);
  // TDateTime counts in days, so subtracting ageDays dates the row that many days before now; 1.0
  // / 86400 adds one second.
  m.FieldByName("msgDateTime").SetAsDateTime(db::ToTDateTime(now) - ageDays);
  m.FieldByName("message").SetAsBytes("hi");
  ASSERT_TRUE(m.Post());
}

QList<QPair<int, int>> SessionFixture::messages() {
  db::Table& m = db->DBISAMTable4;
  m.Refresh();
  QList<QPair<int, int>> out;
  for (m.First(); !m.Eof(); m.Next())
    out.append({m.FieldByName("toID").AsInteger(), m.FieldByName("ID").AsInteger()});
  return out;
}

void SessionFixture::addUserRow(int number, int infoStamp) {
  db::Table& u = db->DBISAMTable1;
  u.Append();
  u.FieldByName("ID").SetAsInteger(number);
  u.FieldByName("InfoStamp").SetAsInteger(infoStamp);
  ASSERT_TRUE(u.Post());
  // Leaves the cursor on the new row, which tests use to show that later writes locate their own
  // row.
  ASSERT_TRUE(u.Locate({"ID"}, {number}));
}

void SessionFixture::rememberPassword(int number, bool on) {
  db::Table& u = db->DBISAMTable1;
  u.Refresh();
  ASSERT_TRUE(u.Locate({"ID"}, {number}));
  u.Edit();
  u.FieldByName("autoLogin").SetAsBoolean(on);
  ASSERT_TRUE(u.Post());
}

QVariant SessionFixture::userField(int number, const QString& field) {
  // A separate table object on the session, so reading never moves DBISAMTable1's cursor; an empty
  // QVariant means the table would not open or has no such row.
  db::Table t(&db->DBISAMSession1, "user");
  if (!t.Open() || !t.Locate({"ID"}, {number})) return {};
  return t.FieldByName(field).Value();
}

QByteArray PackedRecord(const QString& nickname, std::int32_t number) {
  UserRecord r = UserRecord::Blank();
  r.setUserID(number);
  r.setNickname(nickname);
  return r.Pack();
}
