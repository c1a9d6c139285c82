#pragma once
// What a shared screen's state machine reaches outside itself: the call's peer session, the
// question to the user, the call window's button and mark, the viewer window and the debug
// log. The program's is RemoteDesktopWindows (remotedesktopwindows.h); tests give their own.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstddef>
#include <optional>

class RemoteDesktopPort {
 public:
  virtual ~RemoteDesktopPort() = default;

  // The call's peer session.
  virtual bool InCall() = 0;
  virtual int Players() = 0;
  virtual bool SendCommand(const QByteArray& body) = 0;
  virtual bool SendScreen(const QByteArray& update) = 0;
  // Bytes waiting at normal priority for the peer; nothing when that cannot be told.
  virtual std::optional<std::size_t> QueuedBytes() = 0;

  // Asks the user whether the peer may see and control the screen (answers no by itself
  // after a while); true for yes. CloseQuestion answers an open question no.
  virtual bool AskToShare() = 0;
  virtual void CloseQuestion() = 0;
  // A notice with message line `line`.
  virtual void Notice(int line) = 0;

  // The call window's request button and its sharing mark.
  virtual void EnableButton(bool on) = 0;
  virtual void ShowSharingMark(bool on) = 0;

  // The viewer window: opened at the peer's screen size, shown a new image, closed.
  virtual void OpenViewer(int width, int height) = 0;
  virtual void ShowScreen(const QImage& image) = 0;
  virtual void CloseViewer() = 0;
  // The pointer over the viewer's picture, when the viewer is the active window.
  virtual std::optional<QPoint> ViewerPointer() = 0;

  // A line of the debug log, in its upper or lower memo.
  virtual void Trace(const QString& line, bool upper) = 0;
};
