#pragma once
// The 50 emoticon pictures (20 x 20, transparent around the face), by the index a message
// carries: emoticons/NN.png in the program folder. The emoticon palette shows them and the
// message views draw them; a picture that could not be read is blank, so every index keeps
// its place.
#include <QImage>
#include <QString>

#include "platform/vcl/imagelist.h"

class QPainter;

class EmoticonSet {
 public:
  static constexpr int kCount = 50;
  static constexpr int kSide = 20;

  // Reads the pictures of `folder`; false when any of them is missing or unreadable.
  bool Load(const QString& folder);
  bool Loaded() const { return images_.Count() == kCount; }
  void Clear() { images_.Clear(); }

  // Picture `index` (a null image outside 0..49).
  QImage Picture(int index) const;
  // Draws picture `index` at `at` over what is there; an index outside 0..49 draws nothing.
  void Draw(QPainter& p, QPoint at, int index) const;
  const vcl::TImageList& Images() const { return images_; }

  // The program's pictures' folder.
  static QString Folder();

 private:
  vcl::TImageList images_{QSize(kSide, kSide)};
};

// The program's pictures, read from Folder() on first use.
EmoticonSet& Emoticons();
