/*
 * Loads the fifty emoticon pictures into one image list. A missing or wrongly sized file becomes a
 * transparent blank, so every index keeps its place. Emoticons() hands out one shared set that is
 * loaded on first use.
 */
#include "client/messages/emoticonset.h"

#include <QDir>
#include <QPainter>

#include "client/store/programfolder.h"

QString EmoticonSet::Folder() {
  return QDir(ProgramFolder()).filePath(QStringLiteral("emoticons"));
}

bool EmoticonSet::Load(const QString& folder) {
  images_.Clear();
  bool all = true;
  const QDir dir(folder);
  for (int i = 0; i < kCount; ++i) {
    // File names are two digits, zero-padded: index 7 reads 07.png.
    QImage img(dir.filePath(QStringLiteral("%1.png").arg(i, 2, 10, QChar('0'))));
    if (img.isNull() || img.size() != QSize(kSide, kSide)) {
      all = false;
      img = QImage(kSide, kSide, QImage::Format_ARGB32);
      img.fill(Qt::transparent);
    }
    // The pictures carry their transparency; no colour of theirs is a mask.
    images_.AddMasked(img, QColor(1, 2, 3));
  }
  return all;
}

QImage EmoticonSet::Picture(int index) const {
  return images_.image(index);
}

void EmoticonSet::Draw(QPainter& p, QPoint at, int index) const {
  const QImage img = Picture(index);
  if (!img.isNull()) p.drawImage(at, img);
}

EmoticonSet& Emoticons() {
  static EmoticonSet set;
  // Loads only while the list does not hold kCount pictures, and Load's false result is ignored
  // here.
  if (!set.Loaded()) set.Load(EmoticonSet::Folder());
  return set;
}
