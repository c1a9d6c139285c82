#pragma once
// What the server's replies ask of the rest of the client: the connection and login steps,
// and the windows the replies touch. The frame dispatcher calls only this interface, so its
// logic runs in tests against a recording fake; MainWindowActions (mainwindowactions.h) is
// the program's implementation, which the main window feature sets (serverreader.h). The
// defaults do nothing.
#include <QByteArray>
#include <QString>
#include <cstdint>

class UserRecord;

class SessionActions {
 public:
  virtual ~SessionActions() = default;

  // The connection and login (main thread; see connection.h).
  virtual void GoOffline(int line) {}
  virtual void StartLogin(bool connect, std::uint8_t status, const QByteArray& digest,
                          bool newAccount) {}
  virtual void EnableChatWindows() {}
  virtual void ShowPresenceStatus(std::uint8_t status, bool withCaption) {}
  virtual void SendUdpRegistration(bool withLocalPort) {}
  virtual void SendUdpRegistrationChecked(bool withLocalPort) {}
  virtual void SendVideoPort() {}
  // Closes the server connection; its closed handling follows (possibly before this returns).
  virtual void CloseSocket() {}
  virtual void StopLoginTimeout() {}  // timer item 15
  // The login attempt is over: the tray icon's connect animation stops and the login guard
  // is released (EndLoginAttempt).
  virtual void EndLoginAttempt() {}

  // The windows.
  virtual void ShowNoticeLine(int line) {}
  // The own number in the main window's caption and status panel, the tray hint and the
  // login dialog's account box.
  virtual void ShowOwnNumber(std::int32_t number) {}
  // Adds the number to the login dialog's account list unless an entry reads as it.
  virtual void AddToAccountList(std::int32_t number) {}
  virtual void CloseLoginDialog() {}
  virtual void CloseRegistrationWizard() {}
  virtual void EnableRegistrationButton() {}  // the wizard's button, after a refusal
  // The online upgrade, when its menu command is enabled.
  virtual void OfferUpgrade() {}
  virtual void ShowOnlineCount(int count) {}  // the search window's status panel
  // The acknowledged message: the send window for the user, when one is open, is reset and
  // closed.
  virtual void MessageAcknowledged(std::int32_t user) {}
  // The profile-edit window: its save button enabled again; closed.
  virtual void EnableProfileSave() {}
  virtual void CloseProfileEdit() {}
  // Its password button enabled again (one change at a time).
  virtual void EnablePasswordChange() {}
  // The contact groups of the logged-in account, built from the tables.
  virtual void LoadContactLists() {}
};
