// On an X server of the test's own with a real window manager (openbox): the program's
// notices, question boxes, file dialogs, prompts and message boxes open above its
// always-on-top main window, which has the focus (a window manager puts a window that does not
// take the focus below the focused one unless it is transient for a window), and stay above
// it when it raises itself; a notice shown before the main window came is above it too; and
// a window placed below the bottom of the screen opens inside the work area.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <map>
#include <string>

namespace stacking_test {

constexpr int kWaitMs = 10000;

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xwininfo"})
      ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
          << tool << " is needed";
    xvfb_.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb_.waitForStarted(kWaitMs));
    QByteArray number;
    while (!number.contains('\n') && xvfb_.waitForReadyRead(kWaitMs))
      number += xvfb_.readAllStandardOutput();
    ASSERT_TRUE(number.contains('\n')) << "Xvfb named no display";
    display_ = ":" + QString::fromLatin1(number.trimmed());
    wm_.setProcessEnvironment(Environment());
    wm_.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(wm_.waitForStarted(kWaitMs));
    ASSERT_TRUE(Until([&] {
      return Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("0x");
    })) << "the window manager did not start";
  }
  void TearDown() override {
    for (QProcess* p : {&peer_, &wm_, &xvfb_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(kWaitMs);
    }
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
  }
  QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(program, args);
    if (!p.waitForFinished(kWaitMs)) {
      p.kill();
      p.waitForFinished();
      return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // Asks `done` again, a little later each time, until it holds or ten seconds have gone.
  template <class F>
  bool Until(F done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      QThread::msleep(50);
    }
    return false;
  }
  // The managed windows from the bottom of the stacking order to its top.
  QStringList Stacking() {
    const QString list = Run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    QStringList ids;
    static const QRegularExpression id("0x[0-9a-fA-F]+");
    for (auto it = id.globalMatch(list.section('#', 1)); it.hasNext();)
      ids << it.next().captured(0);
    return ids;
  }
  // One figure of xwininfo's answer for a window ("Absolute upper-left Y", "Height").
  int WindowFigure(const QString& window, const QString& figure) {
    const QString info = Run("xwininfo", {"-id", window});
    const QRegularExpression line(QRegularExpression::escape(figure) + R"(:\s*(-?\d+))");
    const QRegularExpressionMatch m = line.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }

  QProcess xvfb_, wm_, peer_;
  QString display_;
};

TEST_F(Display, NoticesQuestionsAndDialogsAreAboveTheMainWindowAndInsideTheWorkArea) {
  peer_.setProcessEnvironment(Environment());
  peer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  peer_.start(QStringLiteral(TOLBRIN_STACKING_PEER), {});
  ASSERT_TRUE(peer_.waitForStarted(kWaitMs));
  std::map<std::string, QString> windows;
  for (;;) {
    while (!peer_.canReadLine()) ASSERT_TRUE(peer_.waitForReadyRead(kWaitMs)) << "the peer stopped";
    const QString line = QString::fromUtf8(peer_.readLine()).trimmed();
    if (line == "ready") break;
    windows[line.section(' ', 0, 0).toStdString()] = line.section(' ', 1, 1);
  }
  for (const char* name :
       {"main", "early", "notice", "question", "dialog", "exists", "message", "low"})
    ASSERT_EQ(windows.count(name), 1u) << name;

  // Once the window manager lists them all, each of the program's boxes is above the main
  // window.
  QStringList stack;
  const bool listed = Until([&] {
    stack = Stacking();
    for (const auto& [name, id] : windows)
      if (!stack.contains(id, Qt::CaseInsensitive)) return false;
    return true;
  });
  ASSERT_TRUE(listed) << "bottom to top: " << stack.join(' ').toStdString();
  const auto at = [&](const char* name) {
    return stack.indexOf(
        QRegularExpression(windows[name], QRegularExpression::CaseInsensitiveOption));
  };
  for (const char* name : {"early", "notice", "question", "dialog", "exists", "message"})
    EXPECT_GT(at(name), at("main"))
        << name << " lies behind the main window; bottom to top: " << stack.join(' ').toStdString();

  // The work area is the screen here (no panels); the low window's frame ends above its
  // bottom.
  const QString low = windows["low"];
  int top = -1, height = -1;
  ASSERT_TRUE(Until([&] {
    top = WindowFigure(low, "Absolute upper-left Y");
    height = WindowFigure(low, "Height");
    return top >= 0 && height == 460;
  })) << top
      << " " << height;
  EXPECT_LE(top + height, 1024) << "the window reaches down to " << top + height;
  EXPECT_GE(top, 0);
  peer_.closeWriteChannel();
  EXPECT_TRUE(peer_.waitForFinished(kWaitMs));
}

}  // namespace stacking_test
