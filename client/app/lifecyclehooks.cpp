#include "client/app/lifecyclehooks.h"

#include "client/mainwindow/mainwindow.h"

#include "client/session/loginwindow.h"
#include "client/session/pingwatchdog.h"

#include "client/l10n/language.h"
#include "client/l10n/languagesetting.h"
#include "client/ui/notices.h"
#include "client/session/session.h"

namespace lifecycle {

void InitSpeechCodec() {}
void StartPingWatchdog() {
  if (TntForm1) TntForm1->StartWatchdog();
}
void InstallVideoCodec() {}
int CountCaptureDevices() { return 0; }
void LoadEncoderState(const QByteArray&) {}
void LoadLanguageAtStart() {
  // A setting that cannot be read, or names a language that is not installed, still starts
  // the program: the loader falls back to English.
  LoadLanguage(ReadLanguageSetting());
}
void CreateVideoBuffer(qint64) {}
void CreateMediaLocks() {}
void InitDockState(TTntForm1&, bool, int) {}
void ShowOldDirectXNotice() { ShowNoticeLine(54); }
void LoadSkinAtStart() {}
void ShowRegistrationWizard() {
  // Until the wizard exists, a first start offers the login dialog, through which an account
  // that exists on the server can log in and become a local one.
  if (TntForm1) TntForm1->timerItem(0)->SetEnabled(true);
}
void SelectAccountInLoginDialog() {
  if (TntForm11) TntForm11->TntComboBox1Change(nullptr);
}

int StatusButtonLine() {
  switch (Session.currentPresence) {
    case PresenceOnline: return Session.state == SessionLoggedIn ? 90 : 93;
    case PresenceInvisible: return 91;
    case PresenceAway: return 92;
    default: return -1;
  }
}
void SetContactBarCharset(std::uint8_t) {}

int PeerPlayerCount() { return 0; }
void StopPortSearch() {}
void ClosePeerSessionSync() {}
void ClearInCall() {}

void SetMessageManagerClosing() {}
void ResetSession() {}
void ForgetCapturePropertyPages() {}
void ClosePeerSessionAsync() {}
void CloseVideoCapture() {}
void CloseVideoCompressor() {}
void ClosePlayer() {}
void FreeMediaResources() {}
void FreeMixers() {}
void UnloadSkin() {}

}  // namespace lifecycle
