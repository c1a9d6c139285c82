// The contact bar's settings objects, how the bar's settings reach its headers, and the image
// lists and themes its controls follow.
#include <gtest/gtest.h>

#include "outlookbarfixture.h"
#include "platform/outlookbar/buttontheme.h"
#include "platform/vcl/imagelist.h"

namespace outlookbar_settings_test {

using outlookbarfixture::BarTest;

// Two 120 x 300 headers, with three buttons on the first. The third button has AutoSize off, to
// check which buttons follow the bar's settings.
class OutlookBarSettings : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    hs = MakeHeaders(2, QSize(120, 300));
    bs = MakeButtons(hs[0], 3);
    fixed = bs[2];
    fixed->SetAutoSize(false);
  }
  std::vector<TmxOutlookBarHeader*> hs;
  std::vector<TOutlookButton*> bs;
  TOutlookButton* fixed = nullptr;
};

TEST_F(OutlookBarSettings, WithCommonStyleTheBarsButtonSizesReachEveryHeaderAndButton) {
  THeaderSettings& s = bar->HeaderSettings();
  // With the common style on, changing the bar's settings must change every header's settings and
  // every auto-sized button's style and height.
  s.SetButtonStyle(bsSmall);
  s.SetSmallHeight(24);
  for (auto* h : hs) {
    EXPECT_EQ(h->HeaderSettings().ButtonStyle(), bsSmall);
    EXPECT_EQ(h->HeaderSettings().SmallHeight(), 24);
  }
  for (auto* b : {bs[0], bs[1]}) {
    EXPECT_EQ(b->ButtonStyle(), bsSmall);
    EXPECT_EQ(b->height(), 24);
    EXPECT_EQ(b->x(), 2);
  }
  // A button without AutoSize keeps its own style and height (the layout sets every width).
  EXPECT_EQ(fixed->ButtonStyle(), bsLarge);
  EXPECT_EQ(fixed->height(), 48);
  // Each header's effective settings must be the bar's own object, not a copy.
  EXPECT_EQ(&hs[0]->EffectiveSettings(), &bar->HeaderSettings());

  s.SetButtonStyle(bsLarge);
  s.SetLargeWidth(50);
  s.SetLargeHeight(40);
  EXPECT_EQ(bs[0]->height(), 40);
  // The first button starts at 28 and is 40 high, so the second starts at 68 with no gap.
  EXPECT_EQ(bs[1]->y(), 28 + 40);
}

TEST_F(OutlookBarSettings, WithoutCommonStyleEachHeaderKeepsItsOwnSettings) {
  bar->SetCommonStyle(false);
  // With the common style off, a change on the bar reaches neither the headers nor their buttons:
  // the large height stays at its default of 48.
  bar->HeaderSettings().SetLargeHeight(60);
  EXPECT_EQ(hs[0]->HeaderSettings().LargeHeight(), 48);
  EXPECT_EQ(bs[0]->height(), 48);
  EXPECT_EQ(&hs[0]->EffectiveSettings(), &hs[0]->HeaderSettings());
  hs[0]->HeaderSettings().SetButtonStyle(bsSmall);
  EXPECT_EQ(bs[0]->ButtonStyle(), bsSmall);
  // The default small height is 20.
  EXPECT_EQ(bs[0]->height(), 20);
  // Turning it on again hands the bar's settings to every header.
  bar->SetCommonStyle(true);
  EXPECT_EQ(hs[0]->HeaderSettings().ButtonStyle(), bsLarge);
  EXPECT_EQ(hs[1]->HeaderSettings().LargeHeight(), 60);
  EXPECT_EQ(bs[0]->height(), 60);
}

TEST(OutlookBarHeaderSettings, AssignToCopiesTheLookOnlyAndNotifiesOnce) {
  THeaderSettings from(vcl::PixelFont(QStringLiteral("Sans"), 9));
  from.SetAlignment(vcl::taLeftJustify);
  from.SetBevelInner(vcl::bvLowered);
  from.SetBevelOuter(vcl::bvNone);
  from.SetBevelWidth(3);
  from.SetHeaderColor(vcl::RGBColor(1, 2, 3));
  from.SetHeaderFont(vcl::PixelFont(QStringLiteral("Sans"), 14));
  from.SetHighlightFont(vcl::PixelFont(QStringLiteral("Sans"), 15, vcl::clTeal));
  from.SetLayout(glGlyphRight);
  from.SetAutoScroll(false);
  from.SetButtonStyle(bsSmall);
  from.SetLargeWidth(70);
  THeaderSettings to(vcl::PixelFont(QStringLiteral("Serif"), 10));
  int changes = 0;
  to.OnChange = [&](THeaderSettings* s) {
    EXPECT_EQ(s, &to);
    ++changes;
  };
  // Only alignment, bevels, header colour and fonts are copied. Layout, AutoScroll, button style
  // and large width keep the target's defaults (glGlyphLeft, true, bsLarge, 60), and OnChange
  // fires only once.
  from.AssignTo(to);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(to.Alignment(), vcl::taLeftJustify);
  EXPECT_EQ(to.BevelInner(), vcl::bvLowered);
  EXPECT_EQ(to.BevelOuter(), vcl::bvNone);
  EXPECT_EQ(to.BevelWidth(), 3);
  EXPECT_EQ(to.HeaderColor(), vcl::RGBColor(1, 2, 3));
  EXPECT_EQ(to.HeaderFont().Font.pixelSize(), 14);
  EXPECT_EQ(to.HighlightFont().Color, vcl::clTeal);
  EXPECT_EQ(to.Layout(), glGlyphLeft);
  EXPECT_TRUE(to.AutoScroll());
  EXPECT_EQ(to.ButtonStyle(), bsLarge);
  EXPECT_EQ(to.LargeWidth(), 60);
}

TEST(OutlookBarHeaderSettings, ButtonSizesByIndexAndHeightsNeverBelowOne) {
  THeaderSettings s(vcl::TFont{});
  int changes = 0;
  s.OnChange = [&](THeaderSettings*) { ++changes; };
  // Indices 1 to 3 give large width, large height and small height. Indices 0 and 4 give -1, and
  // setting them or an unchanged value notifies nothing.
  const int expected[] = {-1, 60, 48, 20, -1};
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(s.GetButtonSize(i), expected[i]) << i;
  s.SetButtonSize(4, 7);
  s.SetButtonSize(2, 48);
  EXPECT_EQ(changes, 0);
  // Heights of 0 or below become 1, and each one notifies.
  s.SetLargeHeight(0);
  s.SetSmallHeight(-5);
  EXPECT_EQ(s.LargeHeight(), 1);
  EXPECT_EQ(s.SmallHeight(), 1);
  EXPECT_EQ(changes, 2);
  s.SetLargeWidth(0);  // a width divides nothing
  EXPECT_EQ(s.LargeWidth(), 0);
}

TEST(OutlookBarGradient, ColourSettersAlwaysNotifyOthersOnlyOnAChange) {
  TGradient g;
  int changes = 0;
  g.OnChange = [&](TGradient*) { ++changes; };
  // Setting the back style and the gradient type to values they already hold notifies nothing.
  g.SetBackStyle(bsNormal);
  g.SetGradientType(gtt2b);
  EXPECT_EQ(changes, 0);
  // Index 2 sets the end colour and index 1 the start colour. Each colour call notifies, and the
  // two real changes after them bring the count to 4.
  g.SetColor(2, vcl::clBlue);
  EXPECT_EQ(changes, 1);
  g.SetColor(1, vcl::clTeal);
  g.SetBackStyle(bsGradient);
  g.SetGradientType(gts2c);
  EXPECT_EQ(changes, 4);
  TGradient copy;
  int copyChanges = 0;
  copy.OnChange = [&](TGradient*) { ++copyChanges; };
  g.AssignTo(copy);
  // Copying all four properties raises a single change on the target.
  EXPECT_EQ(copyChanges, 1);
  EXPECT_EQ(copy.StartColor(), vcl::clTeal);
  EXPECT_EQ(copy.EndColor(), vcl::clBlue);
  EXPECT_EQ(copy.BackStyle(), bsGradient);
  EXPECT_EQ(copy.GradientType(), gts2c);
}

// ---- Image lists and themes ----

TEST_F(OutlookBarSettings, AControlLetsGoOfAnImageListThatIsDestroyed) {
  auto list = std::make_unique<vcl::TImageList>(QSize(32, 32));
  bar->SetImages(list.get());
  bs[0]->SetLargeImages(list.get());
  bs[0]->SetSmallImages(list.get());
  // Destroying the list must clear the bar's pointer and both of the button's pointers, and the
  // header must still render.
  list.reset();
  EXPECT_EQ(bar->Images(), nullptr);
  EXPECT_EQ(bs[0]->LargeImages(), nullptr);
  EXPECT_EQ(bs[0]->SmallImages(), nullptr);
  EXPECT_FALSE(hs[0]->RenderPicture().isNull());  // paints without it
}

class CountingTheme : public ButtonTheme {
 public:
  ThemeHandle Open(QWidget*) override {
    ++opens;
    return 7;
  }
  // Counts only the closing of non-zero handles.
  void Close(ThemeHandle h) override {
    if (h) ++closes;
  }
  int opens = 0, closes = 0;
};

TEST_F(OutlookBarSettings, AThemeChangeReopensTheThemeOfEveryHeaderAndButton) {
  CountingTheme theme;
  SetButtonTheme(&theme);
  // Installing the theme opens it once for each of the 2 headers and each of the 3 buttons, and
  // each keeps handle 7.
  EXPECT_EQ(theme.opens, 2 + 3);
  for (auto* h : hs) EXPECT_EQ(h->Theme(), 7u);
  for (auto* b : bs) EXPECT_EQ(b->Theme(), 7u);
  bs[0]->SetUseXPThemes(false);
  // Switching themes off for one button leaves it with handle 0.
  EXPECT_EQ(bs[0]->Theme(), 0u);
  NotifyButtonThemeChanged();
  EXPECT_EQ(bs[0]->Theme(), 0u);  // switched off stays off
  // A theme change reopens the 4 controls that still use themes (9 opens in all) and leaves the
  // switched-off button at 0.
  EXPECT_EQ(theme.opens, 5 + 4);
  // With no theme installed, every header and button is left with handle 0.
  SetButtonTheme(nullptr);
  EXPECT_EQ(hs[0]->Theme(), 0u);
  EXPECT_EQ(bs[1]->Theme(), 0u);
}

}  // namespace outlookbar_settings_test
