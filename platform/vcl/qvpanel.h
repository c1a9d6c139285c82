#pragma once
// TQvPanel: a panel that never erases its background. Its children, or the video drawn into
// it, cover all of it, and an erase first would flicker between frames.
#include <QFrame>

class TQvPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TQvPanel(QWidget* parent = nullptr);
};
