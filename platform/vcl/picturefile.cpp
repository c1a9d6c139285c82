/*
 * Reads a shipped picture, forcing the bitmap reader for .bmp paths and falling back to QImage's
 * own detection.
 */
#include "platform/vcl/picturefile.h"

#include <QImageReader>

namespace vcl {

QImage ReadPictureFile(const QString& path) {
  if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
    QImageReader bitmap(path, "bmp");
    bitmap.setAutoDetectImageFormat(false);
    QImage img = bitmap.read();
    if (!img.isNull()) return img;
  }
  return QImage(path);
}

}  // namespace vcl
