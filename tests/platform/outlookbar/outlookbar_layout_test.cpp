// Where the contact bar puts its headers and buttons, and how a header pages.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "outlookbarfixture.h"

namespace outlookbar_layout_test {

using outlookbarfixture::BarTest;
using outlookbarfixture::Range;

// ---- Header rectangles ----

struct RectCase {
  const char* name;
  int open;    // header to open; -1: switch to a hidden header so none is open
  int hidden;  // header to hide, or -1
  int index;   // asked for
  QRect expected;
};

// Runs the header rectangle table on the bar fixture.
class OutlookBarHeaderRect : public BarTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(OutlookBarHeaderRect, FollowsTheOpenHeaderAndSkipsHiddenOnes) {
  const RectCase& c = GetParam();
  // Three headers share a 100 x 300 bar. Each closed header takes a 22-pixel strip and the open
  // one takes the rest, for example 300 - 2 * 22 = 256.
  auto hs = MakeHeaders(3, QSize(100, 300));
  if (c.hidden >= 0) hs[static_cast<size_t>(c.hidden)]->hide();
  if (c.open >= 0) {
    bar->SetActiveHeader(hs[static_cast<size_t>(c.open)]);
  } else {
    // Activating a hidden header leaves no header active, which the ASSERT confirms.
    hs[2]->hide();
    bar->SetActiveHeader(hs[2]);
    ASSERT_EQ(bar->ActiveHeader(), nullptr);
  }
  EXPECT_EQ(bar->GetHeaderRect(c.index), c.expected) << c.name;
  // Only an index in range names a header whose widget geometry can also be checked.
  if (c.index >= 0 && c.index < 3) {
    EXPECT_EQ(hs[static_cast<size_t>(c.index)]->geometry(), c.expected) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutlookBarHeaderRect,
    ::testing::Values(
        RectCase{"open0_h0", 0, -1, 0, QRect(0, 0, 100, 256)},
        RectCase{"open0_h1", 0, -1, 1, QRect(0, 256, 100, 22)},
        RectCase{"open0_h2", 0, -1, 2, QRect(0, 278, 100, 22)},
        RectCase{"open1_h0", 1, -1, 0, QRect(0, 0, 100, 22)},
        RectCase{"open1_h1", 1, -1, 1, QRect(0, 22, 100, 256)},
        RectCase{"open1_h2", 1, -1, 2, QRect(0, 278, 100, 22)},
        RectCase{"open2_h0", 2, -1, 0, QRect(0, 0, 100, 22)},
        RectCase{"open2_h1", 2, -1, 1, QRect(0, 22, 100, 22)},
        RectCase{"open2_h2", 2, -1, 2, QRect(0, 44, 100, 256)},
        // A hidden header takes no strip: the open header after it moves up into its place.
        RectCase{"hidden1_open2_h2", 2, 1, 2, QRect(0, 22, 100, 278)},
        // ...and one after the open header gives the open header its strip.
        RectCase{"hidden2_open0_h0", 0, 2, 0, QRect(0, 0, 100, 278)},
        RectCase{"hidden2_open0_h1", 0, 2, 1, QRect(0, 278, 100, 22)},
        RectCase{"none_open_h1", -1, -1, 1, QRect(0, 22, 100, 22)},
        RectCase{"below_range", 0, -1, -1, QRect(0, 0, 0, 0)},
        RectCase{"above_range", 0, -1, 3, QRect(0, 0, 0, 0)}),
    [](const ::testing::TestParamInfo<RectCase>& i) { return std::string(i.param.name); });

TEST_F(BarTest, HeaderRectanglesLieInsideBorderAndBevels) {
  auto hs = MakeHeaders(2, QSize(100, 300));
  bar->SetBorderStyle(vcl::bsSingle);  // a sunken client edge: 2 pixels
  bar->SetBorderWidth(3);
  bar->SetBevelOuter(vcl::bvLowered);
  bar->SetBevelInner(vcl::bvRaised);
  bar->SetBevelWidth(2);
  // The margin sums the client edge, the border width and both bevels: 2 + 3 + 2 + 2 = 9. So
  // header 0 is 100 - 18 = 82 wide and 300 - 18 - 22 = 260 high.
  const int m = 2 + 3 + 2 + 2;
  EXPECT_EQ(bar->GetHeaderRect(0), QRect(m, m, 100 - 2 * m, 300 - 2 * m - 22));
  // The closed header sits against the bottom margin, at 300 - 9 - 22 = 269.
  EXPECT_EQ(hs[1]->geometry(), QRect(m, 300 - m - 22, 100 - 2 * m, 22));
}

// ---- Button layout ----

// One header filling a 120 x 230 bar: its page is (230 - 22 - 4) / 48 = 4.
class OutlookBarLayout : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    // The one header fills the whole bar.
    header = MakeHeaders(1, QSize(120, 230))[0];
  }
  TmxOutlookBarHeader* header = nullptr;
};

TEST_F(OutlookBarLayout, ShowsPagePlusOneButtonsFromTopIndexTheLastCut) {
  auto bs = MakeButtons(header, 10);
  ASSERT_EQ(header->PageSize(), 4);
  // A page of 4 shows 5 buttons, indexes 0 to 4, the fifth only in part.
  EXPECT_EQ(Shown(header), Range(0, 4));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bs[static_cast<size_t>(i)]->y(), 28 + 48 * i);
  // The fifth button starts at 28 + 4 * 48 = 220, inside the 230-pixel header, and its bottom runs
  // past it.
  EXPECT_GT(bs[4]->geometry().bottom(), header->height());  // the fifth is cut
  for (int i = 5; i < 10; ++i) EXPECT_TRUE(bs[static_cast<size_t>(i)]->isHidden());
}

TEST_F(OutlookBarLayout, LargeButtonsAreAtLeast40WideCentredAndClippedToTheHeader) {
  auto* narrow = header->CreateButton(QStringLiteral("ab"));
  auto* wide = header->CreateButton(QString(60, QLatin1Char('W')));
  ASSERT_LT(QFontMetrics(narrow->font()).horizontalAdvance(QStringLiteral("ab")), 40);
  EXPECT_EQ(narrow->width(), 40);
  // A narrow caption still gets 40 pixels, centred at (120 - 40) / 2 = 40.
  EXPECT_EQ(narrow->x(), (120 - 40) / 2);
  // A wide caption is clipped to the header less 3 pixels on each side.
  EXPECT_EQ(wide->width(), 120 - 6);
  EXPECT_EQ(wide->x(), 3);
}

TEST_F(OutlookBarLayout, SmallButtonsStartAtTheLeftAndLeaveRoomForTheirPicture) {
  header->HeaderSettings().SetButtonStyle(bsSmall);
  auto* b = header->CreateButton(QStringLiteral("Somebody"));
  // The style is applied to existing buttons only when the settings change is processed.
  header->DoSettingsChange(&header->HeaderSettings());
  const int w = QFontMetrics(b->font())
                    .boundingRect(QRect(0, 0, 110, 100), Qt::TextSingleLine, b->GetCaption())
                    .width();
  EXPECT_EQ(b->ButtonStyle(), bsSmall);
  EXPECT_EQ(b->height(), 20);
  EXPECT_EQ(b->x(), 2);
  // The width is the caption's width plus 22 for the picture, kept between 40 and 114.
  EXPECT_EQ(b->width(), std::min(std::max(w + 22, 40), 114));
  // Small buttons are 20 high: (230 - 26) / 20 = 10 to a page.
  EXPECT_EQ(header->PageSize(), 10);
}

TEST_F(OutlookBarLayout, OrdersByButtonIndexNotByChildOrder) {
  auto bs = MakeButtons(header, 3);
  bs[0]->SetButtonIndex(2);
  bs[2]->SetButtonIndex(0);
  // After the swap, positions follow the indexes: 28, 28 + 48 = 76 and 28 + 96 = 124.
  EXPECT_EQ(bs[2]->y(), 28);
  EXPECT_EQ(bs[1]->y(), 76);
  EXPECT_EQ(bs[0]->y(), 124);
  EXPECT_EQ(header->GetButtonByIndex(0), bs[2]);
}

TEST_F(OutlookBarLayout, CreateButtonTakesTheNextIndexAndStaysHiddenUntilLaidOut) {
  auto bs = MakeButtons(header, 3);
  header->SetAutoSort(false);
  auto* b = header->CreateButton(QStringLiteral("new"));
  // A new button takes the next free index, here 3 after three buttons.
  EXPECT_EQ(b->GetButtonIndex(), 3);
  EXPECT_TRUE(b->isHidden());
  header->SortButtons();
  EXPECT_FALSE(b->isHidden());
  // SortButtons shows it at 28 + 3 * 48 = 172.
  EXPECT_EQ(b->y(), 28 + 3 * 48);
}

TEST_F(OutlookBarLayout, WithoutAutoSortAnIndexChangeLaysNothingOut) {
  auto bs = MakeButtons(header, 6);
  header->SetAutoSort(false);
  bs[5]->SetButtonIndex(0);
  bs[0]->SetButtonIndex(5);
  // The old layout stays in place, so bs[0] is still shown and bs[5] still hidden.
  EXPECT_FALSE(bs[0]->isHidden());
  EXPECT_TRUE(bs[5]->isHidden());
  header->SetAutoSort(true);  // switching it on lays out at once
  // bs[0] now has index 5, past the five shown, so it is hidden.
  EXPECT_TRUE(bs[0]->isHidden());
  EXPECT_EQ(bs[5]->y(), 28);
}

TEST_F(OutlookBarLayout, OnCanSortCanSkipALayoutAndOnSortPrecedesIt) {
  auto bs = MakeButtons(header, 2);
  int sorts = 0;
  bool allow = false;
  header->OnSort = [&](TmxOutlookBarHeader*) { ++sorts; };
  header->OnCanSort = [&](TmxOutlookBarHeader*, bool& can) { can = allow; };
  header->CreateButton(QStringLiteral("late"));
  // OnSort was counted once even though OnCanSort refused, and the new button was not laid out.
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(Shown(header), Range(0, 1));
  allow = true;
  header->SortButtons();
  EXPECT_EQ(Shown(header), Range(0, 2));
}

TEST_F(OutlookBarLayout, SetButtonOrderRenumbersInOnePassAndPutsTheRestAfter) {
  auto bs = MakeButtons(header, 6);
  int sorts = 0;
  header->OnSort = [&](TmxOutlookBarHeader*) { ++sorts; };
  // The listed buttons take indexes 0, 1 and 2, and the others follow in their old order.
  header->SetButtonOrder({bs[5], bs[3], bs[1]});
  // The whole renumbering causes one sort, not one per button.
  EXPECT_EQ(sorts, 1);
  const std::vector<TOutlookButton*> expected = {bs[5], bs[3], bs[1], bs[0], bs[2], bs[4]};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(header->GetButtonByIndex(i), expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(expected[static_cast<size_t>(i)]->GetButtonIndex(), i);
  }
  EXPECT_EQ(bs[5]->y(), 28);
  EXPECT_TRUE(bs[4]->isHidden());  // index 5 is past the page
}

// ---- Index gaps ----

TEST_F(OutlookBarLayout, DeletingAButtonClosesTheGapSoEveryButtonStaysReachable) {
  auto bs = MakeButtons(header, 5);
  // Deleting index 1 renumbers the rest to 0 to 3 with no gap.
  header->DeleteButton(1);
  ASSERT_EQ(header->GetButtonCount(), 4);
  const std::vector<TOutlookButton*> rest = {bs[0], bs[2], bs[3], bs[4]};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(header->GetButtonByIndex(i), rest[static_cast<size_t>(i)]);
  EXPECT_EQ(Shown(header), Range(0, 3));
  header->DeleteButton(3);  // the last one can still be deleted by index
  EXPECT_EQ(header->GetButtonCount(), 3);
  // Index 3 named the last button, so nothing carries index 3 after it is deleted.
  EXPECT_EQ(header->GetButtonByIndex(3), nullptr);
}

TEST_F(OutlookBarLayout, AButtonLeavingAnyOtherWayClosesTheGapToo) {
  auto bs = MakeButtons(header, 4);
  TmxOutlookBarHeader other;
  // Deletion and moving to another parent both close the gap in this header.
  delete bs[0];
  bs[2]->setParent(&other);
  ASSERT_EQ(header->GetButtonCount(), 2);
  EXPECT_EQ(header->GetButtonByIndex(0), bs[1]);
  EXPECT_EQ(header->GetButtonByIndex(1), bs[3]);
  EXPECT_EQ(other.GetButtonCount(), 1);
}

TEST_F(OutlookBarLayout, LayoutSkipsIndexesNoButtonCarries) {
  auto bs = MakeButtons(header, 4);
  bs[1]->SetButtonIndex(9);  // 1 is now a gap; 9 lies past the count
  EXPECT_EQ(header->GetButtonByIndex(1), nullptr);
  // Index 9 is past the count of 4, so bs[1] gets no place, and index 1 is left empty.
  EXPECT_EQ(Shown(header), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(bs[2]->y(), 28 + 48);  // the gap takes no room
  EXPECT_TRUE(bs[1]->isHidden());
}

TEST_F(OutlookBarLayout, TwoButtonsSharingAnIndexTheLaterOneHoldsItUntilItMoves) {
  auto bs = MakeButtons(header, 3);
  header->SetAutoSort(false);
  bs[0]->SetButtonIndex(1);  // shared with bs[1], which joined later
  // While both buttons hold index 1, a lookup finds bs[1], which joined later.
  EXPECT_EQ(header->GetButtonByIndex(1), bs[1]);
  bs[1]->SetButtonIndex(0);  // the swap is complete
  EXPECT_EQ(header->GetButtonByIndex(0), bs[1]);
  EXPECT_EQ(header->GetButtonByIndex(1), bs[0]);
}

// ---- Paging ----

struct PageCase {
  int count;
  int start;
  const char* op;
  int top;
  // firstShown 0 with lastShown -1 stands for no button shown.
  int firstShown, lastShown;
};

class OutlookBarPaging : public OutlookBarLayout, public ::testing::WithParamInterface<PageCase> {};

TEST_P(OutlookBarPaging, MovesTopIndexAndShowsThePage) {
  const PageCase& c = GetParam();
  MakeButtons(header, c.count);
  header->SetTopIndex(c.start);
  // The handler is attached after SetTopIndex, so only the operation under test is counted.
  int scrolls = 0;
  header->OnScroll = [&](TmxOutlookBarHeader*) { ++scrolls; };
  const std::string op = c.op;
  if (op == "down arrow") header->DownArrowClick();
  if (op == "up arrow") header->UpArrowClick();
  if (op == "ScrollDownPage") header->ScrollDownPage();
  if (op == "ScrollUpPage") header->ScrollUpPage();
  if (op == "ScrollDown") header->ScrollDown();
  if (op == "ScrollUp") header->ScrollUp();
  EXPECT_EQ(header->TopIndex(), c.top) << op << " from " << c.start;
  // OnScroll fires once even when the top index cannot move, as with ScrollDown from 9.
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(Shown(header), Range(c.firstShown, c.lastShown)) << op << " from " << c.start;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutlookBarPaging,
    ::testing::Values(
        // 5 + 4 = 9 and 10 < 13: the last page starts at 10 - 4 + 1.
        PageCase{10, 5, "down arrow", 7, 7, 9}, PageCase{10, 0, "down arrow", 4, 4, 8},
        PageCase{10, 5, "ScrollDownPage", 9, 9, 9}, PageCase{10, 9, "ScrollDown", 9, 9, 9},
        PageCase{10, 5, "ScrollDown", 6, 6, 9}, PageCase{10, 0, "ScrollUp", 0, 0, 4},
        PageCase{10, 5, "ScrollUpPage", 1, 1, 5}, PageCase{10, 2, "up arrow", 0, 0, 4},
        PageCase{0, 0, "ScrollDown", 0, 0, -1}, PageCase{0, 0, "down arrow", 0, 0, -1}));

TEST_F(OutlookBarLayout, FortyButtonsPageAndScrollThroughEveryPosition) {
  MakeButtons(header, 40);
  std::vector<int> arrow, page;
  for (int i = 0; i < 11; ++i) {
    header->DownArrowClick();
    arrow.push_back(header->TopIndex());
  }
  // The arrow steps by 4 until 36. 36 + 4 = 40 is past the end, so the top stops at 40 - 4 + 1 =
  // 37.
  EXPECT_EQ(arrow, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 37, 37}));
  EXPECT_EQ(Shown(header), Range(37, 39));
  header->SetTopIndex(0);
  for (int i = 0; i < 11; ++i) {
    header->ScrollDownPage();
    page.push_back(header->TopIndex());
  }
  // A page down stops at the last index, 39, where the arrow stopped at 37.
  EXPECT_EQ(page, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 39, 39}));
  for (int i = 0; i < 3; ++i) header->ScrollUpPage();
  // Three pages up from 39 give 39 - 12 = 27.
  EXPECT_EQ(header->TopIndex(), 27);
  EXPECT_EQ(Shown(header), Range(27, 31));
  for (int i = 0; i < 30; ++i) header->ScrollUp();
  EXPECT_EQ(header->TopIndex(), 0);
  EXPECT_EQ(Shown(header), Range(0, 4));
}

TEST_F(BarTest, AHeaderTooShortForAPageShowsNoButtonAndNeverPagesPastTheEnd) {
  // Two closed strips of 22 in a 66-pixel bar leave the open header only its 22-pixel caption.
  auto hs = MakeHeaders(3, QSize(120, 66));  // the open header is 22 high: no body
  auto bs = MakeButtons(hs[0], 5);
  // Buttons 1 pixel high: (22 - 22 - 4) / 1 would be a page of -4.
  hs[0]->HeaderSettings().SetButtonStyle(bsSmall);
  hs[0]->HeaderSettings().SetSmallHeight(1);
  // The negative result is clamped to a page of 0.
  EXPECT_EQ(hs[0]->PageSize(), 0);
  EXPECT_TRUE(Shown(hs[0]).empty());
  hs[0]->SetTopIndex(4);
  hs[0]->ScrollUpPage();
  // A page up with a page of 0 leaves the top index where it was.
  EXPECT_EQ(hs[0]->TopIndex(), 4);
  hs[0]->DownArrowClick();
  // The down arrow may not move the top index past 4.
  EXPECT_LE(hs[0]->TopIndex(), 4);
  EXPECT_TRUE(Shown(hs[0]).empty());
}

}  // namespace outlookbar_layout_test
