/*
 * Declares the program's SessionActions. Its overrides carry out the steps that the shared session
 * code asks for, from going offline and starting a login to showing the own number and loading the
 * contact lists. The main-window feature hands one file-scope instance of it to
 * SetProgramSessionActions when that feature is installed.
 */
#pragma once
// The program's SessionActions: the connection steps go to the connection code
// (connection.h), the window steps to the windows that exist.
#include "client/frames/sessionactions.h"

class MainWindowActions : public SessionActions {
 public:
  void GoOffline(int line) override;
  void StartLogin(bool connect, std::uint8_t status, const QByteArray& digest,
                  bool newAccount) override;
  void EnableChatWindows() override;
  void ShowPresenceStatus(std::uint8_t status, bool withCaption) override;
  void SendUdpRegistration(bool withLocalPort) override;
  void SendUdpRegistrationChecked(bool withLocalPort) override;
  void SendVideoPort() override;
  void CloseSocket() override;
  void StopLoginTimeout() override;
  void EndLoginAttempt() override;

  void ShowNoticeLine(int line) override;
  void ShowOwnNumber(std::int32_t number) override;
  void AddToAccountList(std::int32_t number) override;
  void CloseLoginDialog() override;
  void CloseRegistrationWizard() override;
  void EnableRegistrationButton() override;
  void OfferUpgrade() override;
  void ShowOnlineCount(int count) override;
  void MessageAcknowledged(std::int32_t user) override;
  void EnableProfileSave() override;
  void CloseProfileEdit() override;
  void EnablePasswordChange() override;
  void LoadContactLists() override;
};
