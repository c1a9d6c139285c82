#pragma once
// The client's session state reset per test, with the database module on a fresh folder.
#include <gtest/gtest.h>

#include <memory>

#include "client/store/databasemodule.h"
#include "fakeactions.h"
#include "support/tempdir.h"

class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A message row of `owner` from `contact`, `ageDays` old at `now`.
  void addMessage(int owner, int contact, double ageDays);
  // (owner, contact) of every message row.
  QList<QPair<int, int>> messages();
  // Moves the user table's cursor to `number`'s row, creating it.
  void addUserRow(int number, int infoStamp = 0);
  // The row of `number` remembers its password (autoLogin) or not.
  void rememberPassword(int number, bool on);
  // Reads a field of the row of `number` in table `user`.
  QVariant userField(int number, const QString& field);

  TestDir dir;
  std::unique_ptr<TForm37> db;
  FakeActions actions;
  QDateTime now{QDate(2024, 3, 10), QTime(12, 0)};
};

// The stream of a record with the nickname (the rest blank).
QByteArray PackedRecord(const QString& nickname, std::int32_t number);
