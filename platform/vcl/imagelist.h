#pragma once
// An image list: pictures of one size added in order, addressed by index. Pixels of the mask
// colour are transparent. Controls that draw from a list watch it through a TChangeLink.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <vector>

namespace vcl {

class TChangeLink;

// A Delphi TColor value ($00BBGGRR; the high byte selects a palette and is ignored here).
QColor fromTColor(quint32 tcolor);

class TImageList {
 public:
  explicit TImageList(QSize size = QSize(32, 32)) : size_(size) {}
  // A copy has the same pictures and nobody watching it.
  TImageList(const TImageList& other) : size_(other.size_), images_(other.images_) {}
  TImageList& operator=(const TImageList& other);
  // Every link still attached loses the list and hears of it.
  ~TImageList();

  QSize size() const { return size_; }
  int Width() const { return size_.width(); }
  int Height() const { return size_.height(); }
  int Count() const { return static_cast<int>(images_.size()); }
  // Adds a picture, making `mask` transparent; returns its index, or -1 for a null picture.
  int AddMasked(const QImage& image, QColor mask);
  // The picture with its transparency; a null pixmap for an index out of range.
  QPixmap pixmap(int index) const;
  QImage image(int index) const;
  void Clear();

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);

 private:
  void Change();

  QSize size_;
  QList<QImage> images_;
  std::vector<TChangeLink*> links_;
};

}  // namespace vcl
