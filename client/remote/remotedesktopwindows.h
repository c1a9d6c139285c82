#pragma once
// The program's side of the remote desktop: its state machine on the call's peer session,
// the question box, the call window's button and mark, the viewer TTntForm35 and the debug
// log; the screen and the input of the X server. Main thread only.
#include <QPointer>

#include "client/remote/remotedesktop.h"
#include "client/remote/remotedesktopport.h"
#include "client/roles/screensharing.h"

class TTntForm26;

class RemoteDesktopWindows : public RemoteDesktopPort {
 public:
  bool InCall() override;
  int Players() override;
  bool SendCommand(const QByteArray& body) override;
  bool SendScreen(const QByteArray& update) override;
  std::optional<std::size_t> QueuedBytes() override;
  bool AskToShare() override;
  void CloseQuestion() override;
  void Notice(int line) override;
  void EnableButton(bool on) override;
  void ShowSharingMark(bool on) override;
  void OpenViewer(int width, int height) override;
  void ShowScreen(const QImage& image) override;
  void CloseViewer() override;
  std::optional<QPoint> ViewerPointer() override;
  void Trace(const QString& line, bool upper) override;

 private:
  QPointer<TTntForm26> question_;
};

// The program's remote desktop, made on first use (it opens its own connections to the X
// server then); FreeRemoteDesktop ends it (a reset of the client's state).
RemoteDesktop& TheRemoteDesktop();
// The remote desktop when it was made already, else null (work that has nothing to do before).
RemoteDesktop* MadeRemoteDesktop();
void FreeRemoteDesktop();
