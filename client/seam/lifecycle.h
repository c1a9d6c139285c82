#pragma once
// The places in the start-up and the close where features do their part. The places and
// their order are the program's own (LifeStepNames() lists them in that order, and a test
// pins it); a feature adds its work at its place when it is installed, and a place with no
// work does nothing. Several features may work at one place: they run in the order they were
// added.
#include <array>

#include "client/seam/stepwork.h"

enum class LifeStep : int {
  // The main window's creation.
  SpeechCodec,  // the speech decoder and encoder
  // The server session, the thread that pings the server while logged out, and the call
  // feature's UDP socket and set-up timer; last of the creation.
  PingWatchdog,
  // The initialisation, after the start-up windows exist.
  VideoCodec,    // the video codec's install (its result is not looked at)
  EncoderState,  // the encoder's saved state
  Language,      // the language setting and its files
  VideoBuffer,   // the shared frame buffer
  MediaLocks,
  DockState,  // the main window's docking, from its placement
  Skin,       // only when the skin is switched on
  // The end of the desktop session (WM_QUERYENDSESSION).
  SessionEndMixers,
  // The close request: the call is left first; while a call is up or being set up, the
  // search for the peer's port stops and the peer session closes at once.
  CloseRequestInCall,
  CloseRequestPortSearch,
  CloseRequestPeerSession,
  // The close, in its order.
  CloseMessageManager,
  CloseSessionReset,
  CloseCapturePages,
  // (the tables are closed here)
  ClosePeerSession,
  CloseVideoCapture,
  CloseVideoCompressor,
  ClosePlayer,
  // (the placement is saved, the start-up resources and the watchdog released here)
  CloseMediaResources,  // the frame buffer, the media locks, the docking state
  // After the message loop.
  UnloadSkin,
  Count
};

// The names of the places, in the order above.
const std::array<const char*, static_cast<int>(LifeStep::Count)>& LifeStepNames();

class LifeCycle : public StepWork<LifeStep> {
 public:
  // Run for a close step: an exception of one work is traced and the close goes on.
  void RunGuarded(LifeStep step) const;
};
