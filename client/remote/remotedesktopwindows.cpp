/*
 * Implements the shared screen's port for the running program and holds its single RemoteDesktop,
 * made lazily with X11 screen and input. Peer calls go to the peer session's functions, the
 * question to a question box kept in `question_`, the button and mark to the call window's
 * widgets, and the viewer to TntForm35, whose mouse, key and close callbacks lead back into
 * TheRemoteDesktop. Each widget call first checks that its form exists, so calls made before or
 * after a window lives do nothing.
 */
#include "client/remote/remotedesktopwindows.h"

#include <QLabel>
#include <QToolButton>
#include <memory>

#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/callwindow/callwindow.h"
#include "client/l10n/language.h"
#include "client/remote/remoteviewer.h"
#include "client/seam/debuglog.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"

namespace remotedesktopwindows_cpp {
constexpr int kQuestionLine = 88;
constexpr int kQuestionTicks = 120;  // 12 s, then the box answers no by itself

// Declared before `desktop`, so it is destroyed after it: the desktop keeps a reference to this
// port.
RemoteDesktopWindows windows;
std::unique_ptr<RemoteDesktop> desktop;
}  // namespace remotedesktopwindows_cpp

using namespace remotedesktopwindows_cpp;

RemoteDesktop& TheRemoteDesktop() {
  // The opener refills only what is missing: a null source, or an injector that is null or reports
  // itself unavailable; a source that exists is kept.
  if (!desktop) {
    desktop = std::make_unique<RemoteDesktop>(
        windows, std::shared_ptr<media::ScreenSource>(media::MakeX11ScreenSource()),
        std::shared_ptr<media::InputInjector>(media::MakeX11InputInjector()));
    desktop->SetDisplayOpener([](std::shared_ptr<media::ScreenSource>& source,
                                 std::shared_ptr<media::InputInjector>& injector) {
      if (!source) source = media::MakeX11ScreenSource();
      if (!injector || !injector->Available()) injector = media::MakeX11InputInjector();
    });
  }
  return *desktop;
}

// Callers that only poll, such as the capture tick and the hot key, use this so they never open X
// connections.
RemoteDesktop* MadeRemoteDesktop() {
  return desktop.get();
}

// The next TheRemoteDesktop then builds a new desktop with fresh connections.
void FreeRemoteDesktop() {
  desktop.reset();
}

bool RemoteDesktopWindows::InCall() {
  return PeerState.inCall.load();
}

int RemoteDesktopWindows::Players() {
  return PeerPlayerCount();
}

bool RemoteDesktopWindows::SendCommand(const QByteArray& body) {
  return SendPeerCommand(body.constData(), static_cast<std::int32_t>(body.size()));
}

bool RemoteDesktopWindows::SendScreen(const QByteArray& update) {
  return SendPeerData(kPeerDataScreen, update.constData(),
                      static_cast<std::int32_t>(update.size()));
}

// Without a channel the queue cannot be measured, so nullopt, not zero.
std::optional<std::size_t> RemoteDesktopWindows::QueuedBytes() {
  if (!CurrentPeerChannel()) return std::nullopt;
  return PeerSendQueueBytes(peer::Priority::Normal);
}

// AskYesNo keeps the box in `question_`, which CloseQuestion uses; only kYes counts as yes.
bool RemoteDesktopWindows::AskToShare() {
  return AskYesNo(&question_, MessageLine(kQuestionLine), MessageLine(0), kQuestionTicks) ==
         TTntForm26::kYes;
}

void RemoteDesktopWindows::CloseQuestion() {
  // The QPointer is null once the box is gone, so a late close does nothing.
  if (question_) question_->close();
}

void RemoteDesktopWindows::Notice(int line) {
  ShowNoticeLine(line);
}

void RemoteDesktopWindows::EnableButton(bool on) {
  if (TntForm25 && TntForm25->TntSpeedButton3) TntForm25->TntSpeedButton3->setEnabled(on);
}

void RemoteDesktopWindows::ShowSharingMark(bool on) {
  if (TntForm25 && TntForm25->Image4) TntForm25->Image4->setVisible(on);
}

void RemoteDesktopWindows::OpenViewer(int width, int height) {
  // The callbacks are set once, when the form is made; later opens only resize and raise it.
  if (!TntForm35) {
    TntForm35 = new TTntForm35();
    TntForm35->onMouse = [](std::uint32_t message, QPoint at) {
      TheRemoteDesktop().ViewerMouse(message, at);
    };
    TntForm35->onKey = [](const RemoteKey& key) { TheRemoteDesktop().ViewerKey(key); };
    TntForm35->onClose = [] { TheRemoteDesktop().ViewerClosed(); };
    TntForm35->inCall = [] { return PeerState.inCall.load(); };
  }
  TntForm35->SizeTo(width, height);
  TntForm35->show();
  TntForm35->raise();
  TntForm35->activateWindow();
}

void RemoteDesktopWindows::ShowScreen(const QImage& image) {
  if (TntForm35) TntForm35->ShowScreen(image);
}

void RemoteDesktopWindows::CloseViewer() {
  if (!TntForm35 || !TntForm35->isVisible()) return;
  // Closed from here the viewer tells the peer nothing: whoever closes it has done so.
  auto onClose = std::exchange(TntForm35->onClose, nullptr);
  TntForm35->close();
  if (TntForm35) TntForm35->onClose = std::move(onClose);
}

std::optional<QPoint> RemoteDesktopWindows::ViewerPointer() {
  // Nothing unless the viewer is shown and active, so a pointer over other windows is never
  // sampled.
  if (!TntForm35 || !TntForm35->isVisible() || !TntForm35->ViewerActive()) return std::nullopt;
  return TntForm35->PointerPixel();
}

void RemoteDesktopWindows::Trace(const QString& line, bool upper) {
  DebugLog(line, upper ? DebugMemo::Upper : DebugMemo::Lower);
}
