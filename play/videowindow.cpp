/*
 * Carries decoded pictures from the reader thread to the main thread through a mutex-guarded slot
 * and paints them in a child widget. Put replaces the held picture and counts it; paintEvent takes
 * it under the lock and scales it over the whole widget, or fills black while there is none yet.
 * In full-screen mode the widget is reparented as a frameless top-level window and copies key
 * presses, key releases and double-clicks to the drain widget.
 */
#include "play/videowindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace play {

void PictureSlot::Put(QImage picture) {
  std::lock_guard lock(mu_);
  // Only the newest picture is kept: one not yet painted is simply replaced, while count_ still
  // grows by one for each Put.
  picture_ = std::move(picture);
  ++count_;
}

QImage PictureSlot::Take() const {
  std::lock_guard lock(mu_);
  return picture_;
}

std::uint64_t PictureSlot::Count() const {
  std::lock_guard lock(mu_);
  return count_;
}

VideoWindow::VideoWindow(QWidget* owner, std::shared_ptr<PictureSlot> slot)
    : QWidget(owner), slot_(std::move(slot)), owner_(owner) {
  setObjectName(QStringLiteral("ActiveMovieWindow"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void VideoWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Take returns by value, so the slot's lock is released before any drawing happens.
  const QImage picture = slot_->Take();
  if (picture.isNull()) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(rect(), picture);
}

void VideoWindow::SetFullScreenMode(bool on) {
  if (on == fullScreen_) return;
  fullScreen_ = on;
  if (on) {
    // The child geometry is saved before reparenting so that leaving full screen restores the
    // window's place inside its owner.
    childGeometry_ = geometry();
    setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    showFullScreen();
  } else {
    setParent(owner_);
    setGeometry(childGeometry_);
    show();
  }
}

void VideoWindow::SetWindowForeground() {
  raise();
  activateWindow();
}

void VideoWindow::forward(QEvent* e) {
  // Nothing is forwarded while the window is still a child, or when no drain is set or it has been
  // destroyed.
  if (!fullScreen_ || !drain_) return;
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat());
    QCoreApplication::sendEvent(drain_, &copy);
  } else if (e->type() == QEvent::MouseButtonDblClick) {
    auto* m = static_cast<QMouseEvent*>(e);
    QMouseEvent copy(m->type(), m->position(), m->globalPosition(), m->button(), m->buttons(),
                     m->modifiers());
    QCoreApplication::sendEvent(drain_, &copy);
  }
}

void VideoWindow::keyPressEvent(QKeyEvent* e) {
  forward(e);
  QWidget::keyPressEvent(e);
}

void VideoWindow::keyReleaseEvent(QKeyEvent* e) {
  forward(e);
  QWidget::keyReleaseEvent(e);
}

void VideoWindow::mouseDoubleClickEvent(QMouseEvent* e) {
  forward(e);
  QWidget::mouseDoubleClickEvent(e);
}

}  // namespace play
