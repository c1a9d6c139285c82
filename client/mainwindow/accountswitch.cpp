// Leaving the account in use from the main menu: change of user (N4) and the registration
// wizard (N5).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "client/mainwindow/mainwindow.h"
#include "client/mainwindow/sessionreset.h"
#include "client/roles/callcontrol.h"
#include "client/roles/registrationwizard.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/ui/questionbox.h"
#include "platform/net/serversocket.h"

bool TTntForm1::AccountSwitchRefused() const {
  if (!OpenQuestionBoxes().isEmpty()) return true;
  if (Role<RegistrationWizard>::Get().Visible()) return true;
  if (TntForm11 && TntForm11->isVisible()) return true;
  if (timerItem(15)->Enabled()) return true;  // a login waits for its answer
  // A call, or one being set up, would go on under the next account with the options of
  // none: the account stays until it has ended.
  CallControl& call = Role<CallControl>::Get();
  return (Timer1 && Timer1->isActive()) || call.CallSetupFlag() || call.PeerPlayerCount() >= 1;
}

void TTntForm1::LeaveAccount() {
  // Without "remember password" the digest, which logs in like the password, does not stay
  // behind for the next user of the machine.
  ForgetPasswordUnlessRemembered(OwnUserNumber());
  WSocket1->close();
  ResetSession();
  ResetOptions();
  Session.accountLoaded.store(false);
  ShowAccountNumber(QString());  // captions empty, tray hint "Varnel "
}

void TTntForm1::N4Click() {
  if (AccountSwitchRefused()) return;
  LeaveAccount();
  if (!TntForm11) return;
  TntForm11->TntEdit1->clear();
  TntForm11->TntComboBox1->setCurrentIndex(-1);
  TntForm11->TntComboBox1->clearEditText();
  TntForm11->TntCheckBox1->setChecked(false);
  TntForm11->TntCheckBox2->setChecked(false);
  TntForm11->ShowModal();
}

void TTntForm1::N5Click() {
  if (AccountSwitchRefused()) return;
  LeaveAccount();
  RegistrationWizard& wizard = Role<RegistrationWizard>::Get();
  wizard.EnableButtons();
  wizard.Show();
}
