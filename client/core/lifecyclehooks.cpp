#include "client/core/lifecyclehooks.h"

namespace lifecycle {

void InitSpeechCodec() {}
void StartPingWatchdog() {}
void InstallVideoCodec() {}
int CountCaptureDevices() { return 0; }
void LoadEncoderState(const QByteArray&) {}
void LoadLanguageAtStart() {}
void CreateVideoBuffer(qint64) {}
void CreateMediaLocks() {}
void InitDockState(TTntForm1&, bool, int) {}
void ShowOldDirectXNotice() {}
void LoadSkinAtStart() {}
void ShowRegistrationWizard() {}
void SelectAccountInLoginDialog() {}

int PeerPlayerCount() { return 0; }
void CloseServerSocket() {}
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
