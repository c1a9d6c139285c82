// Where a window of the program opens: inside the work area, moved in the least from where
// the program put it, or centred when the program did not place it; the main window, which
// docks partly off the screen, is left where it is.
#include "client/ui/windowplacement.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>

#include "client/seam/mainwindowparts.h"
#include "platform/vcl/fakedesktop.h"

namespace windowplacement_test {

const QRect kWork(0, 30, 1024, 994);  // a 1024 x 1024 screen with a 30-pixel panel at the top

TEST(PlaceInWorkArea, MovesAFramedWindowInTheLeast) {
  const QMargins frame(4, 26, 4, 4);
  const struct {
    const char* what;
    QRect window;
    QRect placed;
  } cases[] = {
      {"inside: kept", QRect(100, 100, 300, 200), QRect(100, 100, 300, 200)},
      {"460 tall at 579: up to the bottom", QRect(300, 579, 400, 460), QRect(300, 560, 400, 460)},
      {"past the right", QRect(900, 100, 300, 200), QRect(720, 100, 300, 200)},
      {"under the panel", QRect(10, 20, 300, 200), QRect(10, 56, 300, 200)},
      {"left of the screen", QRect(-50, 100, 300, 200), QRect(4, 100, 300, 200)},
      {"taller than the work area: its top at the area's", QRect(0, 0, 300, 2000),
       QRect(4, 56, 300, 2000)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceInWorkArea(c.window, frame, kWork), c.placed) << c.what;
  // A frameless window (a notice) may touch the edges.
  EXPECT_EQ(PlaceInWorkArea(QRect(900, 1000, 124, 71), {}, kWork), QRect(900, 953, 124, 71));
}

class ShownWindows : public ::testing::Test {
 protected:
  void SetUp() override { InstallWindowPlacement(); }
  void TearDown() override { mainwindowparts::Show(nullptr, nullptr); }
  vcl::FakeDesktop* fake = new vcl::FakeDesktop(QRect(0, 0, 1024, 1024), kWork);
  vcl::ScopedDesktop desktop{std::unique_ptr<vcl::Desktop>(fake)};
};

TEST_F(ShownWindows, OpenInsideTheWorkAreaAboveTheMainWindowWhichStaysWhereItIs) {
  QWidget main(nullptr, Qt::Window | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  main.setGeometry(1000, 300, 96, 350);  // docked at the right, mostly off the screen
  mainwindowparts::Show(&main, nullptr);
  main.show();
  EXPECT_EQ(main.pos(), QPoint(1000, 300));

  QWidget low;
  low.resize(400, 460);
  low.move(300, 579);
  low.show();
  // Its frame, as the window manager will draw it, ends at the work area's bottom.
  EXPECT_LE(low.y() + ExpectedFrame(&low).top() + 460 + ExpectedFrame(&low).bottom(),
            kWork.y() + kWork.height());

  // Not placed by the program: centred on the work area.
  QWidget unplaced(nullptr, Qt::Dialog);
  unplaced.resize(200, 100);
  unplaced.show();
  const QRect inner(
      unplaced.pos() + QPoint(ExpectedFrame(&unplaced).left(), ExpectedFrame(&unplaced).top()),
      unplaced.size());
  EXPECT_LE((inner.center() - kWork.center()).manhattanLength(), 2);

  // A dialog is kept above the main window; a window of its own is not.
  EXPECT_EQ(fake->transients.value(&unplaced), &main);
  EXPECT_FALSE(fake->transients.contains(&low));
  EXPECT_FALSE(fake->transients.contains(&main));
}

// A window of its own is kept above the others while it, or a box opened from it, has the
// focus, and goes back among the normal windows when the focus leaves it; it is made
// transient for no window.
TEST_F(ShownWindows, AWindowOfItsOwnIsKeptAboveWhileItOrItsBoxHasTheFocus) {
  QWidget main(nullptr, Qt::Window | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  main.setGeometry(480, 66, 96, 450);
  mainwindowparts::Show(&main, nullptr);
  main.show();
  const auto focus = [](QWidget* w) {
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
  };
  ASSERT_TRUE(focus(&main));

  QWidget settings;
  settings.resize(400, 300);
  settings.show();
  ASSERT_TRUE(focus(&settings));
  EXPECT_TRUE(fake->above.value(&settings));
  EXPECT_FALSE(fake->transients.contains(&settings));

  // A box of the settings: they stay above the main window, the box with them.
  QWidget box(&settings, Qt::Dialog);
  box.resize(200, 100);
  box.show();
  ASSERT_TRUE(focus(&box));
  EXPECT_TRUE(fake->above.value(&settings));
  EXPECT_FALSE(fake->above.contains(&box));

  QWidget chat;
  chat.resize(300, 200);
  chat.show();
  ASSERT_TRUE(focus(&chat));
  EXPECT_FALSE(fake->above.value(&settings));
  EXPECT_TRUE(fake->above.value(&chat));

  ASSERT_TRUE(focus(&main));
  EXPECT_FALSE(fake->above.value(&chat));
  EXPECT_FALSE(fake->above.contains(&main));

  // Without an always-on-top main window nothing needs to be kept above it.
  main.overrideWindowFlags(main.windowFlags() & ~Qt::WindowStaysOnTopHint);
  ASSERT_TRUE(focus(&chat));
  EXPECT_FALSE(fake->above.value(&chat));
}

}  // namespace windowplacement_test
