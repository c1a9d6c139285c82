#include "platform/vcl/imagelist.h"

namespace vcl {

QColor fromTColor(quint32 tcolor) {
  return QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
}

int TImageList::AddMasked(const QImage& image, QColor mask) {
  if (image.isNull()) return -1;
  QImage img = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = mask.rgb() & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  images_.append(img);
  return Count() - 1;
}

QPixmap TImageList::pixmap(int index) const {
  if (index < 0 || index >= Count()) return {};
  return QPixmap::fromImage(images_.at(index));
}

QImage TImageList::image(int index) const {
  if (index < 0 || index >= Count()) return {};
  return images_.at(index);
}

}  // namespace vcl
