#pragma once
// The search windows with everything around them faked: the custom search window made as at
// start-up, logged in, message lines "line N", the frames recorded instead of sent, and the
// row commands' receivers (add requests, chat windows, calls, profiles) writing down what
// they were asked.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "client/contacts/addrequests.h"
#include "client/contacts/contactcommands.h"
#include "client/roles/messagewindows.h"
#include "client/roles/callcontrol.h"

// One found user as the server lists it.
struct FoundUser {
  std::int32_t number = 0;
  QString nickname;
  std::uint8_t portrait = 0;
  std::uint8_t flags = 0;
  QString province;
  QString title;
};

// What the row commands asked for, one line each ("friend 20001", "chat 20001 小明 3",
// "call 20001 小明", "current 20001", "profile").
class RowCommandLog : public AddRequests,
                      public MessageWindows,
                      public CallControl,
                      public ContactCommands {
 public:
  QStringList lines;
  void RequestAddFriend(std::int32_t n) override { lines << QStringLiteral("friend %1").arg(n); }
  void OpenChatWindow(std::int32_t n, const QString& nickname, int portrait) override {
    lines << QStringLiteral("chat %1 %2 %3").arg(n).arg(nickname).arg(portrait);
  }
  void StartVideoCall(std::int32_t n, const QString& nickname) override {
    lines << QStringLiteral("call %1 %2").arg(n).arg(nickname);
  }
  void SetCurrentContact(std::int32_t n) override { lines << QStringLiteral("current %1").arg(n); }
  void ShowContactProfile() override { lines << QStringLiteral("profile"); }
};

class SearchFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The body of a result page of these users, as the server sends it.
  static QByteArray PageBody(const QList<FoundUser>& users);
  // Users 20001, 20002... "user 1", "user 2"..., portrait = their index.
  static QList<FoundUser> Users(int count);
  // The page arrives through the frame table, as from the server.
  void Arrive(const QList<FoundUser>& users);
  // The search frames handed to the connection, bodies only.
  QList<QByteArray> sentBodies() const;
  // The message lines of the notices shown so far.
  static QList<int> noticeLines();
  // Runs what was posted (queued menu commands, deferred deletes).
  static void settle();

  struct Frame {
    std::uint8_t code;
    QByteArray body;
  };
  QList<Frame> sent;
  RowCommandLog log;
};
