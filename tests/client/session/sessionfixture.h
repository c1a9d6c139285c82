#pragma once
// The client's main window, login dialog and database module against the stand-in server on
// free loopback ports, with the two seeded accounts (10001 "tolbrin1", 10002 "tolbrin2").
//
// The server's replies go through the client's own frame reader.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>

#include "platform/win/fakeregistry.h"
#include "standin/standinprocess.h"
#include "support/tempdir.h"

class ConnectionFixture : public ::testing::Test {
 public:
  // Every piece of process-wide session state back to its start.
  static void ResetClientState();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the stand-in (seeded) and points the client's ports at it.
  bool startServer();
  // A row of `user` for the account, with its login record and options.
  void addAccountRow(int number, const QString& password, bool autoLogin = false,
                     bool hideLogin = false, std::uint8_t proxyType = 0,
                     const QString& proxyHost = {}, int proxyPort = 0,
                     const QString& proxyUser = {}, const QString& proxyPassword = {});
  // Loads the row into memory as the account in use (as the account selection does).
  void selectAccount(int number);

  // Processes events and steps the connect phases (as the 200 ms animation would) until
  // `done` holds; false when it did not within a generous bound.
  bool driveUntil(const std::function<bool()>& done, int maxMs = 15000);
  bool loggedIn();
  // The message lines of the notices shown so far.
  QList<int> noticeLines() const;
  // The stand-in's UDP counts of the user: {short forms, long forms, private port}.
  struct UdpSeen {
    int shortForms = -1, longForms = -1, privatePort = -1;
  };
  UdpSeen udpSeen(int number);

  TestDir dir;
  win::ScopedFakeRegistry registry;
  // The user's data folder (where a call's sealing key is made) lies in `dir` too.
  QByteArray savedDataHome;
  std::unique_ptr<StandinProcess> server;
};

QByteArray DigestOf(const QString& password);
