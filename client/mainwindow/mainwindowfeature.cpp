// The main window as a feature: its docking state at its place in the start-up and the
// close, the queue of user-record requests that it sends, its once-a-second housekeeping, and
// what of it the windows below it reach through roles (the windows it frees on request, the
// upgrade's menu item), what the features below it show in it (Role<MainWindowShell>) and
// what it does on the server's replies (MainWindowActions).
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include "client/frames/serverreader.h"
#include "client/l10n/language.h"
#include "client/l10n/translateform.h"
#include "client/mainwindow/housekeeping.h"
#include "client/mainwindow/mainwindow.h"
#include "client/mainwindow/mainwindowactions.h"
#include "client/mainwindow/sessionreset.h"
#include "client/roles/callstatistics.h"
#include "client/roles/freeableforms.h"
#include "client/roles/mainwindowshell.h"
#include "client/roles/upgrademenuitem.h"
#include "client/seam/features.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "platform/vcl/trayicon.h"

namespace mainwindowfeature_cpp {

// Each method looks up TntForm1 first and does nothing when the main window does not exist, so
// features may call the shell before the window is made or after it is gone; CycleIcons then
// reports false.
class Shell : public MainWindowShell {
 public:
  void ShowAccountNumber(const QString& number) override {
    TTntForm1* w = TntForm1;
    if (!w) return;
    w->setWindowTitle(number);
    w->ElPanel2->setText(number);
    // The tray hint is built from the title that was just set, so it is the fixed prefix followed
    // by the number.
    w->CoolTrayIcon1->setHint(QStringLiteral("Varnel ") + w->windowTitle());
  }
  void ShowStatusPicture(int imageIndex) override {
    if (TntForm1) TntForm1->QvSpeedButton3->setProperty("ImageIndex", imageIndex);
  }
  void ShowStatusText(const QString& text) override {
    if (TntForm1) TntForm1->QvSpeedButton3->setText(text);
  }
  void ShowMainWindow() override {
    if (TntForm1) TntForm1->ShowMainWindow();
  }
  void SetCycleIcons(bool on) override {
    if (TntForm1) TntForm1->SetCycleIcons(on);
  }
  bool CycleIcons() override { return TntForm1 && TntForm1->CycleIcons(); }
  void ShowTrayMenu(bool on) override {
    // Switching off passes a null menu, so the tray icon then offers no menu at all.
    if (TntForm1) TntForm1->CoolTrayIcon1->setPopupMenu(on ? TntForm1->TntPopupMenu1 : nullptr);
  }
  void Translate() override {
    TTntForm1* w = TntForm1;
    if (!w) return;
    TranslateForm(w);
    // Only a line of 0 or more indexes MessageTable; for a negative line the status button keeps
    // the text that TranslateForm gave it.
    const int line = StatusButtonLine();
    if (line >= 0 && w->QvSpeedButton3) w->QvSpeedButton3->setText(MessageTable[line]);
    w->setFont(LanguageFont());
    // sendEvent delivers the LanguageChange event at once, so the window's own handling of it runs
    // before Translate returns.
    QEvent changed(QEvent::LanguageChange);
    QCoreApplication::sendEvent(w, &changed);
  }
  void ShowMessageLines(const QStringList& lines) override {
    if (TntForm1) TntForm1->ShowMessageLines(lines);
  }
};

// These objects live for the whole program, because the installer hands out their addresses.
Shell shell;
MainWindowActions actions;

// Built on the first call and replaced by SetHousekeepingSender; while it is empty, the timer
// sends with SendFrame.
HousekeepingSender& sender() {
  static HousekeepingSender send;
  return send;
}

class MainWindowFreeableForms : public FreeableForms {
 public:
  void RegisterFreeableForm(QWidget* window) override {
    if (TntForm1) TntForm1->RegisterFreeableForm(window);
  }
};

class MainMenuUpgradeItem : public UpgradeMenuItem {
 public:
  void EnableUpgradeItem() override {
    if (TntForm1 && TntForm1->N46) TntForm1->N46->setEnabled(true);
  }
  void ClickUpgradeItem() override {
    // The click runs only while the item is enabled, so the role cannot start an upgrade that the
    // menu itself would refuse.
    if (TntForm1 && TntForm1->N46 && TntForm1->N46->isEnabled()) TntForm1->N46Click();
  }
};

MainWindowFreeableForms freeableForms;
MainMenuUpgradeItem upgradeItem;

const FeatureInstaller kInstaller("mainwindow", [](FeatureHost& host) {
  host.life.Add(LifeStep::DockState, [] {
    if (TntForm1) TntForm1->InitDockState();
  });
  host.life.Add(LifeStep::CloseMediaResources, [] {
    if (TntForm1) TntForm1->Docking.FreeDockState();
  });
  host.life.Add(LifeStep::Skin, [] {
    if (TntForm1) TntForm1->Skins.LoadAtStart(XpOrLater, Win9xClassic);
  });
  host.life.Add(LifeStep::CloseSessionReset, [] { ResetSession(); });
  host.life.Add(LifeStep::UnloadSkin, [] {
    if (TntForm1) TntForm1->Skins.Unload();
  });
  // One queue is shared three ways: other features reach it through this role, the timer below
  // sends from it, and the host reset empties it.
  host.SetRole<UserRecordRequests>(&UserRecordRequestQueue());
  host.SetRole<FreeableForms>(&freeableForms);
  host.SetRole<UpgradeMenuItem>(&upgradeItem);
  host.SetRole<MainWindowShell>(&shell);
  // The session actions are not a host role; they are installed through their own setter.
  SetProgramSessionActions(&actions);
  host.AddReset([] { UserRecordRequestQueue().Clear(); });
});

}  // namespace mainwindowfeature_cpp

void SetHousekeepingSender(HousekeepingSender send) {
  mainwindowfeature_cpp::sender() = std::move(send);
}

// On every tick, hidden on-demand forms are freed and the last second's call statistics are shown,
// whatever the session state; the next user-record request is sent only while logged in.
void TTntForm1::RxTimerEvent8Timer(QObject*) {
  OnDemandForms().FreeHiddenForms();
  Role<CallStatistics>::Get().ShowLastSecond();
  if (Session.state.load() != SessionLoggedIn) return;  // the queue keeps its numbers
  const HousekeepingSender& custom = mainwindowfeature_cpp::sender();
  UserRecordRequestQueue().SendNext([&custom](const QByteArray& body) {
    // A custom sender gets the same frame type and body that SendFrame would, and its result goes
    // back to SendNext.
    return custom ? custom(FrameUserInfo, body) : SendFrame(FrameUserInfo, body);
  });
}
