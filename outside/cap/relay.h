#pragma once
// The main thread's end of a capture: it holds the client's preview window and our preview
// in it, and the capture thread reaches them only by queued calls to this object, so that no
// widget (nor a pointer that watches one) is read off the main thread.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "outside/cap/preview.h"
#include "outside/cap/previewfeed.h"

namespace cap {

class Relay : public QObject {
  Q_OBJECT
 public:
  // On the main thread; `window` may be null (no preview).
  Relay(QWidget* window, std::shared_ptr<PreviewFeed> feed);
  ~Relay() override;
  Preview* preview() const { return preview_.data(); }
  std::shared_ptr<PreviewFeed> feed() const { return feed_; }

 public slots:
  // A frame waits in the feed: the preview repaints.
  void FrameReady();
  // The capture graph has news: the window hears of it.
  void GraphEvent();

 private:
  QPointer<QWidget> window_;
  QPointer<Preview> preview_;
  std::shared_ptr<PreviewFeed> feed_;
};

}  // namespace cap
