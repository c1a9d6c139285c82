// The account windows as a feature: the registration wizard (Role<RegistrationWizard>, timer
// item 14), the profile editor (Role<ProfileEdit>, the main menu's ProfileEditorWindow) and
// the portrait picker, freed while hidden and closed by the session reset.
#include <QLineEdit>
#include <QPushButton>

#include "client/profiles/portraitpicker.h"
#include "client/profiles/profileeditor.h"
#include "client/profiles/profilepages.h"
#include "client/profiles/registrationwindow.h"
#include "client/profiles/socialoutlets.h"
#include "client/roles/menuwindows.h"
#include "client/roles/profileedit.h"
#include "client/roles/registrationwizard.h"
#include "client/seam/features.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/ondemandwindows.h"
#include "client/seam/resetwork.h"
#include "client/seam/timerpool.h"
#include "client/session/accountrequests.h"
#include "client/session/session.h"

namespace profilefeature_cpp {

using profilepages::ProgramPortraitCount;

class Wizard : public RegistrationWizard {
 public:
  bool Show() override {
    if (!TntForm10) TntForm10 = new TTntForm10(ProgramPortraitCount());
    if (!TntForm10->isVisible()) TntForm10->ShowModal();
    return true;
  }
  bool Visible() override { return TntForm10 && TntForm10->isVisible(); }
  void EnableButtons() override {
    if (TntForm10) TntForm10->EnableButtons();
  }
  void EnableRegistrationButton() override {
    if (TntForm10) TntForm10->TntButton1->setEnabled(true);
  }
  void Close() override {
    if (TntForm10) TntForm10->close();
  }
};

class Editor : public ProfileEdit, public ProfileEditorWindow {
 public:
  void EnableSave() override {
    if (TntForm13) TntForm13->TntButton1->setEnabled(true);
  }
  void EnablePasswordChange() override {
    if (TntForm13) TntForm13->TntButton3->setEnabled(true);
  }
  void Close() override {
    if (TntForm13) TntForm13->hide();
  }
  void ShowProfileEditor() override {
    if (!TntForm13) TntForm13 = new TTntForm13(ProgramPortraitCount());
    // While a request waits for its reply its button stays off: the reply takes the copy
    // or the digest of the request that is under way.
    TntForm13->TntButton1->setEnabled(!AccountRequests.profileUpdate);
    TntForm13->TntButton3->setEnabled(!AccountRequests.passwordChange);
    for (QLineEdit* e : {TntForm13->TntEdit13, TntForm13->TntEdit3, TntForm13->TntEdit4})
      e->clear();
    TntForm13->show();
    TntForm13->showNormal();
    TntForm13->raise();
    TntForm13->activateWindow();
  }
};

Wizard wizard;
Editor editor;

// The wizard once the login dialog's button asked for it: a wizard closed with no account
// and no login under way gives the login dialog back.
void ShowWizardFromLoginDialog() {
  if (TQVTimerItem* item = TimerItem(14)) item->SetEnabled(false);
  if (wizard.Visible()) return;
  wizard.Show();
  TQVTimerItem* login = TimerItem(0);
  if (login && !Session.accountLoaded.load() && !Session.loginAttempt) login->SetEnabled(true);
}

const FeatureInstaller kProfiles("profiles", [](FeatureHost& host) {
  host.SetRole<RegistrationWizard>(&wizard);
  host.SetRole<ProfileEdit>(&editor);
  host.SetRole<ProfileEditorWindow>(&editor);
  host.timers.Add(14, [](QObject*) { ShowWizardFromLoginDialog(); });
  // Both lists belong to the program, not to the host: added once, whatever reinstalls.
  static const bool added = [] {
    OnDemandForms().Add(&TntForm10);
    OnDemandForms().Add(&TntForm13);
    OnDemandForms().Add(&TntForm24);
    ResetWork().Add(ResetStep::CloseWindows, [] {
      if (TntForm10) TntForm10->close();
      if (TntForm13) TntForm13->close();
    });
    return true;
  }();
  (void)added;
  host.AddReset([] {
    delete TntForm24.data();
    delete TntForm13.data();
    delete TntForm10.data();
    ResetSocialOutlets();
  });
});

}  // namespace profilefeature_cpp
