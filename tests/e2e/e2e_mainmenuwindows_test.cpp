// A new user's first start on a 1280 x 800 screen, under a window manager (openbox): the main
// window, always on top, stands at its first-start place, and every window the user opens
// from it (its menu, its buttons, a contact's menu and button) is seen whole as it opens:
// above the main window, or clear of it. Another program's window that takes the focus stays
// below the main window, and the last of the program's windows goes back below it as well.
#include <QRegularExpression>
#include <QThread>
#include <functional>

#include "e2eownscreen.h"

namespace e2e_mainmenuwindows_test {

class MainMenuWindows : public OwnScreenTest {
 protected:
  MainMenuWindows() : OwnScreenTest(QStringLiteral("1280x800x24")) {}
  void TearDown() override {
    if (other_.state() != QProcess::NotRunning) {
      other_.kill();
      other_.waitForFinished(kXMs);
    }
    OwnScreenTest::TearDown();
  }

  // Asks `done` again until it holds or ten seconds have gone.
  template <class F>
  static bool Until(F done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      QThread::msleep(50);
    }
    return false;
  }
  // The window with `title` that is listed now and was not among `before`; empty if none.
  QString NewWindow(const QString& title, const QStringList& before) const {
    for (const QString& id : Stacking())
      if (!before.contains(id) && TitleOf(id) == title) return id;
    return {};
  }
  QString Title(const QString& path) {
    return Value(A(), Cmd("property", {{"path", path}, {"name", "windowTitle"}})).toString();
  }

  QProcess other_;
};

TEST_F(MainMenuWindows, EveryWindowOpenedFromTheMainWindowIsSeenWholeAsItOpens) {
  // B waits at its login dialog, and A logs in for the first time.
  ASSERT_TRUE(CancelWizard(B()));
  ASSERT_TRUE(WaitShown(B(), "TntForm11"));
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  const QString mainTitle = Title("TntForm1");
  ASSERT_FALSE(mainTitle.isEmpty());
  QString main;
  ASSERT_TRUE(Until([&] { return !(main = NewWindow(mainTitle, {})).isEmpty(); }))
      << "the main window is not listed: " << StackedTitles().join(" | ").toStdString();
  QRect mainFrame;
  ASSERT_TRUE(Until([&] { return (mainFrame = FrameOf(main)).topLeft() == QPoint(480, 66); }))
      << "the main window is not at its first-start place: " << mainFrame.x() << ","
      << mainFrame.y();

  const auto at = [](const QStringList& stack, const QString& id) { return stack.indexOf(id); };
  const auto open = [&](const char* path) {
    return [this, path] { Value(A(), Cmd("trigger", {{"path", path}})); };
  };
  const auto click = [&](const char* path) {
    return [this, path] { Value(A(), Cmd("click", {{"path", path}})); };
  };
  const auto fromContactMenu = [&](const char* item) {
    return [this, item] {
      Value(A(), Cmd("click", {{"path", ContactButton(kB)}}));
      ASSERT_TRUE(WaitShown(A(), "TntForm1/TntPopupMenu5"));
      Value(A(), Cmd("trigger", {{"path", QStringLiteral("TntForm1/") + item}}));
      // The menu closes as the window it opened takes the focus, or at this key, whichever
      // comes first: the key's answer does not matter.
      A().Call(Cmd("key", {{"path", "TntForm1/TntPopupMenu5"}, {"key", "Escape"}}));
      EXPECT_TRUE(WaitShown(A(), "TntForm1/TntPopupMenu5", false));
    };
  };
  const struct {
    const char* name;
    std::function<void()> open;
    QString path;
  } windows[] = {
      {"system settings", open("TntForm1/N8"), "TntForm19"},
      {"about", open("TntForm1/N50"), "TntForm34"},
      {"profile editor", open("TntForm1/N7"), "TntForm13"},
      {"device wizard", open("TntForm1/N51"), "TntForm36"},
      {"call window", open("TntForm1/N37"), "TntForm25"},
      {"search results", click("TntForm1/QvSpeedButton1"), "TntForm9"},
      {"system-message history", click("TntForm1/QvSpeedButton2"), "TntForm21"},
      {"message manager", fromContactMenu("N36"), "TntForm20"},
      {"send window", fromContactMenu("N31"), QStringLiteral("TntForm14[contact=%1]").arg(kB)},
  };
  QString last;
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    const QStringList before = Stacking();
    w.open();
    ASSERT_TRUE(WaitShown(A(), w.path));
    const QString title = Title(w.path);
    QString id;
    ASSERT_TRUE(Until([&] { return !(id = NewWindow(title, before)).isEmpty(); }))
        << "\"" << title.toStdString() << "\" is not listed: " << StackedTitles().join(" | ").toStdString();
    QStringList stack;
    QRect frame;
    const bool seen = Until([&] {
      stack = Stacking();
      frame = FrameOf(id);
      return !frame.isEmpty() && at(stack, id) >= 0 && at(stack, main) >= 0 &&
             (at(stack, id) > at(stack, main) || !frame.intersects(mainFrame));
    });
    EXPECT_TRUE(seen) << w.name << " is covered by the main window: its frame " << frame.x() << ","
                      << frame.y() << " " << frame.width() << "x" << frame.height()
                      << ", bottom to top: " << StackedTitles().join(" | ").toStdString();
    EXPECT_FALSE(RunOn("xprop", {"-id", id, "_NET_WM_STATE"}).contains("SKIP_TASKBAR"))
        << w.name << " is kept out of the task bar";
    last = id;
    if (&w != &windows[std::size(windows) - 1]) {
      Value(A(), Cmd("set_property", {{"path", w.path}, {"name", "visible"}, {"value", false}}));
      ASSERT_TRUE(WaitShown(A(), w.path, false));
    }
  }

  // Another program's window over the main window takes the focus: the main window stays
  // above it, and the last window, no longer in use, goes back among the normal windows.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", Display());
  other_.setProcessEnvironment(env);
  other_.start("xmessage", {"-geometry", "600x400+300+100", "-title", "another program", "hello"});
  ASSERT_TRUE(other_.waitForStarted(kXMs));
  QString other;
  ASSERT_TRUE(Until([&] { return !(other = NewWindow("another program", {})).isEmpty(); }));
  QStringList stack;
  EXPECT_TRUE(Until([&] {
    stack = Stacking();
    return ActiveWindow().compare(other, Qt::CaseInsensitive) == 0 && at(stack, last) >= 0 &&
           at(stack, last) < at(stack, other) && at(stack, other) < at(stack, main) &&
           !RunOn("xprop", {"-id", last, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE");
  })) << "bottom to top: " << StackedTitles().join(" | ").toStdString() << "; active "
      << ActiveWindow().toStdString();
}

// B is called: its question comes above its main window and stays there when another
// program's window takes the focus.
TEST_F(MainMenuWindows, TheIncomingCallQuestionStaysAboveTheMainWindow) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  Value(A(), Cmd("click", {{"path", ContactButton(kB)}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm1/TntPopupMenu5"));
  Value(A(), Cmd("trigger", {{"path", "TntForm1/N32"}}));
  A().Call(Cmd("key", {{"path", "TntForm1/TntPopupMenu5"}, {"key", "Escape"}}));
  ASSERT_TRUE(WaitShown(B(), "TntForm26", true, 30000));
  const QString mainTitle =
      Value(B(), Cmd("property", {{"path", "TntForm1"}, {"name", "windowTitle"}})).toString();
  const QString title =
      Value(B(), Cmd("property", {{"path", "TntForm26"}, {"name", "windowTitle"}})).toString();
  QString main, question;
  ASSERT_TRUE(Until([&] {
    main = NewWindow(mainTitle, {});
    question = NewWindow(title, {});
    return !main.isEmpty() && !question.isEmpty();
  })) << StackedTitles().join(" | ").toStdString();
  const QRect mainFrame = FrameOf(main);
  const auto seen = [&] {
    const QStringList stack = Stacking();
    const QRect frame = FrameOf(question);
    return !frame.isEmpty() && stack.indexOf(question) >= 0 &&
           (stack.indexOf(question) > stack.indexOf(main) || !frame.intersects(mainFrame));
  };
  EXPECT_TRUE(Until(seen)) << "bottom to top: " << StackedTitles().join(" | ").toStdString();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", Display());
  other_.setProcessEnvironment(env);
  other_.start("xmessage", {"-geometry", "600x400+300+100", "-title", "another program", "hello"});
  ASSERT_TRUE(other_.waitForStarted(kXMs));
  QString other;
  ASSERT_TRUE(Until([&] { return !(other = NewWindow("another program", {})).isEmpty(); }));
  ASSERT_TRUE(Until([&] { return ActiveWindow().compare(other, Qt::CaseInsensitive) == 0; }));
  EXPECT_TRUE(seen()) << "bottom to top: " << StackedTitles().join(" | ").toStdString();
  Value(B(), Cmd("click", {{"path", "TntForm26/SpeedButton2"}}));
  EXPECT_TRUE(WaitShown(B(), "TntForm26", false));
}

}  // namespace e2e_mainmenuwindows_test
