#include "client/ui/menuimages.h"

#include <QPainter>

#include "client/ui/menupainter.h"
#include "platform/vcl/imagelist.h"

namespace menuimages_cpp {

const QColor kMask(255, 0, 255);

// A transparent field: the pictures are drawn with smooth edges, which on a field of the
// mask colour would keep a fringe of it that no mask takes away.
QImage Blank() {
  QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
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
  // Each picture is drawn when the menu first shows it: drawing a letter loads a font that
  // the first window of a start may not use.
  list.SetSource(24, kMask, [](int i) {
    // A letter and a colour of its own for each picture.
    static const char kLetters[] = "PSLHUXYVWABCDEGOMNRKFQTZ";
    // Hues from red through blue, none near the purple of the mask colour.
    const QColor colour = QColor::fromHsv((i * 97) % 260, 170, 200);
    return Tile(colour, QChar::fromLatin1(kLetters[i]));
  });
}

vcl::TImageList& MainMenuImages() {
  static vcl::TImageList list = [] {
    vcl::TImageList l(QSize(16, 16));
    DrawMainMenuImages(l);
    return l;
  }();
  return list;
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

namespace menuimages_search {

using menuimages_cpp::Blank;
using menuimages_cpp::kMask;

// A camera body with its lens; greyed when there is none.
QImage Camera(bool on) {
  QImage img = Blank();
  QPainter p(&img);
  const QColor body = on ? QColor(40, 40, 40) : QColor(170, 170, 170);
  p.fillRect(QRect(2, 5, 10, 7), body);
  p.setBrush(body);
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygon({QPoint(12, 7), QPoint(15, 5), QPoint(15, 12), QPoint(12, 10)}));
  p.setBrush(on ? QColor(90, 160, 255) : QColor(220, 220, 220));
  p.drawEllipse(QRect(4, 6, 4, 4));
  return img;
}

// A round light: green when set, grey when not.
QImage Light(QColor on, bool set) {
  QImage img = Blank();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(80, 80, 80));
  p.setBrush(set ? on : QColor(190, 190, 190));
  p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
  return img;
}

// A globe of meridians for the public address.
QImage Globe(bool set) {
  QImage img = Blank();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(set ? QColor(0, 90, 170) : QColor(160, 160, 160));
  p.setBrush(set ? QColor(150, 200, 255) : QColor(225, 225, 225));
  p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  p.drawEllipse(QRectF(5.5, 2.5, 5, 11));
  p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
  return img;
}

QImage EmptyBox() {
  QImage img = Blank();
  QPainter p(&img);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(QRect(3, 3, 9, 9));
  return img;
}

}  // namespace menuimages_search

void DrawSearchImages(vcl::TImageList& list) {
  using namespace menuimages_search;
  list.Clear();
  const QImage blank = Blank();
  const QImage pictures[18] = {
      Camera(true),
      Camera(false),
      Light(QColor(40, 200, 60), true),
      Light(QColor(40, 200, 60), false),
      Globe(true),
      Globe(false),
      blank,
      blank,
      MenuCheckImages().image(8),
      EmptyBox(),
      menuimages_cpp::Tile(QColor(40, 160, 70), QLatin1Char('+')),
      blank,
      blank,
      menuimages_cpp::Tile(QColor(230, 150, 30), QLatin1Char('M')),
      blank,
      blank,
      menuimages_cpp::Tile(QColor(60, 110, 200), QLatin1Char('i')),
      menuimages_cpp::Tile(QColor(200, 60, 60), QLatin1Char('V')),
  };
  for (const QImage& img : pictures) list.AddMasked(img, kMask);
}

const vcl::TImageList& SearchImages() {
  static const vcl::TImageList list = [] {
    vcl::TImageList l(QSize(16, 16));
    DrawSearchImages(l);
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
