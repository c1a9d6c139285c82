// Opening another header of the contact bar: by code, by the mouse on a strip, and what the
// arrows and keys do with the open header.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QTest>

#include "outlookbarfixture.h"
#include "platform/outlookbar/buttondragdata.h"
#include "platform/outlookbar/scrollbutton.h"

namespace outlookbar_switch_test {

using outlookbarfixture::BarTest;
using outlookbarfixture::Range;

void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void moveTo(QWidget* w, QPoint at) {
  sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}
void press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  sendMouse(w, QEvent::MouseButtonPress, at, b, b);
}
void release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  sendMouse(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}
void leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}

// Three headers in a 100 x 244 bar: the open one is 200 high, the others one 22-pixel strip.
class OutlookBarSwitch : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    hs = MakeHeaders(3, QSize(100, 244));
    bar->OnChange = [this](TmxOutlookBar*, int from, int to) { changes.emplace_back(from, to); };
    for (auto* h : hs) h->OnChange = [this](TmxOutlookBarHeader*) { ++headerChanges; };
  }
  std::vector<TmxOutlookBarHeader*> hs;
  std::vector<std::pair<int, int>> changes;
  int headerChanges = 0;
};

TEST_F(OutlookBarSwitch, ARefusedSwitchChangesNothingAndFiresNoChange) {
  TmxOutlookBarHeader* asked = nullptr;
  bar->OnCanChange = [&](TmxOutlookBar*, TmxOutlookBarHeader* to, bool& can) {
    asked = to;
    can = false;
  };
  bar->SetActiveHeader(hs[2]);
  EXPECT_EQ(asked, hs[2]);
  EXPECT_EQ(bar->ActiveHeader(), hs[0]);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(headerChanges, 0);
  EXPECT_EQ(hs[0]->height(), 200);
}

TEST_F(OutlookBarSwitch, SwitchingToAHiddenHeaderReportsItAndLeavesNoneOpen) {
  hs[2]->hide();
  bar->SetActiveHeader(hs[2]);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(headerChanges, 3);
  EXPECT_EQ(bar->ActiveHeader(), nullptr);
  EXPECT_EQ(bar->GetHeaderIndex(), -1);
  EXPECT_EQ(hs[0]->geometry(), QRect(0, 0, 100, 22));
}

TEST_F(OutlookBarSwitch, WithNoOpenHeaderASwitchMovesNothing) {
  hs[2]->hide();
  bar->SetActiveHeader(hs[2]);
  int steps = 0;
  bar->OnAnimationStep = [&](int) { ++steps; };
  bar->SetActiveHeader(hs[1]);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(bar->ActiveHeader(), hs[1]);
  EXPECT_EQ(changes.back(), std::make_pair(-1, 1));
  EXPECT_EQ(hs[1]->geometry(), QRect(0, 22, 100, 222));
}

TEST_F(OutlookBarSwitch, OpeningALowerHeaderSlidesItUpInFourSteps) {
  std::vector<int> steps, top2, top1;
  bar->OnAnimationStep = [&](int p) {
    EXPECT_TRUE(bar->Animating());
    steps.push_back(p);
    top2.push_back(hs[2]->y());
    top1.push_back(hs[1]->y());
  };
  bar->SetActiveHeader(hs[2]);
  EXPECT_EQ(steps, (std::vector<int>{1, 131, 261, 391}));
  // round(200 * p / 390) = 1, 67, 134, 201: the last rise is held at 200 - 22 = 178.
  EXPECT_EQ(top2, (std::vector<int>{221, 155, 88, 44}));
  EXPECT_EQ(top1, (std::vector<int>{199, 133, 66, 22}));
  EXPECT_FALSE(bar->Animating());
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(bar->ActiveHeader(), hs[2]);
  EXPECT_EQ(hs[0]->geometry(), QRect(0, 0, 100, 22));
  EXPECT_EQ(hs[1]->geometry(), QRect(0, 22, 100, 22));
  EXPECT_EQ(hs[2]->geometry(), QRect(0, 44, 100, 200));
  // Higher indexes lie above lower ones.
  const QObjectList& order = bar->children();
  EXPECT_LT(order.indexOf(hs[0]), order.indexOf(hs[1]));
  EXPECT_LT(order.indexOf(hs[1]), order.indexOf(hs[2]));
}

TEST_F(OutlookBarSwitch, OpeningAHigherHeaderSlidesTheOpenOneDown) {
  bar->SetActiveHeader(hs[2]);
  std::vector<int> top2, top1;
  bar->OnAnimationStep = [&](int) {
    top2.push_back(hs[2]->y());
    top1.push_back(hs[1]->y());
  };
  bar->SetActiveHeader(hs[0]);
  EXPECT_EQ(top2, (std::vector<int>{45, 111, 178, 222}));
  EXPECT_EQ(top1, (std::vector<int>{23, 89, 156, 200}));
  EXPECT_EQ(hs[0]->geometry(), QRect(0, 0, 100, 200));
  EXPECT_EQ(hs[2]->geometry(), QRect(0, 222, 100, 22));
}

// ---- The mouse on a strip ----

struct StripCase {
  const char* name;
  int target;  // header pressed
  QPoint pressAt, releaseAt;
  Qt::MouseButton button;
  bool leaveBetween;
  bool opens;
};

class OutlookBarStrip : public OutlookBarSwitch, public ::testing::WithParamInterface<StripCase> {};

TEST_P(OutlookBarStrip, OpensOnlyOnAReleaseInsideThePressedStrip) {
  const StripCase& c = GetParam();
  TmxOutlookBarHeader* h = hs[static_cast<size_t>(c.target)];
  moveTo(h, c.pressAt);
  press(h, c.pressAt, c.button);
  if (c.leaveBetween) leave(h);
  release(h, c.releaseAt, c.button);
  EXPECT_EQ(bar->ActiveHeader() == h && c.target != 0, c.opens) << c.name;
  EXPECT_FALSE(h->Pressed()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutlookBarStrip,
    ::testing::Values(
        StripCase{"inside", 2, {50, 10}, {50, 10}, Qt::LeftButton, false, true},
        StripCase{"released_elsewhere_in_strip", 1, {50, 10}, {90, 3}, Qt::LeftButton, false, true},
        StripCase{"released_below", 2, {50, 10}, {50, 30}, Qt::LeftButton, false, false},
        StripCase{"released_on_left_edge", 2, {50, 10}, {0, 10}, Qt::LeftButton, false, false},
        StripCase{"right_button", 2, {50, 10}, {50, 10}, Qt::RightButton, false, false},
        StripCase{"left_in_between", 2, {50, 10}, {50, 10}, Qt::LeftButton, true, false},
        StripCase{"open_header", 0, {50, 10}, {50, 10}, Qt::LeftButton, false, false},
        StripCase{"pressed_below_strip", 2, {50, 30}, {50, 10}, Qt::LeftButton, false, false}),
    [](const ::testing::TestParamInfo<StripCase>& i) { return std::string(i.param.name); });

TEST_F(OutlookBarSwitch, TheStripUnderTheMouseIsHotUntilTheMouseLeavesIt) {
  moveTo(hs[0], {40, 5});
  EXPECT_EQ(bar->HotHeader(), hs[0]);
  moveTo(hs[1], {40, 5});  // another strip does not take over by a move alone
  EXPECT_EQ(bar->HotHeader(), hs[0]);
  moveTo(hs[0], {40, 60});
  EXPECT_EQ(bar->HotHeader(), nullptr);
  moveTo(hs[1], {40, 5});
  EXPECT_EQ(bar->HotHeader(), hs[1]);
  press(hs[1], {40, 5});
  leave(bar.get());
  EXPECT_EQ(bar->HotHeader(), nullptr);
  EXPECT_FALSE(hs[1]->Pressed());
  bar->setEnabled(false);
  moveTo(hs[1], {40, 5});
  EXPECT_EQ(bar->HotHeader(), nullptr);
}

// ---- Arrows and keys ----

// One header filling a 120 x 230 bar: a page of 4.
class OutlookBarArrows : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    header = MakeHeaders(1, QSize(120, 230))[0];
  }
  bool up() const { return !header->UpHost()->isHidden(); }
  bool down() const { return !header->DownHost()->isHidden(); }
  TmxOutlookBarHeader* header = nullptr;
};

TEST_F(OutlookBarArrows, ShowWhereThereIsMoreToSee) {
  EXPECT_FALSE(up());
  EXPECT_FALSE(down());
  MakeButtons(header, 10);
  const struct {
    int top;
    bool up, down;
  } cases[] = {{0, false, true}, {5, true, true}, {6, true, false}, {9, true, false}};
  for (const auto& c : cases) {
    header->SetTopIndex(c.top);
    EXPECT_EQ(up(), c.up) << c.top;
    EXPECT_EQ(down(), c.down) << c.top;
  }
  const QSize a = TScrollButton::ArrowSize();
  EXPECT_EQ(header->UpHost()->pos(), QPoint(120 - a.width() - 1, 22 + 2));
  EXPECT_EQ(header->DownHost()->pos(), QPoint(120 - a.width() - 1, 230 - a.height() - 1));
  // The arrows lie above every button.
  EXPECT_EQ(header->children().back(), header->DownHost());
}

TEST_F(OutlookBarArrows, ArrowClicksPageTheHeader) {
  MakeButtons(header, 10);
  QTest::mouseClick(header->DownButton(), Qt::LeftButton);
  EXPECT_EQ(header->TopIndex(), 4);
  QTest::mouseClick(header->DownButton(), Qt::LeftButton);
  EXPECT_EQ(header->TopIndex(), 7);
  QTest::mouseClick(header->UpButton(), Qt::LeftButton);
  EXPECT_EQ(header->TopIndex(), 3);
  EXPECT_EQ(Shown(header), Range(3, 7));
}

TEST_F(OutlookBarArrows, ACollapsedHeaderMovesItsArrowsOutOfSight) {
  auto* second = new TmxOutlookBarHeader(bar.get());
  ASSERT_EQ(second->height(), 22);
  EXPECT_EQ(second->UpHost()->y(), 22 + 100);
  EXPECT_EQ(second->DownHost()->y(), 22 + 100);
}

TEST_F(OutlookBarArrows, WithoutAutoScrollTheOwnerDecides) {
  MakeButtons(header, 10);
  bool automatic = false;
  int asked = 0;
  header->OnCheckScroll = [&](TmxOutlookBarHeader*, bool& u, bool& d, bool& a) {
    ++asked;
    EXPECT_FALSE(u);  // the computed needs at TopIndex 0
    EXPECT_TRUE(d);
    u = true;
    d = false;
    a = automatic;
  };
  header->SetTopIndex(0);
  EXPECT_EQ(asked, 0);  // AutoScroll is on
  header->HeaderSettings().SetAutoScroll(false);
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(up());
  EXPECT_FALSE(down());
  automatic = true;
  header->SetTopIndex(0);
  EXPECT_FALSE(up());
  EXPECT_TRUE(down());
}

TEST_F(OutlookBarArrows, ArrowKeysScrollTheOpenHeaderOneButton) {
  MakeButtons(header, 10);
  QTest::keyClick(bar.get(), Qt::Key_Down);
  QTest::keyClick(bar.get(), Qt::Key_Down);
  EXPECT_EQ(header->TopIndex(), 2);
  QTest::keyClick(bar.get(), Qt::Key_Up);
  EXPECT_EQ(header->TopIndex(), 1);
  bar->OnKeyDown = [](TmxOutlookBar*, int& key, Qt::KeyboardModifiers) { key = 0; };
  QTest::keyClick(bar.get(), Qt::Key_Down);
  EXPECT_EQ(header->TopIndex(), 1);
  bar->OnKeyDown = nullptr;
  header->hide();
  bar->SetActiveHeader(nullptr);
  ASSERT_EQ(bar->ActiveHeader(), nullptr);
  QTest::keyClick(bar.get(), Qt::Key_Down);  // nothing open: nothing happens
  EXPECT_EQ(header->TopIndex(), 1);
}

// ---- Dropping a button on a header ----

TEST_F(OutlookBarSwitch, ADraggedButtonMovesIntoAHeaderOnlyWhenTheBarAllowsIt) {
  TOutlookButton* b = hs[0]->CreateButton(QStringLiteral("drag me"));
  ButtonDragData data(b);
  auto dragOver = [&](TmxOutlookBarHeader* h) {
    QDragMoveEvent e(QPoint(40, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The application delivers drag events only during a real drag; hand it to the header.
    static_cast<QObject*>(h)->event(&e);
    return e.isAccepted();
  };
  EXPECT_FALSE(dragOver(hs[2]));
  EXPECT_EQ(b->parentWidget(), hs[0]);
  EXPECT_EQ(bar->ActiveHeader(), hs[0]);

  bar->SetButtonDragMoves(true);
  EXPECT_TRUE(dragOver(hs[2]));
  EXPECT_EQ(b->parentWidget(), hs[2]);
  EXPECT_EQ(bar->ActiveHeader(), hs[2]);
  EXPECT_EQ(hs[0]->GetButtonCount(), 0);
  EXPECT_EQ(hs[2]->GetButtonByIndex(0), b);
  EXPECT_FALSE(b->isHidden());
}

TEST_F(OutlookBarSwitch, TheAcceleratorOfAHeaderCaptionOpensIt) {
  hs[2]->SetCaption(QStringLiteral("&Friends"));
  bar->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
  QTest::keyClick(bar.get(), Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(bar->ActiveHeader(), hs[2]);
}

}  // namespace outlookbar_switch_test
