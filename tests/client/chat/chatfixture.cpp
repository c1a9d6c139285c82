/*
 * Sets up the message-window tests over a fresh database in a temporary program folder, and gives
 * helpers that add contacts and stored rows, read a conversation's serial numbers back, open a
 * send window, and read or close notices. SetUp points the Form37 global at the fixture's database
 * and installs the recording port as the ChatSendPort role. TearDown undoes this: notices are
 * closed and the role is removed before the reset, and deferred deletes are run after it, before
 * the database itself is freed.
 */
#include "chatfixture.h"

#include <QCoreApplication>
#include <QLabel>

#include "client/chat/chatwindows.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/frames/systemmessages.h"
#include "client/l10n/language.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/ui/notices.h"

void ChatFixture::SetUp() {
  // The reset comes first, so nothing from an earlier test is seen when the folder and the tables
  // are set up.
  ResetClientState();
  SetProgramFolder(dir.path());
  db = std::make_unique<TForm37>();
  ASSERT_TRUE(db->CreateTables());
  ASSERT_TRUE(db->OpenTables(nullptr));
  // Form37 only borrows the fixture's database; TearDown clears it before freeing the database, so
  // the global never points at a freed object.
  Form37 = db.get();
  LoginAccount.Reset();
  LoginAccount.record.profile().setUserID(kOwn);
  LoginAccount.record.profile().setNickname(QStringLiteral("me"));
  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i);
  MessageTable.assign(lines);
  Role<ChatSendPort>::Set(&port);
}

void ChatFixture::TearDown() {
  closeNotices();
  Role<ChatSendPort>::Reset();
  ResetClientState();
  // Windows closed or reset above are deleted by deferred delete, so this runs after the reset.
  freeClosed();
  PendingSystemMessages().clear();
  MessageTable.assign({});
  Form37 = nullptr;
  db.reset();
}

void ChatFixture::addContact(ContactGroup g, std::int32_t number, const QString& caption,
                             int portrait) {
  Contact c = ContactModel::NumberContact(number);
  c.caption = caption;
  c.imageIndex = portrait;
  ASSERT_TRUE(Contacts().Add(g, c));
}

std::int32_t ChatFixture::addRow(std::int32_t contact, const QByteArray& body, double time,
                                 bool sent, std::int32_t owner) {
  // The message table: the owner goes in toID, the contact in ID, and sent or received in type.
  db::Table& m = db->DBISAMTable4;
  m.Append();
  m.FieldByName("toID").SetAsInteger(owner);
  m.FieldByName("ID").SetAsInteger(contact);
  m.FieldByName("type").SetAsBoolean(sent);
  m.FieldByName("msgDateTime").SetAsDateTime(time);
  m.FieldByName("message").SetAsBytes(body);
  EXPECT_TRUE(m.Post());
  // serialnum is read after Post, so it is the value the posted row was given.
  return m.FieldByName("serialnum").AsInteger();
}

QList<std::int32_t> ChatFixture::rows(std::int32_t contact, std::int32_t owner) {
  db::Table& m = db->DBISAMTable4;
  // The conversation is read in msgCheckSum index order, filtered to one owner and one contact.
  m.SetIndexName("msgCheckSum");
  m.SetFilter({{"toID", owner}, {"ID", contact}});
  QList<std::int32_t> out;
  for (m.First(); !m.Eof(); m.Next()) out << m.FieldByName("serialnum").AsInteger();
  return out;
}

TTntForm14* ChatFixture::openSendWindow(std::int32_t number) {
  MessageWindowsImpl().OpenChatWindow(number, QStringLiteral("friend"), 0);
  return SendWindows().Find(number);
}

void ChatFixture::freeClosed() {
  // Runs every pending deferred delete, for all receivers, without starting an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList ChatFixture::noticeTexts() {
  QStringList out;
  for (TTntForm22* n : OpenNotices()) out << n->TntLabel2->text();
  return out;
}

MessageBody ChatFixture::textBody(const QString& text, const QByteArray& emoticons) {
  MessageBody b;
  // Tahoma at size 9, with the given text and emoticon bytes.
  b.face = "Tahoma";
  b.size = 9;
  b.text = text;
  b.emoticons = emoticons;
  return b;
}

void ChatFixture::closeNotices() {
  for (TTntForm22* n : OpenNotices()) delete n;
}
