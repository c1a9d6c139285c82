// The full-screen video over the main window, which stays on top of other programs' windows:
// on an X server of the scenario's own, with a window manager (openbox) that keeps the
// stacking, the call window comes above the main window as it opens, the full-screen window
// is the top window of the screen while it is shown, and once it is gone the call window,
// which has the focus again, is the top window, right above the main window, which is above
// the rest (the other client's window).
#include "e2eownscreen.h"

namespace e2e_fullscreen_test {

using FullScreenOnTop = OwnScreenTest;

TEST_F(FullScreenOnTop, TheFullScreenVideoIsAboveTheAlwaysOnTopMainWindow) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  const QString main =
      A().Call(Cmd("property", {{"path", "TntForm1"}, {"name", "windowTitle"}}))["value"]
          .toString();
  ASSERT_FALSE(main.isEmpty());
  ASSERT_TRUE(WaitTop(main, true));
  const QString fullScreen = QStringLiteral("Full Screen Video");
  // The call window from the main menu, its local-video menu, and that menu's full screen;
  // the same item takes it back.
  Value(A(), Cmd("trigger", {{"path", "TntForm1/N37"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm25"));
  const QString call =
      A().Call(Cmd("property", {{"path", "TntForm25"}, {"name", "windowTitle"}}))["value"]
          .toString();
  ASSERT_FALSE(call.isEmpty());
  EXPECT_TRUE(WaitTopmost({main, call}));
  Value(A(), Cmd("click", {{"path", "TntForm25/TntSpeedButton5"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm1/PopupMenu1"));
  Value(A(), Cmd("trigger", {{"path", "TntForm1/PopupMenu1/N1"}}));
  ASSERT_TRUE(WaitShown(A(), "Form7"));
  EXPECT_TRUE(WaitTop(fullScreen, true));
  Value(A(), Cmd("trigger", {{"path", "TntForm1/PopupMenu1/N1"}}));
  ASSERT_TRUE(WaitShown(A(), "Form7", false));
  EXPECT_TRUE(WaitTopmost({main, call}));
}

}  // namespace e2e_fullscreen_test
