#pragma once
// An image list: pictures of one size added in order, addressed by index. Pixels of the mask
// colour are transparent. Controls that draw from a list watch it through a TChangeLink.
//
// A list may also hold pictures that are read when first asked for (SetSource): a start then
// reads only the pictures its first window shows.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <functional>
#include <vector>

namespace vcl {

class TChangeLink;

// A Delphi TColor value ($00BBGGRR; the high byte selects a palette and is ignored here).
QColor fromTColor(quint32 tcolor);

class TImageList {
 public:
  explicit TImageList(QSize size = QSize(32, 32)) : size_(size) {}
  // A copy has the same pictures and nobody watching it.
  TImageList(const TImageList& other)
      : size_(other.size_),
        images_(other.images_),
        unread_(other.unread_),
        source_(other.source_) {}
  TImageList& operator=(const TImageList& other);
  // Every link still attached loses the list and hears of it.
  ~TImageList();

  QSize size() const { return size_; }
  int Width() const { return size_.width(); }
  int Height() const { return size_.height(); }
  int Count() const { return static_cast<int>(images_.size()); }
  // Adds a picture, making `mask` transparent; returns its index, or -1 for a null picture.
  int AddMasked(const QImage& image, QColor mask);
  // The list's pictures become `count` pictures read when each is first asked for: picture i
  // is `read(i)` with `mask` made transparent. `read` must answer a picture of the list's
  // size for every index (a placeholder where it has none) and the same one each time.
  using Source = std::function<QImage(int index)>;
  void SetSource(int count, QColor mask, Source read);
  // `image` with the pixels of `mask` transparent, as the list keeps it.
  static QImage Masked(const QImage& image, QColor mask);
  // The picture with its transparency; a null pixmap for an index out of range.
  QPixmap pixmap(int index) const;
  QImage image(int index) const;
  void Clear();

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);

 private:
  void Change();
  // Reads picture `index` when it has not been read yet.
  void Read(int index) const;

  QSize size_;
  // Pictures not read yet are null here and marked in unread_.
  mutable QList<QImage> images_;
  mutable std::vector<bool> unread_;
  std::function<QImage(int)> source_;
  std::vector<TChangeLink*> links_;
};

}  // namespace vcl
