// Docking, sliding, auto-hide and the docked hit test, on numbers: a 1024 x 768 screen with a
// 40-pixel panel at the bottom (work area 0, 0 to 1024, 728).
#include "client/mainwindow/docking.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/vcl/fakedesktop.h"

namespace docking_test {

// The work area is the screen minus the 40-pixel panel: docking fits the window to it (a side dock
// spans y 0 to 728), while slide-out measures from the full screen (a bottom strip at 768 - 3 =
// 765).
const QRect kScreen(0, 0, 1024, 768);
const QRect kWork(0, 0, 1024, 728);

// The fake desktop is installed through ScopedDesktop, which owns it; desk keeps a raw pointer to
// read the recorded moves, pauses, raises and cursor.
class Docking : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = std::make_unique<vcl::FakeDesktop>(kScreen, kWork);
    desk = d.get();
    scoped = std::make_unique<vcl::ScopedDesktop>(std::move(d));
    dock.CreateDockState();
  }
  // The window at `r`, a press at `from` and one move to `to`.
  void dragOnce(QRect r, QPoint from, QPoint to) {
    desk->Place(&window, r);
    dock.BeginDrag(from);
    dock.DragTo(to);
  }
  QRect rect() const { return desk->WindowRect(&window); }
  DockState& state() { return *dock.GetDockState(); }

  QWidget window;  // only a key of the fake desktop
  vcl::FakeDesktop* desk = nullptr;
  std::unique_ptr<vcl::ScopedDesktop> scoped;
  // Declared after window so that &window names a constructed widget, and destroyed before scoped,
  // so the docking object never outlives the desktop it moves windows on.
  MainWindowDocking dock{&window};
};

// Left docks when the window would land within 8 pixels: from x 100, -93 gives 7 and docks to 0,
// 0, 96, 728, while -92 gives 8 and only moves. Right, top and bottom test the position before the
// move: at x 921 the right edge 1017 is 7 from 1024, so it docks at x 928 (1024 - 96) with the
// full work height, while x 920 moves to 925 undocked. Top and bottom keep the height; a bottom
// dock puts y at 728 - 350 = 378.
TEST_F(Docking, DragAgainstEachEdgeDocksThere) {
  const struct {
    const char* what;
    QRect start;
    QPoint move;
    int docked, side;
    QRect after;
  } cases[] = {
      // The left test looks at where the move would put the window.
      {"left, would pass within 8", {100, 200, 96, 350}, {-93, 5}, 1, DockLeft, {0, 0, 96, 728}},
      {"left, 8 away stays", {100, 200, 96, 350}, {-92, 5}, 0, 0, {8, 205, 96, 350}},
      // The other three look at where the window is now.
      {"right", {921, 200, 96, 350}, {1, 0}, 1, DockRight, {928, 0, 96, 728}},
      {"right, not yet", {920, 200, 96, 350}, {5, 0}, 0, 0, {925, 200, 96, 350}},
      {"top", {300, 7, 96, 350}, {10, 40}, 1, DockTop, {310, 0, 96, 350}},
      {"top, not yet", {300, 8, 96, 350}, {10, -40}, 0, 0, {310, -32, 96, 350}},
      {"bottom", {300, 701, 96, 350}, {10, 0}, 1, DockBottom, {310, 378, 96, 350}},
      {"bottom, not yet", {300, 700, 96, 350}, {10, 3}, 0, 0, {310, 703, 96, 350}},
      {"middle", {300, 200, 96, 350}, {-50, 60}, 0, 0, {250, 260, 96, 350}},
  };
  for (const auto& c : cases) {
    // Docking changes the state, so each case starts undocked.
    state() = DockState{};
    dragOnce(c.start, {500, 500}, QPoint(500, 500) + c.move);
    EXPECT_EQ(state().docked, c.docked) << c.what;
    if (c.docked) {
      EXPECT_EQ(state().side, c.side) << c.what;
    }
    EXPECT_EQ(rect(), c.after) << c.what;
    // Every step starts the next one from here.
    EXPECT_EQ(dock.DragStart, dock.DragNow) << c.what;
  }
}

// The first move takes the window from x 900, 28 pixels from the edge, to 930, past the work
// area's right edge, without docking; the next move starts from 930 and docks at 928.
TEST_F(Docking, TheRightEdgeDocksOneMoveAfterCrossingIt) {
  dragOnce({900, 200, 96, 350}, {500, 500}, {530, 500});
  EXPECT_EQ(state().docked, 0);
  EXPECT_EQ(rect(), QRect(930, 200, 96, 350));
  dock.DragTo({531, 500});
  EXPECT_EQ(state().docked, 1);
  EXPECT_EQ(state().side, DockRight);
  EXPECT_EQ(rect(), QRect(928, 0, 96, 728));
}

// Pulls count in x for left and right and in y for top and bottom, away from the edge only: 18
// pixels stays docked and 19 undocks by that much (right 928 - 19 = 909, bottom 378 - 19 = 359).
// Undocking from left or right gives a height of 380.
TEST_F(Docking, AnUndockingPullMustExceedEighteenPixels) {
  const struct {
    int side;
    QRect docked;
    QPoint pull;
    bool undocks;
    QRect after;
  } cases[] = {
      {DockLeft, {0, 0, 96, 728}, {18, 3}, false, {0, 0, 96, 728}},
      {DockLeft, {0, 0, 96, 728}, {19, 3}, true, {19, 3, 96, 380}},
      {DockRight, {928, 0, 96, 728}, {-18, 0}, false, {928, 0, 96, 728}},
      {DockRight, {928, 0, 96, 728}, {-19, 7}, true, {909, 7, 96, 380}},
      {DockTop, {300, 0, 96, 350}, {4, 19}, true, {304, 19, 96, 350}},
      {DockTop, {300, 0, 96, 350}, {40, 18}, false, {300, 0, 96, 350}},
      {DockBottom, {300, 378, 96, 350}, {-2, -19}, true, {298, 359, 96, 350}},
      // Pulling along the edge or towards it does nothing.
      {DockLeft, {0, 0, 96, 728}, {-40, 200}, false, {0, 0, 96, 728}},
  };
  for (const auto& c : cases) {
    // The third field is hidden; the first marks the window as docked on the given side.
    state() = DockState{1, 0, 0, c.side};
    dragOnce(c.docked, {500, 500}, QPoint(500, 500) + c.pull);
    EXPECT_EQ(state().docked, c.undocks ? 0 : 1) << c.side << " " << c.pull.x();
    EXPECT_EQ(rect(), c.after) << c.side << " " << c.pull.x();
    EXPECT_EQ(state().side, c.side);  // the side changes only when docking
  }
}

// While docked, DragStart stays at the press, so pulls of 10 and 18 pixels do not undock and 20
// does, placing the window at x 20.
TEST_F(Docking, APullAddsUpOverSeveralMoves) {
  state() = DockState{1, 0, 0, DockLeft};
  dragOnce({0, 0, 96, 728}, {500, 500}, {510, 500});
  dock.DragTo({518, 500});
  EXPECT_EQ(state().docked, 1);
  EXPECT_EQ(dock.DragStart, QPoint(500, 500));
  dock.DragTo({520, 500});
  EXPECT_EQ(state().docked, 0);
  EXPECT_EQ(rect(), QRect(20, 0, 96, 380));
}

// Without a dock state no move reaches the desktop; with one, a move after EndDrag does not
// either, since the press has ended.
TEST_F(Docking, WithoutADockStateOrAPressNothingMoves) {
  dock.FreeDockState();
  dragOnce({300, 200, 96, 350}, {500, 500}, {400, 400});
  EXPECT_TRUE(desk->moves.isEmpty());
  dock.CreateDockState();
  desk->Place(&window, {300, 200, 96, 350});
  dock.EndDrag();
  dock.DragTo({100, 100});
  EXPECT_TRUE(desk->moves.isEmpty());
}

// Each hidden position leaves 3 pixels on the screen: left -93 = 3 - 96, right 1021 = 1024 - 3,
// top -347 = 3 - 350, bottom 765 = 768 - 3. Sliding in returns exactly to the shown rectangle.
TEST_F(Docking, SlideOutKeepsAThreePixelStripOfEachEdge) {
  const struct {
    int side;
    QRect shown, hidden;
  } cases[] = {
      {DockLeft, {0, 0, 96, 728}, {-93, 0, 96, 728}},
      {DockRight, {928, 0, 96, 728}, {1021, 0, 96, 728}},
      {DockTop, {300, 0, 96, 350}, {300, -347, 96, 350}},
      {DockBottom, {300, 378, 96, 350}, {300, 765, 96, 350}},
  };
  for (const auto& c : cases) {
    state() = DockState{1, 0, 0, c.side};
    desk->Place(&window, c.shown);
    desk->moves.clear();
    dock.DockSlideOut();
    EXPECT_EQ(state().hidden, 1);
    EXPECT_EQ(rect(), c.hidden) << c.side;
    ASSERT_EQ(desk->moves.size(), 6) << c.side;  // five steps, then exactly there
    EXPECT_EQ(desk->pauses, QVector<int>(5, 10));
    desk->pauses.clear();
    dock.DockSlideIn();
    EXPECT_EQ(state().hidden, 0);
    EXPECT_EQ(rect(), c.shown) << c.side;
    desk->pauses.clear();
  }
}

// From 928 to 1021 is 93 pixels; a fifth truncated is 18, so the five stepped moves land at 928 +
// 18 × k for k 0 to 4 and the sixth at the target.
TEST_F(Docking, SlideStepsAreAFifthOfTheWayTruncated) {
  state() = DockState{1, 0, 0, DockRight};
  desk->Place(&window, {928, 0, 96, 728});
  dock.SlideWindow({1021, 0, 96, 728});
  const QVector<int> xs = {928, 946, 964, 982, 1000, 1021};
  ASSERT_EQ(desk->moves.size(), xs.size());
  for (int i = 0; i < xs.size(); ++i) EXPECT_EQ(desk->moves[i].x(), xs[i]) << i;
  // Under five pixels each step is 0 and the window jumps at the end.
  desk->moves.clear();
  dock.SlideWindow({1025, 0, 96, 728});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(desk->moves[i].x(), 1021);
  EXPECT_EQ(desk->moves[5].x(), 1025);
}

// OnCameIn and the raise follow a slide in only, and Sliding is false again once it ends.
TEST_F(Docking, OnlyASlideThatComesInRaisesAndRepaints) {
  int repaints = 0;
  dock.OnCameIn = [&] { ++repaints; };
  state() = DockState{1, 0, 0, DockRight};
  desk->Place(&window, {928, 0, 96, 728});
  dock.DockSlideOut();
  EXPECT_EQ(repaints, 0);
  EXPECT_EQ(desk->raises, 0);
  dock.DockSlideIn();
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(desk->raises, 1);
  EXPECT_FALSE(dock.Sliding);
}

// For a right dock at 928 to 1024, a cursor at x 950 is on the window and nothing happens, while x
// 600 or the panel below at x 1000 slides it out. For a left dock, 0, 740 below at the edge does
// not slide and 96, 10, one past the window, does. A top dock slides for 200, 1 but not 350, 0; a
// bottom dock for 100, 600 but not 100, 740 below it.
TEST_F(Docking, AutoHideSlidesOutOnlyOnceTheCursorHasLeftInwards) {
  const struct {
    int side;
    QRect shown;
    QPoint cursor;
    bool slides;
  } cases[] = {
      {DockRight, {928, 0, 96, 728}, {950, 300}, false},  // on the window
      {DockRight, {928, 0, 96, 728}, {600, 300}, true},
      {DockRight, {928, 0, 96, 728}, {1000, 740}, true},  // below it, on the panel
      {DockLeft, {0, 0, 96, 728}, {0, 740}, false},       // below it, at the edge
      {DockLeft, {0, 0, 96, 728}, {96, 10}, true},
      {DockTop, {300, 0, 96, 350}, {200, 1}, true},
      {DockTop, {300, 0, 96, 350}, {350, 0}, false},
      {DockBottom, {300, 378, 96, 350}, {100, 600}, true},
      {DockBottom, {300, 378, 96, 350}, {100, 740}, false},
  };
  for (const auto& c : cases) {
    state() = DockState{1, 0, 0, c.side};
    desk->Place(&window, c.shown);
    desk->SetCursor(c.cursor);
    dock.AutoHide();
    EXPECT_EQ(state().hidden, c.slides ? 1 : 0) << c.side << " " << c.cursor.x();
  }
}

// Undocked, already hidden and Sliding each leave the window where it is; once all three are
// cleared, the same call moves it.
TEST_F(Docking, AutoHideWaitsWhenUndockedHiddenOrSliding) {
  desk->Place(&window, {928, 0, 96, 728});
  desk->SetCursor({10, 10});
  state() = DockState{0, 0, 0, DockRight};
  dock.AutoHide();
  state() = DockState{1, 0, 1, DockRight};
  dock.AutoHide();
  state() = DockState{1, 0, 0, DockRight};
  dock.Sliding = true;
  dock.AutoHide();
  EXPECT_TRUE(desk->moves.isEmpty());
  dock.Sliding = false;
  dock.AutoHide();
  EXPECT_FALSE(desk->moves.isEmpty());
}

// AutoHide leaves a hidden window hidden even with the cursor on its strip; only the hit test the
// strip receives slides it back in.
TEST_F(Docking, TheMouseReturningToTheStripSlidesItBackIn) {
  state() = DockState{1, 0, 0, DockRight};
  desk->Place(&window, {928, 0, 96, 728});
  desk->SetCursor({500, 300});
  dock.AutoHide();
  ASSERT_EQ(rect(), QRect(1021, 0, 96, 728));
  desk->SetCursor({1022, 300});
  dock.AutoHide();  // hidden: waits for the strip's hit test
  EXPECT_EQ(state().hidden, 1);
  dock.DockHitTest(HTLEFT);
  EXPECT_EQ(state().hidden, 0);
  EXPECT_EQ(rect(), QRect(928, 0, 96, 728));
}

TEST_F(Docking, ADockedWindowResizesOnlyAtItsInnerEdge) {
  // Only the edge facing the screen's inside stays a sizing edge: side indices 0 to 3 pair with
  // inner[], and every other sizing code, corners included, becomes HTNOWHERE.
  const int sizing[] = {HTLEFT,     HTRIGHT,  HTTOP,        HTTOPLEFT,
                        HTTOPRIGHT, HTBOTTOM, HTBOTTOMLEFT, HTBOTTOMRIGHT};
  const int inner[] = {HTRIGHT, HTBOTTOM, HTLEFT, HTTOP};
  for (int side = 0; side < 4; ++side)
    for (int code : sizing)
      EXPECT_EQ(MainWindowDocking::FilterSizingResult(side, code),
                code == inner[side] ? code : HTNOWHERE)
          << side << " " << code;
  // What is not a sizing edge stays as it is.
  EXPECT_EQ(MainWindowDocking::FilterSizingResult(DockLeft, HTCLIENT), HTCLIENT);
  EXPECT_EQ(MainWindowDocking::FilterSizingResult(DockLeft, HTCAPTION), HTCAPTION);

  // DockHitTest filters only while docked: during a slide it returns HTNOWHERE, and without a dock
  // state it returns the code unchanged.
  desk->Place(&window, {0, 0, 96, 728});
  state() = DockState{0, 0, 0, DockLeft};
  EXPECT_EQ(dock.DockHitTest(HTLEFT), HTLEFT);  // undocked: every edge
  state() = DockState{1, 0, 0, DockLeft};
  EXPECT_EQ(dock.DockHitTest(HTLEFT), HTNOWHERE);
  EXPECT_EQ(dock.DockHitTest(HTRIGHT), HTRIGHT);
  dock.Sliding = true;
  EXPECT_EQ(dock.DockHitTest(HTRIGHT), HTNOWHERE);
  dock.Sliding = false;
  dock.FreeDockState();
  EXPECT_EQ(dock.DockHitTest(HTLEFT), HTLEFT);  // no docking rules without a state
}

// The flag is kept in the dock state and passed on to the desktop at once.
TEST_F(Docking, TopmostIsStoredAndGivenToTheDesktop) {
  dock.SetDockTopmost(true);
  EXPECT_EQ(state().topmost, 1);
  EXPECT_TRUE(desk->topmost);
  dock.SetDockTopmost(false);
  EXPECT_EQ(state().topmost, 0);
  EXPECT_FALSE(desk->topmost);
}

}  // namespace docking_test
