/*
 * Builds each arrow's glyph once from its style and keeps it until SetArrowStyle draws another.
 * paintEvent fills the face, adds a one-pixel bevel while the button is hovered or held, and
 * centres the glyph.
 */
#include "platform/outlookbar/scrollbutton.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QStyle>

#include "platform/vcl/gdi.h"

TScrollButton::TScrollButton(TArrowStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(style), glyph_(ArrowGlyph(style)) {
  // NoFocus keeps a click from taking the keyboard focus. WA_Hover makes Qt repaint on enter and
  // leave, which the underMouse() test in paintEvent relies on.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  resize(ArrowSize());
}

void TScrollButton::SetArrowStyle(TArrowStyle style) {
  style_ = style;
  glyph_ = ArrowGlyph(style);
  update();
}

QSize TScrollButton::ArrowSize() {
  const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return QSize(extent, extent);
}

QImage TScrollButton::ArrowGlyph(TArrowStyle style) {
  QImage img(15, 15, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // A solid triangle 9 pixels wide and 5 high in the middle of the glyph.
  QPolygon tri;
  if (style == asUp)
    tri << QPoint(7, 5) << QPoint(12, 10) << QPoint(2, 10);
  else
    tri << QPoint(2, 5) << QPoint(12, 5) << QPoint(7, 10);
  p.drawPolygon(tri);
  return img;
}

void TScrollButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, vcl::ToQColor(vcl::clBtnFace));
  const bool sunk = isDown();
  // Flat until the mouse is over it; a frame like a tool button then.
  if (sunk || underMouse()) {
    QRect f = r;
    QColor tl, br;
    vcl::BevelColors(sunk ? vcl::bvLowered : vcl::bvRaised, &tl, &br);
    vcl::Frame3D(p, f, tl, br, 1);
  }
  // A held button moves its glyph one pixel right and down. With a 17-pixel side the glyph sits at
  // (1, 1), or at (2, 2) while held.
  const int shift = sunk ? 1 : 0;
  p.drawImage((r.width() - glyph_.width()) / 2 + shift, (r.height() - glyph_.height()) / 2 + shift,
              glyph_);
}
