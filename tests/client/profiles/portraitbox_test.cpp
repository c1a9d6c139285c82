// The wizard's portrait box draws each portrait from the main window's list when it is first
// shown: every item must show the very picture the list holds, enabled or not.
#include <gtest/gtest.h>

#include <QComboBox>

#include "client/mainwindow/mainwindow.h"
#include "client/ui/portraits.h"
#include "client/profiles/registrationwindow.h"
#include "sessionfixture.h"

namespace portraitbox_test {

class PortraitBox : public ConnectionFixture {
 protected:
  void TearDown() override {
    delete TntForm10.data();
    ConnectionFixture::TearDown();
  }
};

TEST_F(PortraitBox, EveryItemShowsTheListsPicture) {
  const QString ini = QString(TOLBRIN_SOURCE_DIR) + "/data/face/face.ini";
  for (vcl::TImageList* l :
       {&TntForm1->ImageList1, &TntForm1->ImageList2, &TntForm1->ImageList3, &TntForm1->ImageList9})
    l->Clear();
  // As the main window lists them at start, and as reading them all at once gives them.
  ListPortraits(ini, TntForm1->ImageList1, TntForm1->ImageList2, TntForm1->ImageList3,
                TntForm1->ImageList9);
  vcl::TImageList on, off, away;
  ASSERT_GT(LoadPortraits(ini, on, off, away).portraits, 80);

  // Two more items than pictures: those show their numbers.
  const int items = on.Count() + 2;
  TntForm10 = new TTntForm10(items);
  QComboBox* box = TntForm10->PortraitBox();
  ASSERT_EQ(box->count(), items);
  for (int i = 0; i < items; ++i) {
    SCOPED_TRACE(i);
    if (i >= on.Count()) {
      EXPECT_TRUE(box->itemIcon(i).isNull());
      EXPECT_EQ(box->itemText(i), QString::number(i));
      continue;
    }
    EXPECT_TRUE(box->itemText(i).isEmpty());
    const QImage want = on.image(i).convertToFormat(QImage::Format_ARGB32);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      const QImage got = box->itemIcon(i)
                             .pixmap(QSize(32, 32), mode)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
      EXPECT_EQ(got, want) << "mode " << mode;
    }
  }
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_FALSE(box->isEnabled());
}

}  // namespace portraitbox_test
