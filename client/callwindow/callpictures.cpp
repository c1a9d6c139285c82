/*
 * Draws every call-window picture with QPainter on a transparent field, so no image file is
 * loaded. Helpers in the inner namespace build QImages (a screen on a foot, a red handset face, a
 * page, a camera, a gear, a size frame), and the public functions wrap them as icons or a pixmap.
 * Screen hands its face to a callback that draws after the frame. MenuImages builds one image
 * list, in the order the header's MenuImage indices expect.
 */
#include "client/callwindow/callpictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "client/ui/commandpictures.h"
#include "platform/vcl/imagelist.h"

namespace callpictures {

namespace callpictures_cpp {

// Premultiplied ARGB filled transparent, so anything left unpainted stays see-through; the field
// is 16x16 unless a size is given.
QImage Field(QSize size = QSize(16, 16)) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// A screen on its foot, with the room inside it handed to `inside`.
template <class Inside>
QImage Screen(Inside inside) {
  QImage img = Field();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(50, 50, 60));
  p.setBrush(QColor(170, 210, 250));
  // Half-pixel coordinates put the 1-pixel outline on pixel centres so it stays sharp; the face
  // ends at 11.5, leaving the rows below for the neck and foot.
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 10), 1.5, 1.5);
  p.fillRect(QRectF(6, 12, 4, 2), QColor(50, 50, 60));
  p.fillRect(QRectF(4, 14, 8, 1.5), QColor(50, 50, 60));
  // The callback gets the painter with antialiasing on and this frame's pen and brush still set,
  // so it sets its own before drawing.
  inside(p);
  return img;
}

QImage HandsetOn(QImage img, QRectF face) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 0, 0), 1));
  p.setBrush(QColor(215, 30, 30));
  // Inset by half a pixel so the 1-pixel outline fits in the image; for the 20x18 hang-up field
  // the face runs from 0.5,0.5 to 19.5,17.5.
  p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  // A handset laid down: two ear pieces joined by a bar, white on the red.
  const qreal cx = face.center().x(), cy = face.center().y() + 1;
  QPainterPath handset;
  // With that face the centre is 10,9, so cy is 10 and the outer curve runs from 3.5,11.5 over to
  // 16.5,11.5 before the inner edge comes back.
  handset.moveTo(cx - 6.5, cy + 1.5);
  handset.cubicTo(cx - 6.5, cy - 4.5, cx + 6.5, cy - 4.5, cx + 6.5, cy + 1.5);
  handset.lineTo(cx + 3.5, cy + 2.5);
  handset.lineTo(cx + 3, cy);
  handset.cubicTo(cx + 1, cy - 1.2, cx - 1, cy - 1.2, cx - 3, cy);
  handset.lineTo(cx - 3.5, cy + 2.5);
  handset.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(handset);
  return img;
}

QImage Page() {
  QImage img = Field();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(80, 80, 80));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(2.5, 1.5), QPointF(9.5, 1.5), QPointF(12.5, 4.5),
                           QPointF(12.5, 14.5), QPointF(2.5, 14.5)}));
  // Going out: a green arrow to the right.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 150, 50));
  p.drawPolygon(QPolygonF({QPointF(5, 8), QPointF(10, 8), QPointF(10, 5.5), QPointF(15, 10),
                           QPointF(10, 14.5), QPointF(10, 12), QPointF(5, 12)}));
  return img;
}

QImage Camera() {
  // Wider than the others: the camera body fills the left 16 pixels and the size menu's arrow sits
  // at x 21 to 27.
  QImage img = Field(QSize(28, 16));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(30, 30, 30));
  p.setBrush(QColor(70, 70, 80));
  p.drawRoundedRect(QRectF(1.5, 4.5, 11, 8), 1.5, 1.5);
  p.drawPolygon(
      QPolygonF({QPointF(12.5, 7), QPointF(16.5, 4.5), QPointF(16.5, 12.5), QPointF(12.5, 10)}));
  p.setBrush(QColor(110, 180, 255));
  p.drawEllipse(QRectF(4, 6.5, 4, 4));
  // The size menu's arrow, where the button takes it.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({QPointF(21, 7), QPointF(27, 7), QPointF(24, 10.5)}));
  return img;
}

QImage FullScreen() {
  return Screen([](QPainter& p) {
    p.setPen(QPen(QColor(0, 60, 150), 1.2));
    // The four corners pointing outwards.
    const qreal corners[4][4] = {
        {3.5, 3.5, 1, 1}, {12.5, 3.5, -1, 1}, {3.5, 9.5, 1, -1}, {12.5, 9.5, -1, -1}};
    // Each row holds a corner point and the directions of its two arms; the entry 3.5,3.5,1,1
    // draws from 3.5,5.5 to the corner and on to 5.5,3.5.
    for (const auto& c : corners)
      p.drawPolyline(QPolygonF(
          {QPointF(c[0], c[1] + 2 * c[3]), QPointF(c[0], c[1]), QPointF(c[0] + 2 * c[2], c[1])}));
  });
}

QImage Settings() {
  QImage img = Field();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 100), 2.5, Qt::SolidLine, Qt::FlatCap));
  for (int i = 0; i < 4; ++i) {
    p.save();
    p.translate(8, 8);
    // save and restore undo each translate and rotate, so the four 12-pixel bars at 0, 45, 90 and
    // 135 degrees all cross at 8,8, giving eight teeth.
    p.rotate(45 * i);
    p.drawLine(QPointF(-6, 0), QPointF(6, 0));
    p.restore();
  }
  p.setPen(QPen(QColor(60, 60, 70), 1));
  p.setBrush(QColor(200, 200, 210));
  p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(6, 6, 4, 4));
  return img;
}

// A picture frame that grows with the capture size, so that each size has its own.
QImage Frame(int mode) {
  QImage img = Field();
  QPainter p(&img);
  // Each mode adds 2 pixels both ways and the frame is centred: mode 0 is 7x5 at 4,5, mode 2 is
  // 11x9 at 2,3, and mode 4 is 15x13 at 0,1.
  const int w = 7 + 2 * mode, h = 5 + 2 * mode;
  const int x = (16 - w) / 2, y = (16 - h) / 2;
  p.setPen(QColor(40, 90, 40));
  p.setBrush(QColor(160, 220, 150));
  // Antialiasing is off here, so with a 1-pixel pen a w-1 by h-1 rectangle outlines exactly w by h
  // pixels.
  p.drawRect(x, y, w - 1, h - 1);
  // The two lines form a peak inside the frame; for mode 2 they go from 3,10 to 7,7 to 11,10.
  p.drawLine(x + 1, y + h - 2, x + w / 2, y + h / 2);
  p.drawLine(x + w / 2, y + h / 2, x + w - 2, y + h - 2);
  return img;
}

// The camera with a green light (on) or crossed out in red (off).
QImage CameraSwitch(bool on) {
  // Cropping to 16x16 keeps the body and lens and drops the menu arrow, which lies beyond x 16.
  QImage img = Camera().copy(0, 0, 16, 16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (on) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 190, 60));
    p.drawEllipse(QRectF(11, 11, 4.5, 4.5));
  } else {
    p.setPen(QPen(QColor(210, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2, 2), QPointF(14, 14));
  }
  return img;
}

QIcon IconOf(const QImage& img) {
  return QIcon(QPixmap::fromImage(img));
}

}  // namespace callpictures_cpp

using namespace callpictures_cpp;

QIcon HangUp() {
  return IconOf(HandsetOn(Field(kHangUpSize), QRectF(QPointF(0, 0), kHangUpSize)));
}

QIcon Message() {
  // The letter the menus' message command shows.
  return QIcon(CommandPictures().pixmap(static_cast<int>(CommandPicture::Message)));
}

QIcon FileOffer() {
  return IconOf(Page());
}

QIcon RemoteAssistance() {
  return IconOf(Screen([](QPainter& p) {
    // A pointer that someone else moves.
    p.setPen(QColor(20, 20, 20));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(6, 10.5), QPointF(8, 8.5), QPointF(9.5, 11),
                             QPointF(10.5, 10.5), QPointF(9, 8), QPointF(11.5, 8)}));
  }));
}

QIcon Whiteboard() {
  return IconOf(Screen([](QPainter& p) {
    p.fillRect(QRectF(2, 2, 12, 9), Qt::white);
    p.setPen(QPen(QColor(200, 60, 30), 1.2));
    p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 4), QPointF(9, 7), QPointF(12, 4)}));
  }));
}

QIcon LocalVideoMenu() {
  return IconOf(Camera());
}

QIcon RemoteVideoMenu() {
  return IconOf(Screen([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 70, 160));
    p.drawPolygon(QPolygonF({QPointF(6, 3.5), QPointF(11, 6.5), QPointF(6, 9.5)}));
  }));
}

QPixmap SharingMark() {
  // The red light of a screen that someone else sees and works on.
  QImage img = Field(kSharingMarkSize);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 0, 0), 1));
  p.setBrush(QColor(235, 30, 30));
  p.drawEllipse(QRectF(0.5, 0.5, kSharingMarkSize.width() - 1, kSharingMarkSize.height() - 1));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 200, 200));
  p.drawEllipse(QRectF(2, 2, 2.5, 2.5));
  return QPixmap::fromImage(img);
}

const vcl::TImageList& MenuImages() {
  // Built on the first call and kept; every later call returns the same list.
  static const vcl::TImageList list = [] {
    vcl::TImageList l(QSize(16, 16));
    l.AddMasked(FullScreen(), QColor(255, 0, 255));
    l.AddMasked(Settings(), QColor(255, 0, 255));
    // Order matters: the full-screen and settings images take indices 0 and 1, mode m lands at
    // kFirstCaptureSize plus m, and the two switch images follow at kVideoOn and kVideoOff.
    for (int mode = 0; mode < kCaptureSizes; ++mode) l.AddMasked(Frame(mode), QColor(255, 0, 255));
    l.AddMasked(CameraSwitch(true), QColor(255, 0, 255));
    l.AddMasked(CameraSwitch(false), QColor(255, 0, 255));
    return l;
  }();
  return list;
}

}  // namespace callpictures
