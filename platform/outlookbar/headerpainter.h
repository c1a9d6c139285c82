#pragma once
// How a header of the contact bar draws itself: its caption strip (normal, hot or pressed,
// themed or with bevels, an image at half size, the caption centred) and its body (a tiled
// picture with a raster operation, a plain colour or a gradient).
#include <QImage>

class TmxOutlookBarHeader;

class HeaderPainter {
 public:
  // The header's picture, strip and body, as large as the header.
  static QImage Render(TmxOutlookBarHeader& header);
  // Draws the strip into the top rows of `target`.
  static void PaintStrip(TmxOutlookBarHeader& header, QImage& target);
  // Fills the area below the strip.
  static void PaintBody(TmxOutlookBarHeader& header, QImage& target);
};
