#pragma once
// The up and down arrows of a header: flat buttons with a 15 x 15 arrow glyph, as large as
// the arrows of a vertical scroll bar. Each sits at (0, 0) on a host panel of its own size.
#include <QAbstractButton>
#include <QImage>

#include "platform/outlookbar/outlookbartypes.h"

class TScrollButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TScrollButton(TArrowStyle style, QWidget* parent = nullptr);

  TArrowStyle ArrowStyle() const { return style_; }
  // Draws the glyph of the new direction.
  void SetArrowStyle(TArrowStyle style);
  const QImage& Glyph() const { return glyph_; }

  // The system's vertical scroll-bar arrow size.
  static QSize ArrowSize();
  // The 15 x 15 arrow picture (black on transparent).
  static QImage ArrowGlyph(TArrowStyle style);

  QSize sizeHint() const override { return ArrowSize(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TArrowStyle style_;
  QImage glyph_;
};
