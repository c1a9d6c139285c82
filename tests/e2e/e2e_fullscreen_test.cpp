// The full-screen video over the main window, which stays on top of other programs' windows:
// on an X server of the scenario's own, with a window manager (openbox) that keeps the
// stacking, the call window comes above the main window as it opens, the full-screen window
// is the top window of the screen while it is shown, and once it is gone the call window,
// which has the focus again, is the top window, right above the main window, which is above
// the rest (the other client's window).
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include "e2efixture.h"

namespace e2e_fullscreen_test {

constexpr int kXMs = 10000;

QString RunOn(const QString& display, const QString& program, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(kXMs)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The client windows from the bottom to the top, as the window manager stacks them.
QStringList StackedTitles(const QString& display) {
  const QString list = RunOn(display, "xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  QStringList titles;
  static const QRegularExpression id("0x[0-9a-fA-F]+");
  for (auto it = id.globalMatch(list); it.hasNext();) {
    const QString w = it.next().captured(0);
    const QString name = RunOn(display, "xprop", {"-id", w, "_NET_WM_NAME"});
    const qsizetype quote = name.indexOf('"');
    titles << (quote < 0 ? QString() : name.mid(quote + 1).chopped(2));
  }
  return titles;
}

class FullScreenOnTop : public E2eTest {
 protected:
  void SetUp() override {
    // The scenario starts its own server: the tools it needs are part of the test's setup, and
    // a machine without them fails it rather than passing it untested.
    for (const char* tool : {"openbox", "Xvfb", "xprop"})
      ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
          << tool << " is needed";
    // A display of this scenario's own, so that its window manager reaches no other test.
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb_.waitForStarted(kXMs));
    QByteArray number;
    for (int i = 0; i < 50 && !number.contains('\n'); ++i)
      if (xvfb_.waitForReadyRead(200)) number += xvfb_.readAllStandardOutput();
    ASSERT_TRUE(number.contains('\n')) << "Xvfb named no display";
    display_ = ":" + QString::fromLatin1(number.trimmed());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    wm_.setProcessEnvironment(env);
    wm_.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(wm_.waitForStarted(kXMs));
    bool managed = false;
    for (int i = 0; i < 100 && !managed; ++i) {
      managed = RunOn(display_, "xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("0x");
      if (!managed) QThread::msleep(50);
    }
    ASSERT_TRUE(managed) << "the window manager did not start";
    // The fixture asks for an X server in DISPLAY; the clients are given this one.
    savedDisplay_ = qgetenv("DISPLAY");
    qputenv("DISPLAY", display_.toLatin1());
    E2eTest::SetUp();
  }
  void TearDown() override {
    E2eTest::TearDown();
    if (!display_.isEmpty()) qputenv("DISPLAY", savedDisplay_);
    for (QProcess* p : {&wm_, &xvfb_}) {
      p->kill();
      p->waitForFinished(kXMs);
    }
  }
  bool UnderX() const override { return true; }
  QProcessEnvironment ClientEnvironment(const QString&) const override {
    QProcessEnvironment env;
    env.insert("DISPLAY", display_);
    return env;
  }
  // Waits until the top windows are `titles`, from the bottom up.
  ::testing::AssertionResult WaitTopmost(const QStringList& titles) {
    QStringList stack;
    for (int i = 0; i < 100; ++i) {
      stack = StackedTitles(display_);
      if (stack.size() > titles.size() && stack.mid(stack.size() - titles.size()) == titles)
        return ::testing::AssertionSuccess();
      QThread::msleep(100);
    }
    return ::testing::AssertionFailure()
           << "stacking, bottom to top: " << stack.join(" | ").toStdString();
  }
  // Waits until `title` is the top window, or is not (`top` false).
  ::testing::AssertionResult WaitTop(const QString& title, bool top) {
    QStringList stack;
    for (int i = 0; i < 100; ++i) {
      stack = StackedTitles(display_);
      if (!stack.isEmpty() && (stack.last() == title) == top) return ::testing::AssertionSuccess();
      QThread::msleep(100);
    }
    return ::testing::AssertionFailure()
           << "stacking, bottom to top: " << stack.join(" | ").toStdString();
  }

  QProcess xvfb_, wm_;
  QString display_;
  QByteArray savedDisplay_;
};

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
