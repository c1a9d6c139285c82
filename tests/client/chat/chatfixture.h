#pragma once
// The message windows over a fresh database: the own account 10001 ("me"), message lines
// "line N", a recording way to the server, and the program's contact groups to fill.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <memory>

#include "client/contacts/contactview.h"
#include "client/messages/messagebody.h"
#include "client/messages/recordingsendport.h"
#include "client/store/databasemodule.h"
#include "support/tempdir.h"

class TTntForm14;
class TTntForm16;

class ChatFixture : public ::testing::Test {
 public:
  static constexpr std::int32_t kOwn = 10001;
  static constexpr std::int32_t kFriend = 10002;

 protected:
  void SetUp() override;
  void TearDown() override;

  // A button for `number` in group `g`.
  void addContact(ContactGroup g, std::int32_t number, const QString& caption, int portrait = 0);
  // One stored row of the own account (or of `owner`), returns its serial number.
  std::int32_t addRow(std::int32_t contact, const QByteArray& body, double time, bool sent = false,
                      std::int32_t owner = kOwn);
  std::int32_t addRow(std::int32_t contact, const MessageBody& body, double time,
                      bool sent = false) {
    return addRow(contact, body.Write(), time, sent);
  }
  // The serial numbers of a conversation, oldest first.
  QList<std::int32_t> rows(std::int32_t contact, std::int32_t owner = kOwn);
  // The send window of the contact, opened as the contact list opens it.
  TTntForm14* openSendWindow(std::int32_t number = kFriend);
  // Frees what was closed or reset (the windows go from the event loop).
  static void freeClosed();
  // The texts of the notices shown.
  static QStringList noticeTexts();
  static void closeNotices();

  static MessageBody textBody(const QString& text, const QByteArray& emoticons = {});

  TestDir dir;
  std::unique_ptr<TForm37> db;
  RecordingSendPort port;
};
