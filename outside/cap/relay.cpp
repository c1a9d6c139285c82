/*
 * The main thread's side of the capture's queued calls: frames reach the preview and graph news
 * reaches the window.
 */
#include "outside/cap/relay.h"

#include <QCoreApplication>
#include <QEvent>

#include "outside/cap/cap.h"

namespace cap {

Relay::Relay(QWidget* window, std::shared_ptr<PreviewFeed> feed)
    : window_(window), feed_(std::move(feed)) {
  if (window) preview_ = new Preview(window, feed_);
}

Relay::~Relay() {
  delete preview_.data();
}

void Relay::FrameReady() {
  // With no preview, Take still empties the feed so that the next frame can be offered.
  if (preview_)
    preview_->Refresh();
  else
    feed_->Take();
}

void Relay::GraphEvent() {
  if (window_)
    QCoreApplication::postEvent(window_.data(),
                                new QEvent(static_cast<QEvent::Type>(kQvCaptureGraphEvent)));
}

}  // namespace cap
