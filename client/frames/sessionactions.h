#pragma once
// What the server's replies ask of the rest of the client: the connection and login steps,
// and the windows the replies touch. The frame dispatcher calls only this interface, so its
// logic runs in tests against a recording fake; MainWindowActions (mainwindowactions.h) is
// the program's implementation.
#include <QByteArray>
#include <QString>
#include <cstdint>

class UserRecord;

class SessionActions {
 public:
  virtual ~SessionActions() = default;

  // The connection and login (main thread; see connection.h).
  virtual void GoOffline(int line) = 0;
  virtual void StartLogin(bool connect, std::uint8_t status, const QByteArray& digest,
                          bool newAccount) = 0;
  virtual void EnableChatWindows() = 0;
  virtual void ShowPresenceStatus(std::uint8_t status, bool withCaption) = 0;
  virtual void SendUdpRegistration(bool withLocalPort) = 0;
  virtual void SendUdpRegistrationChecked(bool withLocalPort) = 0;
  virtual void SendVideoPort() = 0;
  // Closes the server connection; its closed handling follows (possibly before this returns).
  virtual void CloseSocket() = 0;
  virtual void StopLoginTimeout() = 0;  // timer item 15
  // The login attempt is over: the tray icon's connect animation stops and the login guard
  // is released (EndLoginAttempt).
  virtual void EndLoginAttempt() = 0;

  // The windows.
  virtual void ShowNoticeLine(int line) = 0;
  // The own number in the main window's caption and status panel, the tray hint and the
  // login dialog's account box.
  virtual void ShowOwnNumber(std::int32_t number) = 0;
  // Adds the number to the login dialog's account list unless an entry reads as it.
  virtual void AddToAccountList(std::int32_t number) = 0;
  virtual void CloseLoginDialog() = 0;
  virtual void CloseRegistrationWizard() = 0;
  virtual void EnableRegistrationButton() = 0;  // the wizard's button, after a refusal
  // The online upgrade, when its menu command is enabled.
  virtual void OfferUpgrade() = 0;
  virtual void ShowOnlineCount(int count) = 0;  // the search window's status panel
  // The acknowledged message: the send window for the user, when one is open, is reset and
  // closed.
  virtual void MessageAcknowledged(std::int32_t user) = 0;
  // The profile-edit window: its save button enabled again; closed.
  virtual void EnableProfileSave() = 0;
  virtual void CloseProfileEdit() = 0;
  // Its password button enabled again (one change at a time).
  virtual void EnablePasswordChange() {}
  // The contact groups of the logged-in account, built from the tables.
  virtual void LoadContactLists() = 0;
};
