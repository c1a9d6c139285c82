#pragma once
// Two real clients, A (10001, "tolbrin1") and B (10002, "tolbrin2"), against one stand-in
// server on free loopback ports, each steered through its test driver. Every wait is bounded;
// the processes are killed when the test ends.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <memory>
#include <string>

#include "clientprocess.h"
#include "standin/standinprocess.h"
#include "support/tempdir.h"

class E2eTest : public ::testing::Test {
 protected:
  static constexpr int kA = 10001;
  static constexpr int kB = 10002;
  static constexpr int kLoginMs = 30000;
  static constexpr int kStepMs = 15000;

  void SetUp() override;
  void TearDown() override;

  // Whether A and B start as friends of each other (the seeded accounts); otherwise neither
  // knows the other and B asks to be asked first.
  virtual bool StartAsFriends() const { return true; }
  // Whether the clients run on the X server of $DISPLAY (the screenshot tests).
  virtual bool UnderX() const { return false; }
  // The X display of client `name` ("a" or "b") when it has one of its own; empty: $DISPLAY.
  virtual QString ClientDisplay(const QString& name) const { return {}; }
  // Arguments the stand-in server starts with, beyond its ports and accounts.
  virtual QStringList StandinArguments() const { return {}; }
  // Environment values of client `name` ("a" or "b"), and what is put into its folder `root`
  // before it starts (its registry lies in root + "/registry").
  virtual QProcessEnvironment ClientEnvironment(const QString& name) const { return {}; }
  virtual void PrepareClient(const QString& name, const QString& root) {}
  // What starts client `name` when not a copy of the stage's tolbi (a script that starts it);
  // empty for the copy. The client's folder is `root`.
  virtual QStringList ClientCommand(const QString& name, const QString& root) const { return {}; }

  ClientProcess& A() { return *a_; }
  ClientProcess& B() { return *b_; }
  StandinProcess& Server() { return *server_; }
  QString File(const QString& name) const { return dir_.file(name); }

  // The value of a command's answer; an error answer fails the test and gives null.
  static QJsonValue Value(ClientProcess& c, const QJsonObject& command);
  // Waits until the probe's answer (its member `field`, unless empty) equals `equals`.
  static ::testing::AssertionResult WaitFor(ClientProcess& c, const QJsonObject& probe,
                                            const QString& field, const QJsonValue& equals,
                                            int timeoutMs = kStepMs);
  // Waits until the window or control at `path` is shown (or hidden).
  static ::testing::AssertionResult WaitShown(ClientProcess& c, const QString& path,
                                              bool shown = true, int timeoutMs = kStepMs);
  // The registration wizard of a first start, cancelled (the login dialog follows).
  static ::testing::AssertionResult CancelWizard(ClientProcess& c);
  // Cancels the first start's wizard, logs in through the login dialog and waits for the
  // main window with the own number.
  static ::testing::AssertionResult LogIn(ClientProcess& c, int number, const QString& password);
  // The path of the contact button of `number` in a group's header ("Header1" friends,
  // "Header2" strangers, "Header3" black list) of the main window.
  static QString ContactButton(int number, const char* header = "Header1");
  // The account's microphone and speakers (device names of scripts/with-sound.sh), chosen in
  // the device wizard the main menu opens.
  static ::testing::AssertionResult ChooseSound(ClientProcess& c, const char* input,
                                                const char* output);
  // A calls B from the contact's menu ("视频聊天"), B says yes at the question, and both call
  // windows show.
  ::testing::AssertionResult ACallsB();
  // Rows of the client's own tables.
  static QJsonArray Rows(ClientProcess& c, const QString& sql, const QStringList& tables,
                         const QJsonArray& params);

 private:
  std::unique_ptr<ClientProcess> StartClient(const QString& name);

  TestDir dir_;
  std::unique_ptr<StandinProcess> server_;
  std::unique_ptr<ClientProcess> a_;
  std::unique_ptr<ClientProcess> b_;
};

// One command object from its fields: Cmd("find", {{"path", "TntForm1"}}).
QJsonObject Cmd(const char* cmd, QJsonObject fields = {});
