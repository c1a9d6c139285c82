// Image lists whose pictures are read when first asked for: each picture is read once, with the
// mask made transparent, whatever way it is asked for, and the list behaves as a filled one
// for adding, copying and clearing.
#include "platform/vcl/imagelist.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/changelink.h"

namespace imagelist_test {

const QColor kMask(255, 0, 255);

QImage Flat(QColor c) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(c);
  img.setPixelColor(0, 0, kMask);
  return img;
}

struct Counted {
  std::vector<int> reads;
  vcl::TImageList::Source source() {
    return [this](int i) {
      reads.push_back(i);
      return Flat(QColor(10 * i, 0, 0));
    };
  }
};

TEST(ImageListSource, EachPictureIsReadOnceWhenFirstAskedFor) {
  Counted counted;
  vcl::TImageList list(QSize(8, 8));
  int changes = 0;
  vcl::TChangeLink link;
  link.OnChange = [&] { ++changes; };
  link.SetImages(&list);
  list.SetSource(3, kMask, counted.source());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(counted.reads.empty());

  EXPECT_EQ(list.image(2).pixelColor(4, 4), QColor(20, 0, 0));
  EXPECT_EQ(list.image(2).pixelColor(0, 0).alpha(), 0);  // the mask is transparent
  EXPECT_EQ(list.pixmap(2).toImage().pixelColor(0, 0).alpha(), 0);
  EXPECT_TRUE(list.pixmap(3).isNull());
  EXPECT_TRUE(list.image(-1).isNull());
  EXPECT_EQ(counted.reads, std::vector<int>{2});
  EXPECT_EQ(changes, 1) << "reading a picture is no change of the list";

  // A copy has the pictures read so far and reads the others itself.
  vcl::TImageList copy(list);
  EXPECT_EQ(copy.image(0).pixelColor(4, 4), QColor(0, 0, 0));
  EXPECT_EQ(copy.image(2).pixelColor(4, 4), QColor(20, 0, 0));
  EXPECT_EQ(counted.reads, (std::vector<int>{2, 0}));

  // An added picture follows the others; clearing drops the unread ones with the rest.
  EXPECT_EQ(list.AddMasked(Flat(Qt::green), kMask), 3);
  EXPECT_EQ(list.image(3).pixelColor(4, 4), QColor(Qt::green));
  EXPECT_EQ(list.image(1).pixelColor(4, 4), QColor(10, 0, 0));
  EXPECT_EQ(counted.reads, (std::vector<int>{2, 0, 1}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.AddMasked(Flat(Qt::blue), kMask), 0);
  EXPECT_EQ(list.image(0).pixelColor(4, 4), QColor(Qt::blue));
  EXPECT_EQ(counted.reads.size(), 3u);
}

}  // namespace imagelist_test
