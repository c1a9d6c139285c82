/*
 * Turns each MainWindowActions call into one text line in `calls`, the name followed by its
 * arguments, so a test checks with `has` or `count` what a reply asked of the client. Booleans
 * come out as 0 or 1 and the digest as lowercase hex, so a login start is one entry such as
 * "StartLogin 0 0 <hex> 0". With `passThrough` set, GoOffline and CloseSocket also run the base
 * CloseSocket, and ShowNoticeLine runs the base ShowNoticeLine; every other call is only recorded.
 */
#pragma once
// Records what the replies ask of the rest of the client, one line per call. The socket and
// the windows that exist go on to the program's own implementation, so that a test against
// a real connection sees the connection closed and the notices shown.
#include <QStringList>

#include "client/mainwindow/mainwindowactions.h"

class FakeActions : public MainWindowActions {
 public:
  // Entries in call order; nothing here clears them, so a test that checks several cases clears it
  // between them.
  QStringList calls;
  // Whether CloseSocket and ShowNoticeLine also do the real thing.
  bool passThrough = false;

  // Matches a whole entry only: with "Notice 65" in the list, has("Notice") is false.
  bool has(const QString& call) const { return calls.contains(call); }
  // Counts exact entries, e.g. 2 when a login asks twice for "SendUdpRegistration 1"; the
  // qsizetype count is narrowed to int.
  int count(const QString& call) const { return static_cast<int>(calls.count(call)); }

  // Records the line; with passThrough the connection is closed through the base CloseSocket, but
  // the line itself is not shown as a notice.
  void GoOffline(int line) override {
    calls << QStringLiteral("GoOffline %1").arg(line);
    if (passThrough) MainWindowActions::CloseSocket();
  }
  void StartLogin(bool connect, std::uint8_t status, const QByteArray& digest,
                  bool newAccount) override {
    calls << QStringLiteral("StartLogin %1 %2 %3 %4")
                 .arg(connect)
                 .arg(status)
                 .arg(QString::fromLatin1(digest.toHex()))
                 .arg(newAccount);
  }
  void EnableChatWindows() override { calls << "EnableChatWindows"; }
  void ShowPresenceStatus(std::uint8_t status, bool withCaption) override {
    calls << QStringLiteral("ShowPresenceStatus %1 %2").arg(status).arg(withCaption);
  }
  void SendUdpRegistration(bool withLocalPort) override {
    calls << QStringLiteral("SendUdpRegistration %1").arg(withLocalPort);
  }
  void SendUdpRegistrationChecked(bool withLocalPort) override {
    calls << QStringLiteral("SendUdpRegistrationChecked %1").arg(withLocalPort);
  }
  void SendVideoPort() override { calls << "SendVideoPort"; }
  void CloseSocket() override {
    calls << "CloseSocket";
    if (passThrough) MainWindowActions::CloseSocket();
  }
  void StopLoginTimeout() override { calls << "StopLoginTimeout"; }
  void EndLoginAttempt() override { calls << "EndLoginAttempt"; }
  // Stored as "Notice <line>", the form the tests wait for, e.g. "Notice 65".
  void ShowNoticeLine(int line) override {
    calls << QStringLiteral("Notice %1").arg(line);
    if (passThrough) MainWindowActions::ShowNoticeLine(line);
  }
  void ShowOwnNumber(std::int32_t n) override {
    calls << QStringLiteral("ShowOwnNumber %1").arg(n);
  }
  void AddToAccountList(std::int32_t n) override {
    calls << QStringLiteral("AddToAccountList %1").arg(n);
  }
  void CloseLoginDialog() override { calls << "CloseLoginDialog"; }
  void CloseRegistrationWizard() override { calls << "CloseRegistrationWizard"; }
  void EnableRegistrationButton() override { calls << "EnableRegistrationButton"; }
  void OfferUpgrade() override { calls << "OfferUpgrade"; }
  void ShowOnlineCount(int c) override { calls << QStringLiteral("ShowOnlineCount %1").arg(c); }
  void MessageAcknowledged(std::int32_t u) override {
    calls << QStringLiteral("MessageAcknowledged %1").arg(u);
  }
  void EnableProfileSave() override { calls << "EnableProfileSave"; }
  void CloseProfileEdit() override { calls << "CloseProfileEdit"; }
  void EnablePasswordChange() override { calls << "EnablePasswordChange"; }
  void LoadContactLists() override { calls << "LoadContactLists"; }
};
