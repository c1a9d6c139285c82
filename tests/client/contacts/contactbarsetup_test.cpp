// The main window's contact bar as the contact feature sets it up: the control's look and
// sizes, and the three groups.
#include <gtest/gtest.h>

#include <QMenu>

#include "client/contacts/contactbarsetup.h"
#include "platform/vcl/imagelist.h"
#include "tests/platform/outlookbar/outlookbarfixture.h"

namespace contactbarsetup_test {

using outlookbarfixture::BarTest;

// `ConfigureContactBar` names and styles the bar and returns its three headers in group order:
// friends, strangers, black list.
TEST_F(BarTest, ConfigureContactBarSetsUpTheMainWindowsBar) {
  vcl::TImageList images(QSize(32, 32));
  QMenu menu;
  const ContactBarHeaders h = ConfigureContactBar(bar.get(), &images, &menu);
  EXPECT_EQ(bar->objectName(), QStringLiteral("mxOutlookBar1"));
  EXPECT_EQ(bar->property("vclClass").toString(), QStringLiteral("TmxOutlookBar"));
  const TmxOutlookBarHeader* all[] = {h.Header1, h.Header2, h.Header3};
  const char* captions[] = {"我的好友", "陌生人", "黑名单"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(all[i], nullptr);
    // Each header is named "Header1" to "Header3", carries its 0-based index and shares the one
    // popup menu passed in.
    EXPECT_EQ(all[i]->objectName(), QStringLiteral("Header%1").arg(i + 1));
    EXPECT_EQ(all[i]->property("Caption").toString(), QString::fromUtf8(captions[i]));
    EXPECT_EQ(all[i]->HeaderIndex(), i);
    EXPECT_EQ(all[i]->PopupMenu, &menu);
    EXPECT_TRUE(all[i]->AutoSort());
    // Each header's own font is 11 pixels, while the bar's shared header settings use 12 pixels.
    EXPECT_EQ(all[i]->HeaderSettings().HeaderFont().Font.pixelSize(), 11);
  }
  // The second header starts active, and it alone of the first two has a raised outer bevel.
  EXPECT_EQ(bar->ActiveHeader(), h.Header2);
  EXPECT_EQ(h.Header1->HeaderSettings().BevelOuter(), vcl::bvNone);
  EXPECT_EQ(h.Header2->HeaderSettings().BevelOuter(), vcl::bvRaised);
  EXPECT_EQ(bar->BevelOuter(), vcl::bvNone);
  EXPECT_EQ(bar->Color(), vcl::RGBColor(132, 130, 198));
  EXPECT_TRUE(bar->CommonStyle());
  EXPECT_TRUE(bar->ButtonDown());
  EXPECT_EQ(bar->HeaderHeight(), 22);
  // The bar holds the image list that was passed in, compared by address.
  EXPECT_EQ(bar->Images(), &images);
  const THeaderSettings& s = bar->HeaderSettings();
  EXPECT_EQ(s.HeaderColor(), vcl::clBtnFace);
  EXPECT_EQ(s.HeaderFont().Font.pixelSize(), 12);
  EXPECT_EQ(s.HeaderFont().Charset, vcl::GB2312_CHARSET);
  EXPECT_EQ(s.HighlightFont().Color, vcl::clTeal);
  EXPECT_EQ(s.LargeWidth(), 60);
  EXPECT_EQ(s.LargeHeight(), 48);
  // Small buttons are 20 pixels high; the view test's small button relies on this height.
  EXPECT_EQ(s.SmallHeight(), 20);
}

}  // namespace contactbarsetup_test
