// Pictures the program ships: a bitmap read by Qt's own reader, and a file whose name says
// bitmap but which holds another format still read as Qt reads it.
#include "platform/vcl/picturefile.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "support/tempdir.h"

namespace picturefile_test {

QByteArray Encoded(const QImage& img, const char* format) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  img.save(&out, format);
  return bytes;
}

TEST(PictureFile, ReadsWhatTheFileHoldsWhateverItsNameSays) {
  QImage img(6, 4, QImage::Format_RGB32);
  img.fill(QColor(20, 140, 220));
  img.setPixelColor(5, 3, QColor(250, 10, 0));
  TestDir dir;
  const struct {
    const char* name;
    const char* format;
  } cases[] = {{"bar.bmp", "BMP"}, {"BAR2.BMP", "BMP"}, {"png-inside.bmp", "PNG"},
               {"picture.png", "PNG"}};
  for (const auto& c : cases) {
    const QString path = dir.write(QString::fromLatin1(c.name), Encoded(img, c.format));
    const QImage read = vcl::ReadPictureFile(path);
    ASSERT_FALSE(read.isNull()) << c.name;
    EXPECT_EQ(read.size(), img.size()) << c.name;
    EXPECT_EQ(read.pixelColor(5, 3), QColor(250, 10, 0)) << c.name;
    EXPECT_EQ(read.pixelColor(0, 0), QColor(20, 140, 220)) << c.name;
  }
  EXPECT_TRUE(vcl::ReadPictureFile(dir.file("missing.bmp")).isNull());
}

}  // namespace picturefile_test
