/*
 * Implements the fakes and the fixture that the contact tests run against. SetUp resets client
 * state, creates real tables in a fresh program folder, installs the fake queue and windows into
 * their roles, and attaches a MirrorView to the model. TearDown checks that mirror against the
 * model, then undoes SetUp in reverse. MirrorView rebuilds each group's buttons only from the
 * model's callbacks and logs any call that contradicts what it already shows; TearDown requires
 * that log to be empty. The row helpers read and write the group tables by owner, so a test can
 * check one account's rows apart from another's, and the free functions build records and frame
 * bodies.
 */
#include "contactfixture.h"

#include <algorithm>

#include "client/frames/systemmessages.h"
#include "client/l10n/language.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "platform/util/bytes.h"

// A number never queued gives 0 without inserting a map entry, so asking never makes a contact
// look queued.
int FakeQueue::QueuedCount(std::int32_t n) {
  const auto it = queued.find(n);
  return it == queued.end() ? 0 : it->second;
}

// Every call is recorded in dropped, even for a number with nothing queued, so tests can count the
// drops themselves.
void FakeQueue::DropQueued(std::int32_t n) {
  dropped.push_back(n);
  queued.erase(n);
}

void FakeContactWindows::ShowAuthRequestWindow(std::int32_t number) {
  calls << QStringLiteral("auth %1").arg(number);
}

void FakeContactWindows::ShowProfile(std::int32_t number, const UserRecord& record) {
  calls
      << QStringLiteral("profile %1 %2 %3").arg(number).arg(record.userID()).arg(record.nickname());
}

// A duplicate add is logged, yet a second button is still appended, so TearDown's size comparison
// also catches it.
void MirrorView::ContactAdded(ContactGroup g, const Contact& c) {
  auto& s = shown[static_cast<size_t>(g)];
  if (s.count(c.number)) errors << QStringLiteral("added twice: %1").arg(c.number);
  s[c.number] = c;
  of(g).push_back(c.number);
}

// Removing a number that has no button only logs it; shown and the buttons are left untouched.
void MirrorView::ContactRemoved(ContactGroup g, std::int32_t number) {
  auto& b = of(g);
  const auto it = std::find(b.begin(), b.end(), number);
  if (it == b.end()) {
    errors << QStringLiteral("removed but not shown: %1").arg(number);
    return;
  }
  b.erase(it);
  shown[static_cast<size_t>(g)].erase(number);
}

void MirrorView::ContactChanged(ContactGroup g, const Contact& c) {
  auto& s = shown[static_cast<size_t>(g)];
  if (!s.count(c.number)) errors << QStringLiteral("changed but not shown: %1").arg(c.number);
  s[c.number] = c;
}

// With first=1 and last=2 over four buttons, positions 0 and 3 must equal the current buttons, and
// changedPlaces grows by 2. When the sizes differ, no position is checked. An empty range (first >
// last) counts nothing, but every position is still compared. The new order always replaces the
// buttons.
void MirrorView::GroupOrdered(ContactGroup g, const std::vector<std::int32_t>& order, int first,
                              int last) {
  ++ordered;
  auto& b = of(g);
  if (order.size() != b.size()) {
    errors << QStringLiteral("order of %1 buttons for %2 shown").arg(order.size()).arg(b.size());
  } else {
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
      if ((i < first || i > last) && order[static_cast<size_t>(i)] != b[static_cast<size_t>(i)])
        errors << QStringLiteral("position %1 changed outside %2..%3").arg(i).arg(first).arg(last);
  }
  if (first <= last) changedPlaces += last - first + 1;
  b = order;
}

void MirrorView::UnreadCountChanged(ContactGroup g, int count) {
  unread[static_cast<size_t>(g)] = count;
}

// The condition holds when switching on a number that already flashes or off one that does not; it
// is logged, and the set is updated anyway.
void MirrorView::FlashingChanged(std::int32_t number, bool on) {
  if (on != !flashing.count(number)) errors << QStringLiteral("flashing %1 twice").arg(number);
  if (on)
    flashing.insert(number);
  else
    flashing.erase(number);
}

void ContactTablesFixture::SetUp() {
  ResetClientState();
  SetProgramFolder(dir.path());
  db = std::make_unique<TForm37>();
  ASSERT_TRUE(db->CreateTables());
  ASSERT_TRUE(db->OpenTables(nullptr));
  Form37 = db.get();
  LoginAccount.Reset();
  LoginAccount.record.profile().setUserID(kOwn);
  CurrentOptions = AccountOptions();
  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i);
  MessageTable.assign(lines);
  Role<PendingMessages>::Set(&queue);
  Role<ContactWindows>::Set(&windows);
  Role<SystemMessageWindows>::Set(&windows);
  model.SetView(&view);
  addUserRow(kOwn);
}

// The view is detached before the tables and global state go, so no later model call reaches the
// mirror. Form37 is cleared before db is destroyed so the global never points at a freed object.
void ContactTablesFixture::TearDown() {
  EXPECT_EQ(view.errors, QStringList());
  // What the bar shows is what the model holds.
  for (ContactGroup g : ContactModel::kAllGroups) {
    EXPECT_EQ(view.of(g).size(), model.Order(g).size());
    EXPECT_EQ(view.unread[static_cast<size_t>(g)], model.UnreadCount(g));
    for (const auto& [n, e] : model.Entries(g)) {
      const auto& shown = view.shown[static_cast<size_t>(g)];
      EXPECT_TRUE(shown.count(n) && shown.at(n) == e.contact) << n;
    }
  }
  EXPECT_EQ(view.flashing, model.Flashing());
  model.SetView(nullptr);
  PendingSystemMessages().clear();
  MessageTable.assign({});
  Form37 = nullptr;
  db.reset();
  ResetClientState();
}

// InfoStamp is always 3; tests use it to see that a list frame leaves other stamps alone.
void ContactTablesFixture::addUserRow(std::int32_t number, int friendStamp, int blackStamp) {
  db::Table& u = db->DBISAMTable1;
  u.Append();
  u.FieldByName("ID").SetAsInteger(number);
  u.FieldByName("InfoStamp").SetAsInteger(3);
  u.FieldByName("FriendStamp").SetAsInteger(friendStamp);
  u.FieldByName("BlackStamp").SetAsInteger(blackStamp);
  ASSERT_TRUE(u.Post());
}

namespace contactfixture {

// Any group other than Friends and BlackList maps to the stranger table; the two functions below
// use the same fallback.
const char* ContactTableName(ContactGroup g) {
  return g == ContactGroup::Friends     ? "friend"
         : g == ContactGroup::BlackList ? "blacklist"
                                        : "stranger";
}
const char* ContactField(ContactGroup g) {
  return g == ContactGroup::Friends     ? "friendID"
         : g == ContactGroup::BlackList ? "blackID"
                                        : "strangerID";
}
const char* RecordField(ContactGroup g) {
  return g == ContactGroup::Friends     ? "friendRecord"
         : g == ContactGroup::BlackList ? "blackRecord"
                                        : "strangerRecord";
}

}  // namespace contactfixture

using contactfixture::ContactField;
using contactfixture::ContactTableName;
using contactfixture::RecordField;

// Without a record, the record field is left unset, and rowRecord later reads it back as empty.
void ContactTablesFixture::addRow(ContactGroup g, std::int32_t owner, std::int32_t contact,
                                  const std::optional<UserRecord>& record) {
  db::Table t(&db->DBISAMSession1, ContactTableName(g));
  ASSERT_TRUE(t.Open());
  t.Append();
  t.FieldByName("ID").SetAsInteger(owner);
  t.FieldByName(ContactField(g)).SetAsInteger(contact);
  if (record) t.FieldByName(RecordField(g)).SetAsBytes(record->bytes());
  ASSERT_TRUE(t.Post());
}

// Gives an empty vector when the table does not open. The result is sorted so that insertion order
// never affects a comparison.
std::vector<std::int32_t> ContactTablesFixture::rows(ContactGroup g, std::int32_t owner) {
  std::vector<std::int32_t> out;
  db::Table t(&db->DBISAMSession1, ContactTableName(g));
  if (!t.Open()) return out;
  t.SetFilter({{"ID", owner}});
  for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName(ContactField(g)).AsInteger());
  std::sort(out.begin(), out.end());
  return out;
}

// Gives an empty array when the table does not open or no row matches both owner and contact.
QByteArray ContactTablesFixture::rowRecord(ContactGroup g, std::int32_t owner,
                                           std::int32_t contact) {
  db::Table t(&db->DBISAMSession1, ContactTableName(g));
  if (!t.Open() || !t.Locate({"ID", ContactField(g)}, {owner, contact})) return {};
  return t.FieldByName(RecordField(g)).AsBytes();
}

// Gives -1 when the user row is missing.
int ContactTablesFixture::userInt(std::int32_t number, const char* field) {
  db::Table t(&db->DBISAMSession1, "user");
  if (!t.Open() || !t.Locate({"ID"}, {number})) return -1;
  return t.FieldByName(field).AsInteger();
}

// The count is put in the fake queue before the add so the model can see it. The caption is
// "c<number>". For example, place(Friends, 20001, 2) sets queued[20001]=2, adds 2 to the friends
// header and makes 20001 flash; in the black list the queue is set but no header count or flashing
// is.
void ContactTablesFixture::place(ContactGroup g, std::int32_t number, int queued, int portrait) {
  if (queued) queue.queued[number] = queued;
  Contact c = ContactModel::StoredContact(
      number, RecordOf(number, QStringLiteral("c%1").arg(number), portrait));
  ASSERT_TRUE(model.Add(g, c));
  if (queued && g != ContactGroup::BlackList) {
    model.ChangeUnreadCount(g, queued);
    model.AddFlashing(number);
  }
  model.SortContactGroup(g);
}

// The same frame goes to both dispatchers, so a test need not know which of them handles a code.
void ContactTablesFixture::send(std::uint8_t code, const QByteArray& body) {
  const FrameView f{code, body.constData(), static_cast<int>(body.size())};
  frames.Dispatch(f);
  auth.Dispatch(f);
}

// Numbers are written back to back, in the byte order ByteWriter uses, with no count in front.
QByteArray Int32s(std::initializer_list<std::int32_t> numbers) {
  util::ByteWriter w;
  for (std::int32_t n : numbers) w.i32(n);
  return w.take();
}

// Fields not set here keep Blank's values; the portrait is narrowed to one byte.
UserRecord RecordOf(std::int32_t number, const QString& nickname, int portrait) {
  UserRecord r = UserRecord::Blank();
  r.setUserID(number);
  r.setNickname(nickname);
  r.setPortrait(static_cast<std::uint8_t>(portrait));
  return r;
}

QByteArray PackedRecordOf(std::int32_t number, const QString& nickname, int portrait) {
  return RecordOf(number, nickname, portrait).Pack();
}

// Layout: result byte, four-byte number, status byte, then the stream running to the end of the
// body with no length in front.
QByteArray AddReplyBody(std::uint8_t result, std::int32_t number, std::uint8_t status,
                        const QByteArray& stream) {
  util::ByteWriter w;
  w.u8(result).i32(number).u8(status).bytes(stream);
  return w.take();
}
