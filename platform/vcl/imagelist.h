#pragma once
// An image list: pictures of one size added in order, addressed by index. Pixels of the mask
// colour are transparent.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

namespace vcl {

// A Delphi TColor value ($00BBGGRR; the high byte selects a palette and is ignored here).
QColor fromTColor(quint32 tcolor);

class TImageList {
 public:
  explicit TImageList(QSize size = QSize(32, 32)) : size_(size) {}

  QSize size() const { return size_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Adds a picture, making `mask` transparent; returns its index, or -1 for a null picture.
  int AddMasked(const QImage& image, QColor mask);
  // The picture with its transparency; a null pixmap for an index out of range.
  QPixmap pixmap(int index) const;
  QImage image(int index) const;
  void Clear() { images_.clear(); }

 private:
  QSize size_;
  QList<QImage> images_;
};

}  // namespace vcl
