/*
 * Implements the GDI-style helpers: MulDiv arithmetic, conversion of stored colours to Qt colours,
 * ring-by-ring frame drawing that DrawEdge builds on, a per-pixel raster-operation copy between
 * 32-bit images, and a half-size draw that composes through a scratch picture. BevelColors and
 * DrawEdge look up system colours through ToQColor on each call. No function keeps state between
 * calls.
 */
#include "platform/vcl/gdi.h"

#include <QPainter>
#include <cstdint>
#include <limits>

#include "platform/win/syscolor.h"

namespace vcl {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  // Rounding works on magnitudes and the sign goes back afterwards, so it is symmetric: MulDiv(3,
  // 5, 2) gives (15 + 1) / 2 = 8 and MulDiv(-3, 5, 2) gives -8.
  const std::uint64_t num =
      product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
  const std::uint64_t den = c < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(c))
                                  : static_cast<std::uint64_t>(c);
  // Adding half the divisor before dividing rounds halves up in magnitude, that is away from
  // zero once the sign is put back.
  const std::uint64_t q = (num + den / 2) / den;
  const std::int64_t r = negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
  // MulDiv(INT_MAX, 2, 1) computes 4294967294 in 64 bits, which does not fit an int, so the result
  // is -1.
  if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(r);
}

QColor ToQColor(TColor color) {
  // When the high byte is all set, the value is a system colour and its low byte is the index:
  // clBtnShadow looks up index 16. Otherwise the low byte is red, so clTeal (0x00808000) gives red
  // 0, green 128 and blue 128.
  if ((color & kSystemColorFlag) == kSystemColorFlag) return win::sysColor(color & 0xFF);
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void Frame3D(QPainter& p, QRect& rect, const QColor& topLeft, const QColor& bottomRight,
             int width) {
  // Each ring's top and left runs stop one pixel short, so the top-right and bottom-left corners
  // take bottomRight. For a 4x3 rect, the top row fills x 0 to 2 and the right column fills x 3
  // over rows 0 to 2. The rect shrinks even on passes that draw nothing.
  for (int k = 0; k < width; ++k) {
    if (rect.width() > 0 && rect.height() > 0) {
      const int l = rect.x(), t = rect.y(), r = rect.x() + rect.width(),
                b = rect.y() + rect.height();
      p.fillRect(l, t, r - l - 1, 1, topLeft);
      p.fillRect(l, t, 1, b - t - 1, topLeft);
      p.fillRect(r - 1, t, 1, b - t, bottomRight);
      p.fillRect(l, b - 1, r - l, 1, bottomRight);
    }
    rect.adjust(1, 1, -1, -1);
  }
}

void BevelColors(TBevelCut cut, QColor* topLeft, QColor* bottomRight) {
  const QColor shadow = ToQColor(clBtnShadow), light = ToQColor(clBtnHighlight);
  *topLeft = cut == bvLowered ? shadow : light;
  *bottomRight = cut == bvLowered ? light : shadow;
}

void DrawEdge(QPainter& p, const QRect& rect, Edge edge) {
  // This is a copy because Frame3D shrinks the rectangle it is given.
  QRect r = rect;
  if (edge == Edge::RaisedInner)
    Frame3D(p, r, ToQColor(clBtnHighlight), ToQColor(clBtnShadow), 1);
  else
    Frame3D(p, r, ToQColor(cl3DDkShadow), ToQColor(cl3DLight), 1);
}

void RopBlt(QImage& dst, QPoint at, const QImage& src, Rop rop, const QColor& brush) {
  if (dst.isNull() || src.isNull()) return;
  // Other formats are converted so that every scanline can be read as 32-bit QRgb values.
  const QImage s = src.format() == QImage::Format_RGB32 || src.format() == QImage::Format_ARGB32
                       ? src
                       : src.convertToFormat(QImage::Format_RGB32);
  // The clip keeps both the destination index and the source index (x - at.x(), y - at.y()) in
  // range, including when at is negative.
  const QRect target = QRect(at, s.size()).intersected(dst.rect());
  const QRgb pattern = brush.rgb() & 0xFFFFFF;
  for (int y = target.top(); y < target.y() + target.height(); ++y) {
    const auto* sl = reinterpret_cast<const QRgb*>(s.constScanLine(y - at.y()));
    auto* dl = reinterpret_cast<QRgb*>(dst.scanLine(y));
    for (int x = target.left(); x < target.x() + target.width(); ++x) {
      // Alpha is dropped on both sides and the result is stored opaque, so complements such as ~sv
      // in MergePaint flip only colour bits.
      const QRgb sv = sl[x - at.x()] & 0xFFFFFF, dv = dl[x] & 0xFFFFFF;
      QRgb out = sv;
      switch (rop) {
        case Rop::SrcCopy:
          out = sv;
          break;
        case Rop::SrcPaint:
          out = sv | dv;
          break;
        case Rop::SrcErase:
          out = sv & ~dv;
          break;
        case Rop::MergePaint:
          out = ~sv | dv;
          break;
        case Rop::MergeCopy:
          out = sv & pattern;
          break;
      }
      dl[x] = 0xFF000000 | (out & 0xFFFFFF);
    }
  }
}

void DrawHalfSize(QImage& target, QPoint at, const QImage& picture) {
  if (picture.isNull() || target.isNull()) return;
  const QRect area(at, QSize(picture.width() / 2, picture.height() / 2));
  if (area.isEmpty()) return;
  // The scratch holds the area at double size, so the picture lands on it pixel for pixel before
  // the whole is halved back onto area.
  QImage scratch(picture.size(), QImage::Format_ARGB32_Premultiplied);
  scratch.fill(Qt::transparent);
  {
    QPainter s(&scratch);
    // Only the part of the area inside the target has anything to copy.
    const QRect inside = area.intersected(target.rect());
    if (!inside.isEmpty())
      s.drawImage(QRect((inside.x() - area.x()) * 2, (inside.y() - area.y()) * 2,
                        inside.width() * 2, inside.height() * 2),
                  target, inside);
    s.drawImage(0, 0, picture);
  }
  QPainter t(&target);
  t.drawImage(area, scratch);
}

}  // namespace vcl
