/*
 * Stores a gradient's type, start and end colours and back style, firing OnChange from its setters
 * (SetBackStyle and SetGradientType only on a real change), and paints the gradient into a
 * rectangle. The linear types split one side into 256 bands carrying colour steps 0 to 255. The
 * symmetric types step one pixel line at a time from both edges toward the middle.
 */
#include "platform/outlookbar/gradient.h"

#include <QPainter>
#include <algorithm>

namespace {

// Step i of n from `from` to `to`: i = 0 gives `from`, i = n gives `to`. With n = 0 (a body
// one pixel across has no steps) the start colour stands, where MulDiv's -1 would give a
// wrong colour.
QColor gradientStep(const QColor& from, const QColor& to, int i, int n) {
  if (n == 0) return from;
  // Each channel moves from a toward b in proportion i/n through MulDiv; the clamp keeps it within
  // 0 to 255.
  auto channel = [&](int a, int b) { return std::clamp(a + vcl::MulDiv(i, b - a, n), 0, 255); };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

}  // namespace

void TGradient::Change() {
  if (OnChange) OnChange(this);
}

void TGradient::SetBackStyle(TBackStyle v) {
  if (backStyle_ == v) return;
  backStyle_ = v;
  Change();
}

void TGradient::SetGradientType(TGradientType v) {
  if (gradientType_ == v) return;
  gradientType_ = v;
  Change();
}

// Indexes other than 1 and 2 change no colour but still fire OnChange.
void TGradient::SetColor(int index, vcl::TColor color) {
  if (index == 1) startColor_ = color;
  if (index == 2) endColor_ = color;
  Change();
}

void TGradient::AssignTo(TGradient& dest) const {
  dest.gradientType_ = gradientType_;
  dest.startColor_ = startColor_;
  dest.endColor_ = endColor_;
  dest.backStyle_ = backStyle_;
  // The fields are copied directly, so dest fires OnChange once rather than once per setter.
  dest.Change();
}

void TGradient::PaintGradient(QPainter& canvas, const QRect& rect) const {
  if (rect.isEmpty()) return;
  const QColor from = vcl::ToQColor(startColor_), to = vcl::ToQColor(endColor_);
  const int l = rect.x(), t = rect.y(), w = rect.width(), h = rect.height();
  switch (gradientType_) {
    case gtl2r:
      for (int i = 0; i < 256; ++i) {
        // Band i spans MulDiv(i, w, 256) to MulDiv(i + 1, w, 256). Bands whose ends meet, as
        // happens when the width is under 256, are skipped, so a narrow rect shows only some of
        // the colour steps.
        const int x0 = l + vcl::MulDiv(i, w, 256), x1 = l + vcl::MulDiv(i + 1, w, 256);
        if (x1 > x0) canvas.fillRect(x0, t, x1 - x0, h, gradientStep(from, to, i, 255));
      }
      break;
    case gtt2b:
      for (int i = 0; i < 256; ++i) {
        const int y0 = t + vcl::MulDiv(i, h, 256), y1 = t + vcl::MulDiv(i + 1, h, 256);
        if (y1 > y0) canvas.fillRect(l, y0, w, y1 - y0, gradientStep(from, to, i, 255));
      }
      break;
    case gts2c: {
      // For w = 5, half = 2: columns 0 and 4 get from, 1 and 3 get step 1, and column 2 gets to
      // from both fills. For an even width the last pass overwrites one column of the pass before
      // it.
      const int half = w / 2;
      for (int i = 0; i <= half; ++i) {
        const QColor c = gradientStep(from, to, i, half);
        canvas.fillRect(l + i, t, 1, h, c);
        canvas.fillRect(l + w - 1 - i, t, 1, h, c);
      }
      break;
    }
    case gttb2c: {
      // The same stepping as gts2c, applied to rows from the top and bottom edges toward the
      // middle.
      const int half = h / 2;
      for (int i = 0; i <= half; ++i) {
        const QColor c = gradientStep(from, to, i, half);
        canvas.fillRect(l, t + i, w, 1, c);
        canvas.fillRect(l, t + h - 1 - i, w, 1, c);
      }
      break;
    }
  }
}
