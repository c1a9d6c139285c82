/*
 * Fills three parallel image lists, for online, offline and away, from a text file that holds a
 * count followed by three picture names per portrait; the names are resolved against the file's
 * own folder. A missing or unreadable picture becomes a mask-coloured placeholder, so the three
 * lists stay index-aligned. BuildSmallPortraits derives a smaller list from one of them.
 */
#include "client/mainwindow/portraits.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTextStream>

#include "client/store/programfolder.h"

namespace {

QImage placeholder(QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(vcl::fromTColor(kPortraitMask));
  return img;
}

QImage loadPicture(const QString& folder, const QString& name, QSize size) {
  const QString path = ResolveFileNoCase(folder + '/' + QString(name).replace('\\', '/'));
  QImage img(path);
  if (img.isNull()) return {};
  if (img.size() != size) img = img.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return img;
}

}  // namespace

PortraitLoadResult LoadPortraits(const QString& iniPath, vcl::TImageList& online,
                                 vcl::TImageList& offline, vcl::TImageList& away) {
  PortraitLoadResult r;
  QFile f(ResolveFileNoCase(iniPath));
  // When the file cannot be opened, or its count is not a non-negative number, fileRead stays
  // false and no list is touched.
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return r;
  QTextStream in(&f);
  QString countText;
  in >> countText;
  bool ok = false;
  const int n = countText.toInt(&ok);
  if (!ok || n < 0) return r;
  r.fileRead = true;
  const QString folder = QFileInfo(f.fileName()).absolutePath();
  const QColor mask = vcl::fromTColor(kPortraitMask);
  vcl::TImageList* lists[3] = {&online, &offline, &away};
  for (int i = 0; i < n && i < kMaxPortraits; ++i) {
    QString names[3];
    for (auto& name : names) in >> name;
    // An empty first name means the tokens ran out before the count did; the loop also stops at
    // kMaxPortraits.
    if (names[0].isEmpty()) break;  // the file ended
    for (int k = 0; k < 3; ++k) {
      QImage img = names[k].isEmpty() ? QImage() : loadPicture(folder, names[k], lists[k]->size());
      if (img.isNull()) {
        img = placeholder(lists[k]->size());
        ++r.placeholders;
      }
      lists[k]->AddMasked(img, mask);
    }
    ++r.portraits;
  }
  return r;
}

void BuildSmallPortraits(const vcl::TImageList& big, vcl::TImageList& small) {
  const QColor mask = vcl::fromTColor(kPortraitMask);
  for (int i = 0; i < big.Count(); ++i) {
    // Each image is first put on a 32 x 32 mask field, so a smaller image is padded at the right
    // and bottom and a larger one is cropped before the scaling.
    QImage field(32, 32, QImage::Format_RGB32);
    field.fill(mask);
    {
      QPainter p(&field);
      p.drawImage(0, 0, big.image(i));
    }
    small.AddMasked(field.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation),
                    mask);
  }
}
