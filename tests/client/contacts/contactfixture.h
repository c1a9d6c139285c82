#pragma once
// The contact model, its store and its frame handlers against real tables in a fresh folder,
// with a fake message queue, a fake sound, a fake of the contact windows and a view that
// mirrors the groups the way the contact bar does and checks what the model tells it.
#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "client/contacts/authframes.h"
#include "client/contacts/contactframes.h"
#include "client/contacts/contactloader.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/contacts/contactstore.h"
#include "client/roles/pendingmessages.h"
#include "client/roles/contactwindows.h"
#include "client/roles/systemmessagewindows.h"
#include "client/store/databasemodule.h"
#include "platform/media/fakeeventsound.h"
#include "support/tempdir.h"

// The message feature's queue: a count of unread messages per contact.
class FakeQueue : public PendingMessages {
 public:
  std::map<std::int32_t, int> queued;
  std::vector<std::int32_t> dropped;
  int QueuedCount(std::int32_t n) override;
  void DropQueued(std::int32_t n) override;
};

// The profile viewers and the authorisation-request writer, in one list of calls.
class FakeContactWindows : public ContactWindows, public SystemMessageWindows {
 public:
  QStringList calls;
  void ShowAuthRequestWindow(std::int32_t number) override;
  void ShowProfile(std::int32_t number, const UserRecord& record) override;
};

// The groups as a bar that follows the model's calls would show them. Every GroupOrdered is
// checked: outside the range it names, the order must be what the bar already shows.
class MirrorView : public ContactView {
 public:
  std::array<std::vector<std::int32_t>, 3> buttons;
  std::array<std::map<std::int32_t, Contact>, 3> shown;
  std::array<int, 3> unread{};
  std::set<std::int32_t> flashing;
  QStringList errors;
  QStringList events;     // the header and bar settings asked for
  int ordered = 0;        // GroupOrdered calls
  int changedPlaces = 0;  // positions they named

  void ContactAdded(ContactGroup g, const Contact& c) override;
  void ContactRemoved(ContactGroup g, std::int32_t number) override;
  void ContactChanged(ContactGroup g, const Contact& c) override;
  void GroupOrdered(ContactGroup g, const std::vector<std::int32_t>& order, int first,
                    int last) override;
  void UnreadCountChanged(ContactGroup g, int count) override;
  void FlashingChanged(std::int32_t number, bool on) override;
  void AutoSortOff(ContactGroup g) override {
    events << QStringLiteral("autoSortOff %1").arg(int(g));
  }
  void SmallButtons() override { events << QStringLiteral("smallButtons"); }
  void OpenGroup(ContactGroup g) override { events << QStringLiteral("open %1").arg(int(g)); }
  void SetBarCharset(std::uint8_t c) override { events << QStringLiteral("charset %1").arg(c); }

  std::vector<std::int32_t>& of(ContactGroup g) { return buttons[static_cast<size_t>(g)]; }
};

class ContactTablesFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kOwn = 10001;
  static constexpr std::int32_t kOther = 30003;  // another account on the same machine

  void SetUp() override;
  void TearDown() override;

  // The account's row of `user` with its stamps.
  void addUserRow(std::int32_t number, int friendStamp = 5, int blackStamp = 7);
  void addRow(ContactGroup g, std::int32_t owner, std::int32_t contact,
              const std::optional<UserRecord>& record = std::nullopt);
  // The contacts of `owner`'s rows of the group's table, ascending.
  std::vector<std::int32_t> rows(ContactGroup g, std::int32_t owner);
  // The record field of the row; empty when none.
  QByteArray rowRecord(ContactGroup g, std::int32_t owner, std::int32_t contact);
  int userInt(std::int32_t number, const char* field);
  // A contact put into a group as if it had been there (with `queued` unread messages
  // counted on the header and flashing, as the message feature leaves them).
  void place(ContactGroup g, std::int32_t number, int queued = 0, int portrait = 0);

  // A frame to the handler of its code.
  void send(std::uint8_t code, const QByteArray& body);

  std::vector<std::int32_t> order(ContactGroup g) const { return model.Order(g); }

  TestDir dir;
  std::unique_ptr<TForm37> db;
  FakeQueue queue;
  FakeContactWindows windows;
  MirrorView view;
  media::ScopedFakeEventSound sound;
  QList<int> notices;
  ContactModel model;
  ContactStore store;
  ContactMoves moves{model, store};
  ContactFrames frames{model, store, moves};
  AuthFrames auth{model, moves, [this](int line) { notices.append(line); }};
  ContactLoader loader{model, store};
};

// Bodies and streams.
QByteArray Int32s(std::initializer_list<std::int32_t> numbers);
UserRecord RecordOf(std::int32_t number, const QString& nickname, int portrait = 0);
QByteArray PackedRecordOf(std::int32_t number, const QString& nickname, int portrait = 0);
// The body of an add reply or an authorisation answer.
QByteArray AddReplyBody(std::uint8_t result, std::int32_t number, std::uint8_t status,
                        const QByteArray& stream);
