/*
 * Runs a call's video as the peer player count changes. When the count rises to two, the media are
 * opened, the call window is shown and the other features' Up work runs. When it falls below two,
 * the window is hidden, the Down work runs and a message is posted whose handler later closes the
 * capture, encoder, peer session and player. File-local state keeps the last count seen and the
 * capture's property page. The capture and the encoder are closed between the video sender's Hold
 * and Release.
 */
#include "client/video/callmedia.h"

#include <QPointer>
#include <QWidget>

#include "client/calls/callcomponents.h"
#include "client/calls/peersession.h"
#include "client/roles/callaudio.h"
#include "client/roles/callwindowdisplay.h"
#include "client/roles/fullscreenvideo.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/role.h"
#include "client/seam/timerpool.h"
#include "client/store/appstate.h"
#include "client/video/callhooks.h"
#include "client/video/callvideowindow.h"
#include "client/video/mediadevicelist.h"
#include "client/video/videoreceiver.h"
#include "client/video/videosender.h"
#include "outside/cap/cap.h"
#include "platform/media/videoformat.h"
#include "platform/win/messages.h"

namespace callmedia_cpp {
// Starts at 0, so a first count of two or more counts as a rise. ResetCallMedia sets it back to 0.
int lastPlayers = 0;
// Being a QPointer, a page already destroyed reads as null, and deleting null does nothing.
QPointer<QWidget> capturePage;

// The first character sits in the lowest byte: for example 0x64636261 gives "abcd".
QString fourccText(std::uint32_t f) {
  QString s;
  for (int i = 0; i < 4; ++i) s += QChar(static_cast<char>((f >> (8 * i)) & 0xff));
  return s;
}

// An item that TimerItem does not find is skipped.
void enableItem(int item, bool on) {
  if (TQVTimerItem* t = TimerItem(item)) t->SetEnabled(on);
}

// The media open before inCall is set and the window is shown. The other features' Up work runs
// last, after the setup timer has stopped and item 2 is enabled.
void callUp() {
  StartCallMedia();
  // A skip counter of 0 makes the encoder restart its sequence, so the call's first encoded frame
  // begins a new sequence.
  Video.skipCounter = 0;
  PeerState.inCall = true;
  Role<CallWindowDisplay>::Get().ShowForCall();
  StopCallSetupTimer();
  enableItem(2, true);
  CallEdges().Run(CallEdge::Up);
}

// While quitting, the timer items are left untouched. The media are not closed here but by
// EndCallMedia once the posted message is handled.
void callDown() {
  PeerState.inCall = false;
  if (!Quitting) enableItem(5, false);
  // The full-screen video is brought back before the remote panel is hidden and its menu item
  // disabled.
  LeaveRemoteFullScreen();
  CallVideoWindow& window = Role<CallVideoWindow>::Get();
  window.HideRemoteVideo();
  window.EnableFullScreenItem(false);
  Role<CallWindowDisplay>::Get().HideAfterCall();
  StopCallSetupTimer();
  if (!Quitting) enableItem(2, false);
  CallEdges().Run(CallEdge::Down);
  // Posted rather than called, so the closing runs after this handler and the Down work have
  // returned.
  if (QObject* window = MainWindowObject()) win::postAppMessage(window, win::WM_END_CALL_MEDIA);
}
}  // namespace callmedia_cpp

// Enumerates first if no count exists yet. An index past the end drops to the last device: vDevice
// 3 with 2 cameras becomes 1. With 0 cameras it becomes -1, which OpenVideoCapture refuses.
void ClampMediaDevices() {
  EnsureMediaDevicesEnumerated();
  Video.vDevice = std::min(Video.vDevice, Video.videoCount - 1);
  Video.aInDevice = std::min(Video.aInDevice, Video.audioInCount - 1);
  Video.aOutDevice = std::min(Video.aOutDevice, Video.audioOutCount - 1);
}

bool OpenVideoCapture() {
  // Without a camera there is nothing to open: the device -1 is never asked for.
  if (Video.vDevice < 0) return false;
  Video.priorityLowered = false;
  std::uint32_t fourcc = 0;
  std::int32_t sampleSize = 0;
  std::int16_t bitCount = 0;
  // The capture reports its format through the three out-parameters. They are stored even when
  // opening fails, and StartCallMedia hands them to the encoder.
  const std::int32_t hr = qvDSOpen(Video.vDevice, Video.captureWidth, Video.captureHeight,
                                   Role<CallVideoWindow>::Get().LocalVideo(), VideoFrameCallback,
                                   &fourcc, &sampleSize, &bitCount);
  Video.fourcc = fourcc;
  Video.sampleSize = sampleSize;
  Video.bitCount = bitCount;
  DebugLog(QStringLiteral("Open video, hr = %1, FRCC = %2, sampleSize = %3, bitCount= %4.")
               .arg(hr)
               .arg(callmedia_cpp::fourccText(fourcc))
               .arg(sampleSize)
               .arg(bitCount),
           DebugMemo::Lower);
  // A failed open is closed again, which also leaves captureOpen false.
  if (hr != 0) {
    CloseVideoCapture();
    return false;
  }
  Video.captureOpen = true;
  return true;
}

// Any property page is deleted first, and captureOpen is cleared only after the library has
// closed.
void CloseVideoCapture() {
  delete callmedia_cpp::capturePage.data();
  TheVideoSender().Hold();
  qvDSClose();
  TheVideoSender().Release();
  Video.captureOpen = false;
}

// The flag drops while the sender is held, before the encoder itself closes.
void CloseVideoCompressor() {
  TheVideoSender().Hold();
  Video.compressorOpen = false;
  TheVideoEncoder().CloseVideoEncoder();
  TheVideoSender().Release();
}

// Item 1 stays disabled through the call; only EndCallMedia re-enables it, and only while
// quitting. An open encoder is always closed and reopened for the current capture format. Without
// an open capture it stays closed, yet audio still starts.
void StartCallMedia() {
  callmedia_cpp::enableItem(1, false);
  TheVideoReceiver().OpenPlayer();
  ClampMediaDevices();
  if (!Video.captureOpen) OpenVideoCapture();
  if (Video.compressorOpen) CloseVideoCompressor();
  if (Video.captureOpen) {
    Video.compressorOpen = TheVideoEncoder().OpenVideoEncoder(
        false, Video.captureWidth, Video.captureHeight, Video.fourcc, Video.sampleSize,
        Video.bitCount, media::kFourccWMV3);
    DebugLog(QStringLiteral("compressOpen"), DebugMemo::Lower);
  }
  Role<CallAudio>::Get().StartCallAudio();
}

// Only crossings of two count: 1→2 brings the call up, 2→3 does nothing, 3→1 takes it down, and
// 0→3 brings it up once.
void PeerPlayersChanged() {
  const int now = PeerPlayerCount();
  const int before = callmedia_cpp::lastPlayers;
  callmedia_cpp::lastPlayers = now;
  if (before < 2 && now >= 2) callmedia_cpp::callUp();
  if (before >= 2 && now < 2) callmedia_cpp::callDown();
}

// An exception while closing the capture or encoder is swallowed, so audio, the peer session and
// the player are still closed.
void EndCallMedia() {
  try {
    if (Video.captureOpen) CloseVideoCapture();
    if (Video.compressorOpen) CloseVideoCompressor();
  } catch (...) {
  }
  Role<CallAudio>::Get().EndCallAudio();
  ClosePeerSession(false);
  TheVideoReceiver().ClosePlayer();
  if (Quitting) callmedia_cpp::enableItem(1, true);
}

// The player is resized to the remote panel only when the remote video was the one full screen.
void LeaveRemoteFullScreen() {
  CallVideoWindow& window = Role<CallVideoWindow>::Get();
  if (!window.LeaveRemoteFullScreen()) return;
  if (QWidget* panel = window.RemoteVideo()) videoPlayer().Resize(panel->width(), panel->height());
}

// Any earlier page is deleted, so at most one exists. The new one is kept in capturePage so that
// CloseVideoCapture and ResetCallMedia can delete it, and it is deleted at once when
// qvPropertyPage fails.
bool ShowCaptureProperties(QWidget* owner) {
  if (!Video.captureOpen) return false;
  delete callmedia_cpp::capturePage.data();
  auto* form = new QWidget(owner, Qt::Window);
  form->setObjectName(QStringLiteral("Form31"));
  callmedia_cpp::capturePage = form;
  if (qvPropertyPage(form)) return true;
  delete form;
  return false;
}

int LastPeerPlayerCount() {
  return callmedia_cpp::lastPlayers;
}

// After this, the next count of two brings a call up again.
void ResetCallMedia() {
  callmedia_cpp::lastPlayers = 0;
  delete callmedia_cpp::capturePage.data();
}
