#pragma once
// The viewer of the peer's shared screen, "远程桌面控制": a top-level window with its own
// task-bar button showing the peer's screen at 1:1 in device pixels, from the top-left corner
// of its panel, so that a position over the picture is a position on the peer's screen. The
// mouse clicks and keys typed into it go to the peer only; a key held when the window loses
// the focus or closes is released at the peer. Made on first use, freed once hidden.
#include <QImage>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

#include "client/remote/remotecommands.h"
#include "platform/vcl/form.h"

class QMouseEvent;

// Image1: the picture, painted 1:1 in device pixels.
class TScreenImage : public QWidget {
  Q_OBJECT
 public:
  explicit TScreenImage(QWidget* parent);
  void SetPicture(const QImage& image);
  const QImage& Picture() const { return picture_; }
  // A position of the widget as a pixel of the picture.
  QPoint PixelAt(QPointF at) const;

  std::function<void(QMouseEvent*)> onPress, onRelease, onDoubleClick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
};

class TTntForm35 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm35(QWidget* parent = nullptr);

  QWidget* Panel1 = nullptr;
  TScreenImage* Image1 = nullptr;

  // What the viewer's input does (the remote desktop sets them).
  std::function<void(std::uint32_t message, QPoint at)> onMouse;
  std::function<void(const RemoteKey& key)> onKey;
  std::function<void()> onClose;
  // Whether the calls's in-call flag is set (input is sent only then).
  std::function<bool()> inCall;

  // Sizes the picture and the window's limits for a screen of width x height.
  void SizeTo(int width, int height);
  void ShowScreen(const QImage& image);
  // Whether the window is the active one (mouse positions are sampled only then).
  bool ViewerActive() const { return viewerActive_; }
  // The pointer as a pixel of the picture.
  QPoint PointerPixel() const;

  void TntFormCreate();
  void TntFormClose();
  void Image1MouseDown(QMouseEvent* e);
  void Image1MouseUp(QMouseEvent* e);
  void Image1DblClick(QMouseEvent* e);

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Key(const QKeyEvent& k);
  void ReleaseHeldKeys();
  bool viewerActive_ = false;
  // The buttons pressed over the picture and not yet released.
  Qt::MouseButtons pressed_;
  // The keys sent down and not yet up, by virtual key, scan code and extended bit.
  QSet<quint32> held_;
};

extern QPointer<TTntForm35> TntForm35;

// Whether `object` belongs to the viewer, whose keys are the peer's alone: the program's
// own key handling leaves them alone.
bool IsRemoteViewerInput(const QObject* object);
