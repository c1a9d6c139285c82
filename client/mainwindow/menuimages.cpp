/*
 * Draws the menus' small pictures in code, each 16 x 16 on a magenta field that AddMasked treats
 * as transparent: lettered tiles, simple flags, a check mark and head-and-shoulders pictures. Each
 * Draw function empties the list it is given and refills it. The two accessors build their list
 * once, on first use, and return that same list afterwards.
 */
#include "client/mainwindow/menuimages.h"

#include <QPainter>

#include "client/mainwindow/menupainter.h"
#include "platform/vcl/imagelist.h"

namespace menuimages_cpp {

const QColor kMask(255, 0, 255);

// Every image starts fully in the mask colour, so whatever is not painted comes out transparent.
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
  // The half-pixel inset puts the one-pixel outline on pixel centres, so the 13-pixel tile sits
  // inside the field with a less blurred edge.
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
  // 24 letters, one per image; the terminating null is never read.
  static const char kLetters[] = "PSLHUXSVWABCDEGLMNRKFQTZ";
  list.Clear();
  for (int i = 0; i < 24; ++i) {
    // The hue steps by 47 degrees and wraps, so neighbours differ clearly: image 7 gets 329, and
    // image 8 gets 376 mod 360 = 16.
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
    // Qt strokes a rectangle one pen width larger than its size, so this 13 x 9 frame covers the
    // same 14 x 10 pixels as the fill; antialiasing is switched on only after it, which keeps the
    // frame sharp.
    p.drawRect(QRect(1, 3, 13, 9));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(marks[i]);
    p.drawEllipse(i == 0 || i == 4 ? QRectF(3, 5, 4, 4) : QRectF(5.5, 5.5, 5, 5));
    // The painter is ended before the image is copied into the list, so all of its painting is in
    // the copy.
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

// A small head and shoulders in `shirt`, for the portrait picker's pages.
QImage Bust(QColor shirt, QColor hair) {
  QImage img = Blank();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(shirt);
  p.drawEllipse(QRectF(2, 10, 12, 10));
  p.setBrush(QColor(250, 214, 170));
  p.drawEllipse(QRectF(4.5, 2, 7, 8));
  p.setBrush(hair);
  p.drawChord(QRectF(4.5, 1.5, 7, 6), 0, 180 * 16);
  return img;
}

}  // namespace menuimages_cpp

const vcl::TImageList& PortraitPageImages() {
  using namespace menuimages_cpp;
  static const vcl::TImageList list = [] {
    vcl::TImageList l(QSize(16, 16));
    for (int i = 0; i < 7; ++i) {
      QImage img = Blank();
      if (i == 0) img = Bust(QColor(40, 90, 200), QColor(70, 40, 20));
      if (i == 1) img = Bust(QColor(200, 40, 60), QColor(20, 20, 20));
      if (i == 6) img = Bust(QColor(40, 160, 80), QColor(230, 190, 60));
      l.AddMasked(img, kMask);
    }
    return l;
  }();
  return list;
}
