#include "client/mainwindow/menuimages.h"

#include <QPainter>

#include "client/mainwindow/menupainter.h"
#include "platform/vcl/imagelist.h"

namespace menuimages_cpp {

const QColor kMask(255, 0, 255);

QImage Blank() {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(kMask);
  return img;
}

// A rounded tile in the item's colour with a letter: enough to tell the items apart.
QImage Tile(QColor colour, QChar letter) {
  QImage img = Blank();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(colour.darker(150));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
  QFont f;
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
  return img;
}

}  // namespace menuimages_cpp

void DrawMainMenuImages(vcl::TImageList& list) {
  using namespace menuimages_cpp;
  static const char kLetters[] = "PSLHUXSVWABCDEGLMNRKFQTZ";
  list.Clear();
  for (int i = 0; i < 24; ++i) {
    const QColor colour = QColor::fromHsv((i * 47) % 360, 170, 200);
    list.AddMasked(Tile(colour, QChar::fromLatin1(kLetters[i])), kMask);
  }
}

void DrawLanguageImages(vcl::TImageList& list) {
  using namespace menuimages_cpp;
  // Simplified Chinese, English, Korean, Japanese, Traditional Chinese.
  const QColor fields[5] = {QColor(222, 41, 16), QColor(1, 33, 105), Qt::white, Qt::white,
                            QColor(0, 0, 149)};
  const QColor marks[5] = {QColor(255, 222, 0), QColor(200, 16, 46), QColor(205, 46, 58),
                           QColor(188, 0, 45), QColor(254, 254, 254)};
  list.Clear();
  for (int i = 0; i < 5; ++i) {
    QImage img = Blank();
    QPainter p(&img);
    p.fillRect(QRect(1, 3, 14, 10), fields[i]);
    p.setPen(Qt::gray);
    p.drawRect(QRect(1, 3, 13, 9));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(marks[i]);
    p.drawEllipse(i == 0 || i == 4 ? QRectF(3, 5, 4, 4) : QRectF(5.5, 5.5, 5, 5));
    p.end();
    list.AddMasked(img, kMask);
  }
}

void DrawCheckImages(vcl::TImageList& list) {
  using namespace menuimages_cpp;
  list.Clear();
  for (int i = 0; i < 9; ++i) {
    QImage img = Blank();
    if (i == 8) {
      QPainter p(&img);
      p.setPen(QPen(Qt::black, 2));
      p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(6, 11), QPoint(12, 4)}));
    }
    list.AddMasked(img, kMask);
  }
}

const vcl::TImageList& MenuCheckImages() {
  static const vcl::TImageList list = [] {
    vcl::TImageList l(QSize(16, 16));
    DrawCheckImages(l);
    return l;
  }();
  return list;
}

namespace menuimages_cpp {

// A closed folder: the own account and the three groups in the message manager's tree.
QImage Folder() {
  QImage img = Blank();
  QPainter p(&img);
  p.setPen(QColor(150, 110, 20));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(QRect(1, 3, 6, 2));
  p.drawRect(QRect(1, 5, 13, 9));
  return img;
}

// A grey head and shoulders with a question mark: someone known only by the number.
QImage Stranger() {
  QImage img = Blank();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(90, 90, 90));
  p.setBrush(QColor(185, 185, 185));
  p.drawEllipse(QRectF(4.5, 1.5, 7, 7));
  p.drawChord(QRectF(1.5, 9.5, 13, 11), 0, 180 * 16);
  QFont f;
  f.setPixelSize(7);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(4, 1, 8, 8), Qt::AlignCenter, QStringLiteral("?"));
  return img;
}

// The picture with its mask colour made transparent.
QPixmap Transparent(const QImage& img) {
  QImage out = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      if (out.pixel(x, y) == kMask.rgb()) out.setPixel(x, y, qRgba(0, 0, 0, 0));
  return QPixmap::fromImage(out);
}

}  // namespace menuimages_cpp

QPixmap HistoryFolderPicture() {
  return menuimages_cpp::Transparent(menuimages_cpp::Folder());
}

QPixmap HistoryStrangerPicture() {
  return menuimages_cpp::Transparent(menuimages_cpp::Stranger());
}
