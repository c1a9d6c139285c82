/*
 * Tests the portrait loading from face.ini: a count, then file names read three at a time into the
 * on, off and away lists, plus the 16-pixel copies. Whatever the file holds, the three lists end
 * equally long, and pictures read only when first asked for must equal the ones read at once.
 */
#include "client/ui/portraits.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "support/tempdir.h"

namespace {

// A 32 x 32 picture in colour `c` whose top-left pixel has the mask colour, to check transparency.
QByteArray bmp(QColor c) {
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(c);
  img.setPixelColor(0, 0, vcl::fromTColor(kPortraitMask));  // a transparent corner
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "BMP");
  return out;
}

struct Lists {
  vcl::TImageList on, off, away;
  PortraitLoadResult load(const QString& ini) { return LoadPortraits(ini, on, off, away); }
};

}  // namespace

TEST(Portraits, LoadsTriplesIntoAlignedLists) {
  TestDir dir;
  dir.write("face/a1.bmp", bmp(Qt::red));
  dir.write("face/a2.bmp", bmp(Qt::gray));
  dir.write("face/a3.bmp", bmp(Qt::yellow));
  dir.write("face/b1.bmp", bmp(Qt::blue));
  dir.write("face/B2.BMP", bmp(Qt::darkGray));  // names match whatever their case
  dir.write("face/b3.bmp", bmp(Qt::green));
  // Names are read by whitespace, not by line: b3.bmp on the next line still ends the second
  // triple.
  dir.write("face/face.ini", "2\r\na1.bmp a2.bmp a3.bmp\r\nb1.bmp b2.bmp\r\n  b3.bmp\r\n");
  Lists l;
  const auto r = l.load(dir.file("face/face.ini"));
  EXPECT_TRUE(r.fileRead);
  EXPECT_EQ(r.portraits, 2);
  EXPECT_EQ(r.placeholders, 0);
  ASSERT_EQ(l.on.Count(), 2);
  ASSERT_EQ(l.off.Count(), 2);
  ASSERT_EQ(l.away.Count(), 2);
  // The first name of a triple goes to `on`, the second to `off`, the third to `away`.
  EXPECT_EQ(l.on.image(1).pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_EQ(l.off.image(1).pixelColor(5, 5), QColor(Qt::darkGray));
  EXPECT_EQ(l.away.image(0).pixelColor(5, 5), QColor(Qt::yellow));
  EXPECT_EQ(l.on.image(0).pixelColor(0, 0).alpha(), 0);  // mask colour is transparent
}

TEST(Portraits, BadFilesLeaveListsAlignedOrEmpty) {
  const struct {
    const char* ini;
    bool read;
    int portraits, placeholders;
  } cases[] = {
      {nullptr, false, 0, 0},                            // no face.ini
      {"many\r\nok.bmp ok.bmp ok.bmp\r\n", false, 0, 0},  // count is not a number
      {"2\r\nok.bmp missing.bmp ok.bmp\r\nok.bmp ok.bmp ok.bmp\r\n", true, 2, 1},
      {"999999\r\nok.bmp ok.bmp ok.bmp\r\n", true, 1, 0},  // more promised than written
      {"1\r\nok.bmp\r\n", true, 1, 2},                     // a triple cut short
  };
  for (const auto& c : cases) {
    TestDir dir;
    dir.write("face/ok.bmp", bmp(Qt::red));
    if (c.ini) dir.write("face/face.ini", c.ini);
    Lists l;
    const auto r = l.load(dir.file("face/face.ini"));
    EXPECT_EQ(r.fileRead, c.read) << (c.ini ? c.ini : "none");
    EXPECT_EQ(r.portraits, c.portraits) << (c.ini ? c.ini : "none");
    EXPECT_EQ(r.placeholders, c.placeholders) << (c.ini ? c.ini : "none");
    EXPECT_EQ(l.on.Count(), c.portraits);
    EXPECT_EQ(l.off.Count(), c.portraits);
    EXPECT_EQ(l.away.Count(), c.portraits);
  }
}

TEST(Portraits, SmallPortraitsKeepTheMaskExactAtTheEdges) {
  vcl::TImageList big(QSize(32, 32)), small(QSize(16, 16));
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(vcl::fromTColor(kPortraitMask));
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) img.setPixelColor(x, y, Qt::red);
  big.AddMasked(img, vcl::fromTColor(kPortraitMask));
  BuildSmallPortraits(big, small);
  ASSERT_EQ(small.Count(), 1);
  const QImage s = small.image(0);
  EXPECT_EQ(s.size(), QSize(16, 16));
  EXPECT_EQ(s.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(s.pixelColor(15, 15).alpha(), 0);
  EXPECT_EQ(s.pixelColor(8, 8), QColor(Qt::red));
}

// The lists the main window fills at start read each picture when it is first asked for; they
// must hold exactly what reading them all at once gives, placeholders and small ones included.
TEST(Portraits, ListedOnDemandTheyAreTheLoadedPictures) {
  TestDir dir;
  dir.write("face/a1.bmp", bmp(Qt::red));
  dir.write("face/A2.BMP", bmp(Qt::gray));
  dir.write("face/a3.bmp", bmp(Qt::yellow));
  dir.write("face/big.bmp", [] {  // another size, scaled to the list's
    QImage img(48, 40, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return out;
  }());
  dir.write("face/broken.bmp", "not a picture");
  // Four triples are promised: the second has a picture of another size, a missing one and one
  // that is no picture, and the fourth stops after one name, so the lazy lists must match the
  // eager ones in scaling and in placeholders.
  dir.write("face/face.ini",
            "4\r\na1.bmp a2.bmp a3.bmp\r\nbig.bmp missing.bmp broken.bmp\r\n"
            "a3.bmp a1.bmp big.bmp\r\na2.bmp\r\n");
  Lists eager;
  vcl::TImageList eagerSmall(QSize(16, 16));
  eager.load(dir.file("face/face.ini"));
  BuildSmallPortraits(eager.on, eagerSmall);

  Lists lazy;
  vcl::TImageList lazySmall(QSize(16, 16));
  EXPECT_EQ(ListPortraits(dir.file("face/face.ini"), lazy.on, lazy.off, lazy.away, lazySmall), 4);
  const std::pair<const vcl::TImageList*, const vcl::TImageList*> pairs[] = {
      {&eager.on, &lazy.on},
      {&eager.off, &lazy.off},
      {&eager.away, &lazy.away},
      {&eagerSmall, &lazySmall}};
  for (const auto& [want, got] : pairs) {
    ASSERT_EQ(got->Count(), want->Count());
    // The small list is asked first at the end, before its big pictures were read.
    for (int i = got->Count() - 1; i >= 0; --i) {
      EXPECT_EQ(got->image(i), want->image(i)) << "picture " << i << " of " << got->Width();
      EXPECT_EQ(got->pixmap(i).toImage(), want->pixmap(i).toImage()) << "picture " << i;
    }
    // Asking for a picture past the end gives a null image rather than reading further.
    EXPECT_TRUE(got->image(want->Count()).isNull());
  }
  // Without face.ini the lists are empty, as loaded ones are.
  Lists none;
  vcl::TImageList noneSmall(QSize(16, 16));
  EXPECT_EQ(ListPortraits(dir.file("face/nothing.ini"), none.on, none.off, none.away, noneSmall),
            0);
  EXPECT_EQ(none.on.Count() + none.off.Count() + none.away.Count() + noneSmall.Count(), 0);
}
