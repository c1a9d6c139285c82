/*
 * Checks the vcl drawing helpers by reading back pixels from QImages. MulDiv is driven by a
 * parameter table of rounding and overflow cases. Named colours resolve through win::sysColor.
 * Frame3D draws rings and shrinks the rectangle it is given. RopBlt combines source, destination
 * and pattern bits. DrawHalfSize scales a picture by half and honours its alpha. A TChangeLink
 * watching a TImageList is told of changes and of the list's destruction.
 */
#include "platform/vcl/gdi.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <climits>

#include "platform/vcl/changelink.h"
#include "platform/vcl/imagelist.h"
#include "platform/win/syscolor.h"

namespace gdi_test {

struct MulDivCase {
  int a, b, c, expected;
};

class MulDivTable : public ::testing::TestWithParam<MulDivCase> {};

// 64-bit product, halves rounded away from zero. For example, 3*1/2 = 1.5 gives 2, -3*1/2 gives
// -2, 1/3 gives 0, and 255*51/256 = 50.8 gives 51. A zero divisor or a result outside int gives
// -1.
TEST_P(MulDivTable, RoundsHalvesAwayFromZeroWithA64BitProduct) {
  const MulDivCase& m = GetParam();
  EXPECT_EQ(vcl::MulDiv(m.a, m.b, m.c), m.expected) << m.a << " * " << m.b << " / " << m.c;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MulDivTable,
    ::testing::Values(MulDivCase{10, 10, 4, 25}, MulDivCase{1, 1, 2, 1}, MulDivCase{1, 1, 3, 0},
                      MulDivCase{2, 1, 3, 1}, MulDivCase{3, 1, 2, 2}, MulDivCase{5, 1, 2, 3},
                      MulDivCase{-1, 1, 2, -1}, MulDivCase{-3, 1, 2, -2}, MulDivCase{3, -1, 2, -2},
                      MulDivCase{-3, -1, 2, 2}, MulDivCase{3, 1, -2, -2}, MulDivCase{0, 100, 7, 0},
                      MulDivCase{255, 51, 256, 51}, MulDivCase{128, 255, 255, 128},
                      MulDivCase{0, 5, 0, -1}, MulDivCase{7, 5, 0, -1},
                      // The product does not fit in 32 bits, the result does.
                      MulDivCase{100000, 100000, 100000, 100000},
                      MulDivCase{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                      MulDivCase{INT_MIN, 1, 1, INT_MIN},
                      // The result does not fit.
                      MulDivCase{INT_MAX, 2, 1, -1}, MulDivCase{INT_MIN, -1, 1, -1}));

TEST(Gdi, SystemColoursAreLookedUpAtPaintTime) {
  EXPECT_EQ(vcl::ToQColor(vcl::RGBColor(1, 2, 3)), QColor(1, 2, 3));
  // Named system colours compare equal to sysColor's current answer, while RGBColor values pass
  // through unchanged.
  EXPECT_EQ(vcl::ToQColor(vcl::clBtnFace), win::sysColor(win::COLOR_BTNFACE));
  EXPECT_EQ(vcl::ToQColor(vcl::clBtnShadow), win::sysColor(win::COLOR_BTNSHADOW));
}

TEST(Gdi, Frame3DDrawsRingsAndShrinksTheRectangle) {
  QImage img(10, 8, QImage::Format_RGB32);
  img.fill(Qt::white);
  QRect r = img.rect();
  {
    QPainter p(&img);
    // Width 2 on a 10x8 image: each ring puts the first colour on top and left and the second on
    // right and bottom. The top-right and bottom-left corner pixels go to the second colour, so
    // (8,0) is red and (9,0) blue. The rectangle shrinks by 2 on every side, from (0,0,10,8) to
    // (2,2,6,4).
    vcl::Frame3D(p, r, Qt::red, Qt::blue, 2);
  }
  EXPECT_EQ(r, QRect(2, 2, 6, 4));
  const struct {
    QPoint at;
    QColor expected;
  } cases[] = {
      {{0, 0}, Qt::red},  {{8, 0}, Qt::red},  {{0, 6}, Qt::red},   {{1, 1}, Qt::red},
      {{9, 0}, Qt::blue}, {{0, 7}, Qt::blue}, {{9, 7}, Qt::blue},  {{8, 6}, Qt::blue},
      {{7, 1}, Qt::red},  {{8, 1}, Qt::blue}, {{2, 2}, Qt::white}, {{7, 5}, Qt::white},
  };
  for (const auto& c : cases)
    EXPECT_EQ(img.pixelColor(c.at), c.expected) << c.at.x() << "," << c.at.y();
}

struct RopCase {
  vcl::Rop rop;
  QColor expected;
};

class RopTable : public ::testing::TestWithParam<RopCase> {};

TEST_P(RopTable, CombinesSourceAndDestinationBits) {
  // Destination 0x0F F0 33, source 0x55 AA 0F, pattern 0x3C 3C C3.
  QImage dst(4, 3, QImage::Format_RGB32);
  dst.fill(QColor(0x0F, 0xF0, 0x33));
  QImage src(2, 2, QImage::Format_RGB32);
  src.fill(QColor(0x55, 0xAA, 0x0F));
  // The 2x2 source at (3,2) overlaps the 4x3 destination only at pixel (3,2); the rest is clipped.
  // That is why the neighbouring pixels must keep the fill colour.
  vcl::RopBlt(dst, QPoint(3, 2), src, GetParam().rop, QColor(0x3C, 0x3C, 0xC3));
  EXPECT_EQ(dst.pixelColor(3, 2), GetParam().expected);
  EXPECT_EQ(dst.pixelColor(2, 2), QColor(0x0F, 0xF0, 0x33));  // outside the copy
  EXPECT_EQ(dst.pixelColor(3, 1), QColor(0x0F, 0xF0, 0x33));
}

// Worked per channel, as in GDI. SrcPaint is src OR dst: 0x55|0x0F = 0x5F. SrcErase is src AND NOT
// dst: 0x55&0xF0 = 0x50. MergePaint is NOT src OR dst: 0xAA|0x0F = 0xAF. MergeCopy is src AND
// pattern: 0x55&0x3C = 0x14.
INSTANTIATE_TEST_SUITE_P(Table, RopTable,
                         ::testing::Values(RopCase{vcl::Rop::SrcCopy, QColor(0x55, 0xAA, 0x0F)},
                                           RopCase{vcl::Rop::SrcPaint, QColor(0x5F, 0xFA, 0x3F)},
                                           RopCase{vcl::Rop::SrcErase, QColor(0x50, 0x0A, 0x0C)},
                                           RopCase{vcl::Rop::MergePaint, QColor(0xAF, 0xF5, 0xF3)},
                                           RopCase{vcl::Rop::MergeCopy, QColor(0x14, 0x28, 0x03)}));

TEST(Gdi, DrawHalfSizeShowsThePictureAtHalfSizeOverWhatWasThere) {
  QImage target(40, 30, QImage::Format_RGB32);
  target.fill(Qt::green);
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) picture.setPixelColor(x, y, Qt::red);  // left half opaque
  // The 32x32 picture lands as 16x16 at (4,6), covering x 4..19 and y 6..21. Its opaque left half
  // fills x 4..11, so (11,21) is its last red pixel. (12,6) falls in the transparent half, and
  // (4,22) lies below the picture.
  vcl::DrawHalfSize(target, QPoint(4, 6), picture);
  EXPECT_EQ(target.pixelColor(4, 6), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(11, 21), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(12, 6), QColor(Qt::green));  // transparent half
  EXPECT_EQ(target.pixelColor(3, 6), QColor(Qt::green));
  EXPECT_EQ(target.pixelColor(4, 22), QColor(Qt::green));
}

TEST(ImageListChangeLink, HearsOfChangesAndOfTheListGoingAway) {
  auto list = std::make_unique<vcl::TImageList>(QSize(4, 4));
  vcl::TChangeLink link;
  int changes = 0, frees = 0;
  link.OnChange = [&] { ++changes; };
  link.OnFree = [&] {
    // The link already reads as detached while OnFree runs.
    EXPECT_EQ(link.Images(), nullptr);
    ++frees;
  };
  link.SetImages(list.get());
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::red);
  list->AddMasked(img, Qt::blue);
  list->Clear();
  // AddMasked and Clear each notify once.
  EXPECT_EQ(changes, 2);
  // The copy outlives list.reset(), yet exactly one OnFree follows, so only the watched original
  // reports its end.
  const vcl::TImageList copy = *list;  // a copy has nobody watching it
  list.reset();
  EXPECT_EQ(frees, 1);
  EXPECT_EQ(link.Images(), nullptr);
  {
    vcl::TImageList other(QSize(4, 4));
    vcl::TChangeLink shortLived;
    shortLived.SetImages(&other);
  }  // a link that goes first leaves the list
  EXPECT_EQ(changes, 2);
}

}  // namespace gdi_test
