#pragma once
// The authorisation and system-message windows over a fresh database: the own account 10001,
// message lines "line N" (or a language loaded from files), a recording way to the server,
// recorders for the add requests and the contact commands, and a clock the test sets.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>
#include <memory>

#include "client/contacts/addrequests.h"
#include "client/contacts/contactcommands.h"
#include "client/messages/messagebody.h"
#include "client/messages/recordingsendport.h"
#include "client/store/databasemodule.h"
#include "support/tempdir.h"

class RecordingRequests : public AddRequests, public ContactCommands {
 public:
  QStringList calls;
  void RequestAddFriend(std::int32_t number) override;
  void SetCurrentContact(std::int32_t number) override;
  void ShowContactProfile() override;
};

class SocialFixture : public ::testing::Test {
 public:
  static constexpr std::int32_t kOwn = 10001;
  static constexpr std::int32_t kOther = 10002;

 protected:
  void SetUp() override;
  void TearDown() override;

  // A row of `sysMsg` (of the own account unless `owner` says otherwise); its serial number.
  std::int32_t addRow(std::int32_t sender, int kind, const QDateTime& time,
                      const QByteArray& blob = {}, std::int32_t owner = kOwn);
  // The serial numbers of the account's rows.
  QList<std::int32_t> rows(std::int32_t owner = kOwn);
  // Loads a language whose message line n reads prefix + n.
  void loadLanguage(const QString& name, const QString& prefix);
  // Frees what was closed (the windows go from the event loop).
  static void freeClosed();
  // The texts of the notices shown, then closes them.
  static QStringList takeNotices();
  // The clock the history reads; `now` by default.
  void setNow(const QDateTime& t) { now = t; }

  static QByteArray utf16(const QString& text, bool nul = true);
  // A compressed message body.
  static QByteArray stream(const MessageBody& body);
  static MessageBody body(const QString& text, std::uint8_t style = 0, std::uint8_t size = 9,
                          const QByteArray& emoticons = {});

  TestDir dir;
  std::unique_ptr<TForm37> db;
  RecordingSendPort port;
  RecordingRequests requests;
  QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
};
