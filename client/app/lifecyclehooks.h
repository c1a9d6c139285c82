#pragma once
// The steps of start-up and close that belong to other features of the client (sound, video,
// calls, docking, skins, language, messages). Start-up and close call them in their fixed
// order; each feature fills its step here as it arrives. Until then a step does nothing, and
// every step is safe to call when its feature never started.
#include <QByteArray>
#include <QString>

#include <cstdint>

class TTntForm1;

namespace lifecycle {

// Creation of the main window.
void InitSpeechCodec();       // decoder, then encoder
void StartPingWatchdog();     // the thread that pings the server while logged out

// Initialisation.
void InstallVideoCodec();                 // result ignored
int CountCaptureDevices();                // video capture devices; audio inputs counted too
void LoadEncoderState(const QByteArray& state);
void LoadLanguageAtStart();               // the language setting and its files
void CreateVideoBuffer(qint64 pid);       // the shared frame buffer, 180000 bytes
void CreateMediaLocks();
void InitDockState(TTntForm1& w, bool autoHide, int side);
void ShowOldDirectXNotice();              // message line 54
void LoadSkinAtStart();
void ShowRegistrationWizard();            // modal; returns when the wizard closes
void SelectAccountInLoginDialog();        // the login dialog's account selection

// The language and the session state it shows.
int StatusButtonLine();                   // message line of the status button, -1 to keep it
void SetContactBarCharset(std::uint8_t charset);  // header and highlight fonts of the bar

// The close request during a call.
int PeerPlayerCount();
void StopPortSearch();
void ClosePeerSessionSync();
void ClearInCall();

// The close.
void SetMessageManagerClosing();
void ResetSession();
void ForgetCapturePropertyPages();
void ClosePeerSessionAsync();
void CloseVideoCapture();
void CloseVideoCompressor();
void ClosePlayer();
void FreeMediaResources();  // the frame buffer, the media locks, the docking state
void FreeMixers();           // the two mixer components (session end)
void UnloadSkin();

}  // namespace lifecycle
