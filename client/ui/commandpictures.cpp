/*
 * Draws each command picture with QPainter on a transparent 16 x 16 field and gathers them into
 * one image list, built once on first use, in the order of CommandPicture. Person, Sign and Page
 * draw parts that several pictures combine. Canvas ties a painter to a fresh field, so a picture
 * function only draws and returns the image. ShowCommandPicture hands that list to a menu and sets
 * an item's index into it.
 */
#include "client/ui/commandpictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "client/ui/menupainter.h"
#include "platform/vcl/imagelist.h"

namespace commandpictures {

QImage Field() {
  QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// Members initialize in declaration order, so img must stay declared before p, whose painter opens
// on it.
struct Canvas {
  QImage img = Field();
  QPainter p{&img};
  Canvas() { p.setRenderHint(QPainter::Antialiasing); }
};

// A person's head and shoulders.
void Person(QPainter& p, QColor shirt, qreal dx = 0) {
  p.setPen(QColor(60, 60, 60));
  p.setBrush(QColor(250, 214, 170));
  p.drawEllipse(QRectF(4.5 + dx, 1.5, 6, 6));
  p.setBrush(shirt);
  p.drawChord(QRectF(1.5 + dx, 8.5, 12, 12), 0, 180 * 16);
}

// A small sign in the lower right corner: plus, minus, cross or arrow.
void Sign(QPainter& p, QColor colour, char kind) {
  p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
  switch (kind) {
    case '+':
      p.drawLine(QPointF(12, 8.5), QPointF(12, 14.5));
      p.drawLine(QPointF(9, 11.5), QPointF(15, 11.5));
      break;
    case '-':
      p.drawLine(QPointF(9, 11.5), QPointF(15, 11.5));
      break;
    case 'x':
      p.drawLine(QPointF(9.5, 9), QPointF(14.5, 14));
      p.drawLine(QPointF(14.5, 9), QPointF(9.5, 14));
      break;
    default:  // an arrow to the right
      p.drawLine(QPointF(9, 11.5), QPointF(14.5, 11.5));
      p.drawLine(QPointF(12, 9), QPointF(14.5, 11.5));
      p.drawLine(QPointF(12, 14), QPointF(14.5, 11.5));
      break;
  }
}

QImage Presence(QColor fill, bool ring, bool moon) {
  Canvas c;
  c.p.setPen(QPen(fill.darker(160), 1));
  // With ring, the disc is white and a coloured ring is drawn inside it; with moon, a white circle
  // over the upper right leaves a crescent of the fill colour.
  c.p.setBrush(ring ? Qt::white : fill);
  c.p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  if (ring) {
    c.p.setPen(QPen(fill, 2));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(QRectF(5, 5, 6, 6));
  }
  if (moon) {
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QRectF(6.5, 3.5, 7, 7));
  }
  return c.img;
}

QImage Letter() {
  Canvas c;
  c.p.setPen(QColor(0, 0, 128));
  c.p.setBrush(QColor(255, 255, 224));
  c.p.drawRect(QRectF(1.5, 3.5, 13, 9));
  c.p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
  return c.img;
}

QImage Camera() {
  Canvas c;
  c.p.setPen(QColor(30, 30, 30));
  c.p.setBrush(QColor(70, 70, 80));
  c.p.drawRoundedRect(QRectF(1.5, 4.5, 9, 8), 1.5, 1.5);
  c.p.drawPolygon(
      QPolygonF({QPointF(10.5, 7), QPointF(14.5, 4.5), QPointF(14.5, 12.5), QPointF(10.5, 10)}));
  c.p.setBrush(QColor(110, 180, 255));
  c.p.drawEllipse(QRectF(4, 6.5, 4, 4));
  return c.img;
}

QImage Card() {
  Canvas c;
  c.p.setPen(QColor(70, 90, 130));
  c.p.setBrush(QColor(225, 235, 250));
  c.p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
  c.p.setBrush(QColor(120, 150, 200));
  c.p.drawEllipse(QRectF(2.5, 5, 4, 4));
  c.p.drawLine(QPointF(8.5, 6), QPointF(13.5, 6));
  c.p.drawLine(QPointF(8.5, 9), QPointF(13.5, 9));
  return c.img;
}

QImage Clock() {
  Canvas c;
  c.p.setPen(QColor(60, 60, 60));
  c.p.setBrush(QColor(255, 250, 220));
  c.p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  c.p.setPen(QPen(QColor(150, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
  c.p.drawLine(QPointF(8, 8), QPointF(8, 4));
  c.p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
  return c.img;
}

QImage PersonWith(QColor shirt, QColor sign, char kind) {
  Canvas c;
  Person(c.p, shirt, -1.5);
  Sign(c.p, sign, kind);
  return c.img;
}

QImage Squares(int n) {
  Canvas c;
  c.p.setPen(QColor(40, 80, 140));
  c.p.setBrush(QColor(150, 190, 240));
  // The 14 pixels are shared among n squares with a 2-pixel gap: n = 3 gives a pitch of about 4.67
  // and squares about 2.67 wide, while n = 1 gives one 12 x 12 square.
  const qreal size = 14.0 / n;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      c.p.drawRect(QRectF(1.5 + x * size, 1.5 + y * size, size - 2, size - 2));
  return c.img;
}

QImage Folder(QColor sign, char kind) {
  Canvas c;
  c.p.setPen(QColor(150, 110, 20));
  c.p.setBrush(QColor(240, 200, 80));
  c.p.drawRect(QRectF(0.5, 3.5, 5, 2));
  c.p.drawRect(QRectF(0.5, 5.5, 11, 8));
  Sign(c.p, sign, kind);
  return c.img;
}

QImage OnlineOnly() {
  Canvas c;
  c.p.setPen(QColor(90, 90, 90));
  for (int y : {4, 8, 12}) c.p.drawLine(QPointF(7, y), QPointF(15, y));
  c.p.setPen(Qt::NoPen);
  c.p.setBrush(QColor(40, 190, 60));
  for (int y : {4, 8, 12}) c.p.drawEllipse(QPointF(3, y), 2, 2);
  return c.img;
}

QImage Pencil() {
  Canvas c;
  c.p.setPen(QColor(90, 60, 20));
  c.p.setBrush(QColor(240, 190, 60));
  c.p.drawPolygon(QPolygonF(
      {QPointF(2, 14), QPointF(3, 10.5), QPointF(11.5, 2), QPointF(14, 4.5), QPointF(5.5, 13)}));
  return c.img;
}

QImage Scissors() {
  Canvas c;
  c.p.setPen(QPen(QColor(60, 60, 60), 1.3));
  c.p.drawLine(QPointF(4, 1.5), QPointF(10, 11));
  c.p.drawLine(QPointF(12, 1.5), QPointF(6, 11));
  c.p.setPen(QPen(QColor(200, 40, 40), 1.5));
  c.p.drawEllipse(QRectF(2.5, 10.5, 4, 4));
  c.p.drawEllipse(QRectF(9.5, 10.5, 4, 4));
  return c.img;
}

void Page(QPainter& p, QRectF r, QColor fill) {
  p.setPen(QColor(80, 80, 80));
  p.setBrush(fill);
  p.drawRect(r);
  p.setPen(QColor(150, 150, 150));
  // Lines run every 2.5 pixels from 3 below the top while still more than 1 above the bottom. A
  // page with top 1.5 and bottom 11.5 gets lines at 4.5, 7 and 9.5; the next, 12, is not below
  // 10.5.
  for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

QImage Pages() {
  Canvas c;
  Page(c.p, QRectF(1.5, 1.5, 8, 10), Qt::white);
  Page(c.p, QRectF(6.5, 4.5, 8, 10), QColor(235, 245, 255));
  return c.img;
}

QImage Clipboard() {
  Canvas c;
  c.p.setPen(QColor(90, 60, 20));
  c.p.setBrush(QColor(200, 150, 80));
  c.p.drawRoundedRect(QRectF(2.5, 2.5, 11, 13), 1.5, 1.5);
  Page(c.p, QRectF(4.5, 5.5, 7, 8), Qt::white);
  c.p.setBrush(QColor(160, 160, 160));
  c.p.drawRect(QRectF(5.5, 1.5, 5, 2.5));
  return c.img;
}

QImage Record(QColor sign, char kind) {
  Canvas c;
  Page(c.p, QRectF(1.5, 1.5, 9, 12), Qt::white);
  Sign(c.p, sign, kind);
  return c.img;
}

}  // namespace commandpictures

const vcl::TImageList& CommandPictures() {
  using namespace commandpictures;
  // As a function-local static, the list is built on the first call only, and later calls return
  // the same object.
  static const vcl::TImageList list = [] {
    const QColor green(30, 150, 50), red(200, 40, 40), blue(40, 90, 200);
    const QImage pictures[] = {
        Presence(QColor(40, 190, 60), false, false),    // online
        Presence(QColor(150, 150, 150), true, false),   // invisible
        Presence(QColor(240, 180, 30), false, true),    // away
        Presence(QColor(130, 130, 130), false, false),  // offline
        Letter(),
        Camera(),
        Card(),
        Clock(),
        PersonWith(QColor(40, 90, 200), green, '+'),   // add as friend
        PersonWith(QColor(150, 150, 150), blue, '>'),  // to the strangers
        PersonWith(QColor(60, 60, 60), red, 'x'),      // to the black list
        Squares(3),
        Squares(1),
        PersonWith(QColor(40, 160, 170), blue, '+'),  // add a user
        Folder(green, '+'),                           // add a group
        OnlineOnly(),
        PersonWith(QColor(230, 140, 30), red, '-'),  // remove from the group
        Pencil(),
        Scissors(),
        Pages(),
        Clipboard(),
        Record(blue, '>'),  // copy a record
        Record(red, 'x'),   // delete a record
    };
    // Ties the array to the enum, so a picture added to one and not the other fails to compile.
    static_assert(std::size(pictures) == static_cast<size_t>(CommandPicture::Count));
    vcl::TImageList l(QSize(16, 16));
    // Magenta is passed as the mask colour; none of the colours chosen above is magenta.
    for (const QImage& img : pictures) l.AddMasked(img, QColor(255, 0, 255));
    return l;
  }();
  return list;
}

void ShowCommandPicture(QMenu* menu, QAction* item, CommandPicture picture) {
  // Compares against the one static list's address, so a menu is given the list only once however
  // many items ask.
  if (MenuImagesOf(menu) != &CommandPictures()) SetMenuImages(menu, &CommandPictures());
  // The enum's value is the index, valid because the array above follows the enum's order.
  SetImageIndex(item, static_cast<int>(picture));
}
