#pragma once
// The capture's preview: a child widget that fills the window the client gave and paints the
// latest frame of its feed. Main thread only.
#include <QWidget>
#include <memory>

#include "outside/cap/previewfeed.h"

namespace cap {

class Preview : public QWidget {
  Q_OBJECT
 public:
  Preview(QWidget* window, std::shared_ptr<PreviewFeed> feed);
  bool HasPicture() const;
  void FitToWindow();
  // The feed holds a new frame.
  void Refresh();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::shared_ptr<PreviewFeed> feed_;
  QImage shown_;
};

}  // namespace cap
