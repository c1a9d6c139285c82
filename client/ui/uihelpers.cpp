/*
 * Two small drawing and text helpers with no shared state.
 */
#include "client/ui/uihelpers.h"

#include <QPainter>

QByteArray IntToAnsiString(std::int32_t value, QByteArray& out) {
  out = QByteArray::number(value);
  return out;
}

void Draw3DRect(const QRect& r, QPainter& canvas, std::uint8_t raised) {
  const QColor light = raised == 1 ? Qt::white : QColor(128, 128, 128);
  const QColor dark = raised == 1 ? QColor(128, 128, 128) : Qt::white;
  // Saving and restoring the painter keeps the caller's pen. The top and left edges take the light
  // colour, the others the dark.
  canvas.save();
  canvas.setPen(light);
  canvas.drawLine(r.topLeft(), r.topRight());
  canvas.drawLine(r.topLeft(), r.bottomLeft());
  canvas.setPen(dark);
  canvas.drawLine(r.bottomRight(), r.bottomLeft());
  canvas.drawLine(r.bottomRight(), r.topRight());
  canvas.restore();
}
