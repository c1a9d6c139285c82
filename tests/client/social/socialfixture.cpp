/*
 * Builds every social test from a known start. SetUp resets client state, points the program
 * folder at a fresh temporary directory, creates and opens the tables, and logs in the own account
 * with message lines "line N". It also installs the recorders as roles and makes the history clock
 * read the fixture's `now`. TearDown closes leftover notices and deferred windows and clears the
 * queue, tables and database pointer, so no state leaks into the next test. The helpers write
 * `sysMsg` rows, read back serial numbers, write UTF-16 language files and build compressed
 * message bodies.
 */
#include "socialfixture.h"

#include <QCoreApplication>
#include <QLabel>

#include "client/frames/systemmessages.h"
#include "client/l10n/language.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/social/systemmessagehistory.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/ui/notices.h"
#include "platform/db/tdatetime.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"

// Each recorder call appends one line, so a test can compare the whole order of calls as a single
// string list.
void RecordingRequests::RequestAddFriend(std::int32_t number) {
  calls << QStringLiteral("add %1").arg(number);
}
void RecordingRequests::SetCurrentContact(std::int32_t number) {
  calls << QStringLiteral("current %1").arg(number);
}
void RecordingRequests::ShowContactProfile() {
  calls << QStringLiteral("profile");
}

void SocialFixture::SetUp() {
  ResetClientState();
  SetProgramFolder(dir.path());
  db = std::make_unique<TForm37>();
  ASSERT_TRUE(db->CreateTables());
  // A null main window is passed, so there is no window for a failing open to close.
  ASSERT_TRUE(db->OpenTables(nullptr));
  // The global is pointed at the fixture's database so code under test finds it. TearDown nulls it
  // before `db.reset()` so it never points at a freed module.
  Form37 = db.get();
  LoginAccount.Reset();
  LoginAccount.record.profile().setUserID(kOwn);
  Session.accountLoaded = true;
  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i);
  MessageTable.assign(lines);
  Role<ChatSendPort>::Set(&port);
  Role<AddRequests>::Set(&requests);
  Role<ContactCommands>::Set(&requests);
  // The lambda captures `this` and reads `now` at each call, so a later setNow changes what the
  // history sees.
  SetSystemMessageClock([this] { return now; });
}

void SocialFixture::TearDown() {
  // Open notices are deleted before the client state is reset, so none outlive the test.
  takeNotices();
  ResetClientState();
  // Windows that reset or closing queued with deleteLater are destroyed here rather than in a
  // later test's event loop.
  freeClosed();
  PendingSystemMessages().clear();
  Session.accountLoaded = false;
  MessageTable.assign({});
  LanguageTable.clear();
  Form37 = nullptr;
  db.reset();
}

std::int32_t SocialFixture::addRow(std::int32_t sender, int kind, const QDateTime& time,
                                   const QByteArray& blob, std::int32_t owner) {
  db::Table& t = db->DBISAMTable5;
  // Clears any filter left on the shared table by code under test before the new row is appended.
  t.ClearFilter();
  t.Append();
  t.FieldByName("toID").SetAsInteger(owner);
  t.FieldByName("ID").SetAsInteger(sender);
  t.FieldByName("type").SetAsInteger(kind);
  t.FieldByName("msgDateTime").SetAsDateTime(db::ToTDateTime(time));
  // When `blob` is empty, the message field is left unset.
  if (!blob.isEmpty()) t.FieldByName("message").SetAsBytes(blob);
  EXPECT_TRUE(t.Post());
  // The serial number is read after Post, from the row the table assigned it to.
  return t.FieldByName("serialnum").AsInteger();
}

QList<std::int32_t> SocialFixture::rows(std::int32_t owner) {
  // A separate table over the same session sees every row, whatever filter the shared DBISAMTable5
  // carries; owners are then matched in the loop.
  db::Table t(&db->DBISAMSession1, "sysMsg");
  EXPECT_TRUE(t.Open());
  QList<std::int32_t> out;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("toID").AsInteger() == owner) out << t.FieldByName("serialnum").AsInteger();
  return out;
}

namespace {
QByteArray Utf16File(const QStringList& lines) {
  // The file starts with the UTF-16LE byte-order mark, and each line is encoded with CRLF.
  QByteArray out("\xFF\xFE", 2);
  for (const QString& l : lines) out += util::toUtf16Le(l + QStringLiteral("\r\n"));
  return out;
}
}  // namespace

void SocialFixture::loadLanguage(const QString& name, const QString& prefix) {
  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << prefix + QString::number(i);
  dir.write(QStringLiteral("language/") + name + ".ini",
            Utf16File({"[TntForm12]", "TntButton1=" + prefix + "back"}));
  dir.write(QStringLiteral("language/") + name + ".txt", Utf16File(lines));
  // LoadLanguage returns the name it loaded; a mismatch stops the test before windows are checked
  // against the new lines.
  ASSERT_EQ(LoadLanguage(name), name);
}

void SocialFixture::freeClosed() {
  // Delivers the queued DeferredDelete events for every object, so windows closed with deleteLater
  // are destroyed now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList SocialFixture::takeNotices() {
  QStringList out;
  for (TTntForm22* n : OpenNotices()) {
    out << n->TntLabel2->text();
    delete n;
  }
  return out;
}

QByteArray SocialFixture::utf16(const QString& text, bool nul) {
  QByteArray b = util::toUtf16Le(text);
  // Two zero bytes make one UTF-16 NUL unit, where readers stop.
  if (nul) b.append(2, '\0');
  return b;
}

QByteArray SocialFixture::stream(const MessageBody& body) {
  // The body is serialised with Write, then compressed, matching what the broadcast path reads
  // from its block.
  return util::zCompress(body.Write());
}

MessageBody SocialFixture::body(const QString& text, std::uint8_t style, std::uint8_t size,
                                const QByteArray& emoticons) {
  MessageBody b;
  b.face = "Tahoma";
  b.size = size;
  b.style = style;
  b.text = text;
  b.emoticons = emoticons;
  return b;
}
