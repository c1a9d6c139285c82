#include "client/remote/remoteviewer.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "client/l10n/language.h"
#include "client/l10n/translateform.h"
#include "client/remote/viewerkeys.h"
#include "platform/vcl/desktop.h"

QPointer<TTntForm35> TntForm35;

TScreenImage::TScreenImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TScreenImage::SetPicture(const QImage& image) {
  picture_ = image;
  // One pixel of the picture is one pixel of the display, whatever the scale.
  picture_.setDevicePixelRatio(devicePixelRatioF());
  update();
}

QPoint TScreenImage::PixelAt(QPointF at) const {
  const qreal r = devicePixelRatioF();
  return QPoint(static_cast<int>(std::floor(at.x() * r)), static_cast<int>(std::floor(at.y() * r)));
}

void TScreenImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x80, 0x80, 0xff));
  if (!picture_.isNull()) p.drawImage(QPoint(0, 0), picture_);
}

void TScreenImage::mousePressEvent(QMouseEvent* e) {
  if (onPress) onPress(e);
}
void TScreenImage::mouseReleaseEvent(QMouseEvent* e) {
  if (onRelease) onRelease(e);
}
void TScreenImage::mouseDoubleClickEvent(QMouseEvent* e) {
  if (onDoubleClick) onDoubleClick(e);
}

TTntForm35::TTntForm35(QWidget* parent) : TTntForm(QStringLiteral("TntForm35"), parent) {
  setWindowTitle(QString::fromUtf8("远程桌面控制"));
  resize(544, 375);
  setFocusPolicy(Qt::StrongFocus);
  Panel1 = vcl::named(new QWidget(this), "Panel1", "TPanel");
  Panel1->setAutoFillBackground(true);
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0xff));  // the colour 16744576
  Panel1->setPalette(pal);
  Panel1->move(0, 0);
  Image1 = vcl::named(new TScreenImage(Panel1), "Image1", "TImage");
  Image1->onPress = [this](QMouseEvent* e) { Image1MouseDown(e); };
  Image1->onRelease = [this](QMouseEvent* e) { Image1MouseUp(e); };
  Image1->onDoubleClick = [this](QMouseEvent* e) { Image1DblClick(e); };
  TntFormCreate();
}

void TTntForm35::TntFormCreate() {
  TranslateWindowAtCreation(this);
}

void TTntForm35::SizeTo(int width, int height) {
  const qreal r = devicePixelRatioF();
  const QSize logical(static_cast<int>(std::ceil(width / r)),
                      static_cast<int>(std::ceil(height / r)));
  QImage blank(width, height, QImage::Format_Indexed8);
  blank.setColorTable({qRgb(0, 0, 0)});
  blank.fill(0);
  Image1->SetPicture(blank);
  Image1->setGeometry(QRect(QPoint(0, 0), logical));
  Panel1->setGeometry(QRect(QPoint(0, 0), logical));
  setMaximumSize(logical);
}

void TTntForm35::ShowScreen(const QImage& image) {
  Image1->SetPicture(image);
}

QPoint TTntForm35::PointerPixel() const {
  return Image1->PixelAt(Image1->mapFromGlobal(QPointF(vcl::desktop().CursorPos())));
}

void TTntForm35::Image1MouseDown(QMouseEvent* e) {
  pressed_ |= e->button();
  if (!inCall || !inCall() || !onMouse) return;
  onMouse(e->button() == Qt::LeftButton ? RemoteLeftDown : RemoteRightDown,
          Image1->PixelAt(e->position()));
}

void TTntForm35::Image1MouseUp(QMouseEvent* e) {
  pressed_ &= ~e->button();
  if (!inCall || !inCall() || !onMouse) return;
  onMouse(e->button() == Qt::LeftButton ? RemoteLeftUp : RemoteRightUp,
          Image1->PixelAt(e->position()));
}

void TTntForm35::Image1DblClick(QMouseEvent* e) {
  // The second press of a double click comes as this event instead of a press, and its
  // release as an ordinary one: it goes to the peer as a press, so that the peer gets two
  // clicks, which are a double click there too. Where a press did come first, it was sent.
  if (pressed_ & e->button()) return;
  Image1MouseDown(e);
}

void TTntForm35::TntFormClose() {
  ReleaseHeldKeys();
  if (onClose) onClose();
}

void TTntForm35::closeEvent(QCloseEvent* e) {
  TntFormClose();
  e->accept();
}

bool TTntForm35::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ShortcutOverride:
      // No shortcut of the program takes a key meant for the peer.
      e->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      Key(*static_cast<QKeyEvent*>(e));
      return true;
    case QEvent::WindowActivate:
      viewerActive_ = true;
      break;
    case QEvent::WindowDeactivate:
      viewerActive_ = false;
      ReleaseHeldKeys();
      break;
    default:
      break;
  }
  return TTntForm::event(e);
}

void TTntForm35::Key(const QKeyEvent& k) {
  // Held keys repeat as presses, as the peer's own keyboard would; the releases Qt puts
  // between them are dropped.
  if (k.type() == QEvent::KeyRelease && k.isAutoRepeat()) return;
  if (!inCall || !inCall() || !onKey) return;
  const std::optional<RemoteKey> key = RemoteKeyOf(k);
  if (!key) return;
  const quint32 id = key->virtualKey | key->scanCode << 8 | (key->flags & kRemoteKeyExtended) << 16;
  if (key->flags & kRemoteKeyUp)
    held_.remove(id);
  else
    held_.insert(id);
  onKey(*key);
}

void TTntForm35::ReleaseHeldKeys() {
  const QSet<quint32> held = std::exchange(held_, {});
  if (!onKey) return;
  for (quint32 id : held) {
    RemoteKey k;
    k.virtualKey = static_cast<std::uint8_t>(id & 0xff);
    k.scanCode = static_cast<std::uint8_t>(id >> 8 & 0xff);
    k.flags = (id >> 16 & kRemoteKeyExtended) | kRemoteKeyUp;
    onKey(k);
  }
}

bool IsRemoteViewerInput(const QObject* object) {
  if (!TntForm35) return false;
  for (const QObject* o = object; o; o = o->parent())
    if (o == TntForm35.data()) return true;
  // The viewer's own top-level window handle.
  if (const auto* w = qobject_cast<const QWindow*>(object)) return TntForm35->windowHandle() == w;
  return false;
}
