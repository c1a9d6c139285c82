#pragma once
// A stand-in server per test and helpers that make accounts and logged-in clients.
#include <gtest/gtest.h>

#include <memory>

#include "rawclient.h"
#include "standinprocess.h"

class StandinFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<StandinProcess>(serverArgs());
    ASSERT_TRUE(server_->ok()) << "the stand-in server did not start";
  }
  void TearDown() override {
    if (server_) {
      EXPECT_EQ(server_->stop(), 0);
    }
  }
  virtual QStringList serverArgs() const { return {}; }

  std::unique_ptr<RawClient> connected() {
    auto c = std::make_unique<RawClient>();
    EXPECT_TRUE(c->connectTo(server_->tcpPort()));
    return c;
  }
  // Registers an account with the nickname and password and returns its number.
  std::int32_t newAccount(const QString& nickname, const QString& password,
                          std::uint8_t authMode = 0, std::uint8_t privacy = 0, std::uint8_t sex = 1,
                          const QString& province = "上海市") {
    auto c = connected();
    const std::int32_t n =
        c->registerAccount(password, testRecord(nickname, province, sex, authMode, privacy));
    EXPECT_NE(n, 0);
    return n;
  }
  // A client logged in as the number; the frames of the login stay queued in it.
  std::unique_ptr<RawClient> loggedIn(std::int32_t number, const QString& password,
                                      std::uint8_t flags = 0) {
    auto c = connected();
    EXPECT_EQ(c->login(number, password, flags), 'O');
    return c;
  }

  std::unique_ptr<StandinProcess> server_;
};
