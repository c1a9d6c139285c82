/*
 * Gathers the main window's actions behind one class. Most methods pass straight through to a free
 * function of the same name, or to the role that owns the work through Role<...>::Get(). The few
 * that touch windows reach the main window through TntForm1 and the login dialog through
 * TntForm11. They skip any window that does not exist, so they can run before those windows are
 * made or after they are gone.
 */
#include "client/mainwindow/mainwindowactions.h"

#include <QComboBox>
#include <QLabel>

#include "client/calls/udpregistration.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/callcontrol.h"
#include "client/roles/pendingmessages.h"
#include "client/roles/profileedit.h"
#include "client/roles/registrationwizard.h"
#include "client/roles/searchresults.h"
#include "client/roles/upgrade.h"
#include "client/seam/role.h"
#include "client/seam/timerpool.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/notices.h"
#include "platform/vcl/trayicon.h"

#include "client/session/loginwindow.h"

namespace {

// The login dialog's account box, when the dialog exists.
QComboBox* AccountBox() {
  return TntForm11 ? TntForm11->TntComboBox1 : nullptr;
}

}  // namespace

void MainWindowActions::GoOffline(int line) {
  ::GoOffline(line);
}
void MainWindowActions::StartLogin(bool connect, std::uint8_t status, const QByteArray& digest,
                                   bool newAccount) {
  ::StartLogin(connect, status, digest, newAccount);
}
void MainWindowActions::EnableChatWindows() {
  ::EnableChatWindows();
}
void MainWindowActions::ShowPresenceStatus(std::uint8_t status, bool withCaption) {
  ::ShowPresenceStatus(status, withCaption);
}
void MainWindowActions::SendUdpRegistration(bool withLocalPort) {
  ::SendUdpRegistration(withLocalPort);
}
void MainWindowActions::SendUdpRegistrationChecked(bool withLocalPort) {
  ::SendUdpRegistrationChecked(withLocalPort);
}

void MainWindowActions::CloseSocket() {
  CloseServerConnection();
}

void MainWindowActions::StopLoginTimeout() {
  if (!TntForm1) return;
  // Item 15 is the login time-out; switching it off here keeps it from firing.
  if (TQVTimerItem* item = TntForm1->timerItem(15)) item->SetEnabled(false);
}

void MainWindowActions::EndLoginAttempt() {
  // The tray's connect animation stops before the rest of the attempt ends; with no main window
  // there is nothing to stop.
  if (TntForm1) TntForm1->SetCycleIcons(false);
  ::EndLoginAttempt();
}

void MainWindowActions::ShowNoticeLine(int line) {
  ::ShowNoticeLine(line);
}

void MainWindowActions::ShowOwnNumber(std::int32_t number) {
  const QString text = QString::number(number);
  if (QComboBox* box = AccountBox()) box->setEditText(text);
  // The number still reaches ShowAccountNumber when the login dialog is absent.
  ShowAccountNumber(text);
}

void MainWindowActions::AddToAccountList(std::int32_t number) {
  QComboBox* box = AccountBox();
  if (!box) return;
  for (int i = 0; i < box->count(); ++i) {
    bool ok = false;
    // Entries are compared as trimmed integers, so " 1234" matches 1234; the ok check keeps an
    // entry that is not a number, which reads as 0, from matching account 0.
    if (box->itemText(i).trimmed().toInt(&ok) == number && ok) return;
  }
  box->addItem(QString::number(number));
}

void MainWindowActions::CloseLoginDialog() {
  if (TntForm11) TntForm11->close();
}

void MainWindowActions::LoadContactLists() {
  ::LoadContactLists();
}

void MainWindowActions::SendVideoPort() { Role<CallControl>::Get().SendVideoPort(); }
void MainWindowActions::CloseRegistrationWizard() { Role<RegistrationWizard>::Get().Close(); }
void MainWindowActions::EnableRegistrationButton() {
  Role<RegistrationWizard>::Get().EnableRegistrationButton();
}
void MainWindowActions::OfferUpgrade() { Role<Upgrade>::Get().Offer(); }
void MainWindowActions::ShowOnlineCount(int count) {
  Role<SearchResults>::Get().ShowOnlineCount(count);
}
void MainWindowActions::MessageAcknowledged(std::int32_t user) {
  Role<PendingMessages>::Get().Acknowledged(user);
}
void MainWindowActions::EnableProfileSave() { Role<ProfileEdit>::Get().EnableSave(); }
void MainWindowActions::CloseProfileEdit() { Role<ProfileEdit>::Get().Close(); }
void MainWindowActions::EnablePasswordChange() { Role<ProfileEdit>::Get().EnablePasswordChange(); }
