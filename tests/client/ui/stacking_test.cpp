// On an X server of the test's own with a real window manager (openbox): the program's
// notices, question boxes, file dialogs, prompts and message boxes open above its
// always-on-top main window, which has the focus (a window manager puts a window that does not
// take the focus below the focused one unless it is transient for a window), and stay above
// it when it raises itself; a notice shown before the main window came is above it too; and
// a window placed below the bottom of the screen opens inside the work area.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <string>

namespace stacking_test {

constexpr int kWaitMs = 10000;

class Display : public ::testing::Test {
 protected:
  explicit Display(QString screen = QStringLiteral("1280x1024x24")) : screen_(std::move(screen)) {}
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xwininfo"})
      ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
          << tool << " is needed";
    xvfb_.start("Xvfb",
                {"-displayfd", "1", "-screen", "0", screen_, "-nolisten", "tcp", "-noreset"});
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
    for (QProcess* p : {&other_, &peer_, &wm_, &xvfb_}) {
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

  // The window's frame as the window manager placed it: x, y, width and height of the
  // frame window that holds it, from xwininfo's answer about the window.
  QRect FrameOf(const QString& window) {
    const QString tree = Run("xwininfo", {"-tree", "-id", window});
    static const QRegularExpression parent(R"(Parent window id:\s*(0x[0-9a-fA-F]+))");
    const QRegularExpressionMatch m = parent.match(tree);
    const QString root = Run("xwininfo", {"-root"}).section("Window id:", 1).section(' ', 1, 1);
    if (!m.hasMatch() || m.captured(1) == root) return {};
    const QString frame = m.captured(1);
    return QRect(WindowFigure(frame, "Absolute upper-left X"),
                 WindowFigure(frame, "Absolute upper-left Y"), WindowFigure(frame, "Width"),
                 WindowFigure(frame, "Height"));
  }
  // Whether the window is transient for another (a task bar may then leave it out).
  bool Transient(const QString& window) {
    return Run("xprop", {"-id", window, "WM_TRANSIENT_FOR"}).contains("window id");
  }
  // The peer's next line; empty when it stopped or said nothing for ten seconds.
  QString ReadLine() {
    while (!peer_.canReadLine())
      if (!peer_.waitForReadyRead(kWaitMs)) return {};
    return QString::fromUtf8(peer_.readLine()).trimmed();
  }

  QString screen_;
  QProcess xvfb_, wm_, peer_, other_;
  QString display_;
};

// A 1280 x 800 screen, where the main window opens at 480,66 on a first start.
class SmallDisplay : public Display {
 protected:
  SmallDisplay() : Display(QStringLiteral("1280x800x24")) {}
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

TEST_F(SmallDisplay, WindowsOfTheirOwnAreSeenWholeAboveTheMainWindowAsTheyOpenAndComeBack) {
  const struct {
    const char* where;
    QRect main;
  } places[] = {
      {"first place", QRect(480, 66, 96, 450)},
      {"docked at the top", QRect(480, 0, 96, 450)},
      {"docked at the left", QRect(0, 0, 96, 800)},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    peer_.setProcessEnvironment(Environment());
    peer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QRect& r = place.main;
    peer_.start(QStringLiteral(TOLBRIN_STACKING_PEER),
                {"windows", QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(
                                r.height())});
    ASSERT_TRUE(peer_.waitForStarted(kWaitMs));
    const QString first = ReadLine();
    ASSERT_TRUE(first.startsWith("main ")) << first.toStdString();
    const QString main = first.section(' ', 1, 1);
    QRect mainFrame;
    ASSERT_TRUE(Until([&] { return (mainFrame = FrameOf(main)) == r; }))
        << "the main window is not at its place";

    // Whether `id` is seen whole: listed above the main window, or its frame clear of it.
    QString last;
    const auto seenWhole = [&](const QString& id, QString* why) {
      const QStringList stack = Stacking();
      const qsizetype at = stack.indexOf(QRegularExpression(id, QRegularExpression::CaseInsensitiveOption));
      const qsizetype mainAt =
          stack.indexOf(QRegularExpression(main, QRegularExpression::CaseInsensitiveOption));
      const QRect frame = FrameOf(id);
      *why = QStringLiteral("frame %1,%2 %3x%4 at %5 of %6, the main window at %7")
                 .arg(frame.x())
                 .arg(frame.y())
                 .arg(frame.width())
                 .arg(frame.height())
                 .arg(at)
                 .arg(stack.size())
                 .arg(mainAt) +
             QStringLiteral("; active %1; %2")
                 .arg(Run("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).section('#', 1).trimmed(),
                      Run("xprop", {"-id", id, "_NET_WM_STATE"}).trimmed());
      return at >= 0 && mainAt >= 0 && !frame.isEmpty() &&
             (at > mainAt || !frame.intersects(mainFrame));
    };
    for (;;) {
      const QString line = ReadLine();
      ASSERT_FALSE(line.isEmpty()) << "the peer stopped";
      if (line == "main-active") break;
      const QString name = line.section(' ', 0, 0), id = line.section(' ', 1, 1);
      QString why;
      if (!Until([&] { return seenWhole(id, &why); }))
        ADD_FAILURE() << name.toStdString() << " is covered as it opens: " << why.toStdString();
      EXPECT_FALSE(Transient(id)) << name.toStdString();
      EXPECT_FALSE(Run("xprop", {"-id", id, "_NET_WM_STATE"}).contains("SKIP_TASKBAR"))
          << name.toStdString() << " is kept out of the task bar";
      // A picture of the screen for a look, where the run keeps pictures.
      const QString folder = qEnvironmentVariable("TOLBRIN_SCREENSHOT_DIR");
      if (!folder.isEmpty()) {
        const QString where = QString::fromLatin1(place.where).replace(' ', '-');
        peer_.write(QStringLiteral("grab %1/stacking-%2-%3.png\n").arg(folder, where, name).toUtf8());
        EXPECT_EQ(ReadLine(), "grabbed");
      }
      last = id;
      peer_.write("next\n");
    }
    // The main window was activated: it comes above the last window, which then comes back
    // above it when it is brought back.
    QString why;
    EXPECT_TRUE(Until([&] {
      const QStringList stack = Stacking();
      return stack.indexOf(QRegularExpression(main, QRegularExpression::CaseInsensitiveOption)) >
             stack.indexOf(QRegularExpression(last, QRegularExpression::CaseInsensitiveOption));
    })) << "the main window did not come above the last window";
    peer_.write("next\n");
    ASSERT_EQ(ReadLine(), "again");
    if (!Until([&] { return seenWhole(last, &why); }))
      ADD_FAILURE() << "covered when brought back: " << why.toStdString();

    // Another program's window takes the focus: the main window stays above it, and the last
    // window goes back among the normal windows, below it.
    other_.setProcessEnvironment(Environment());
    other_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other_.start(QStringLiteral(TOLBRIN_STACKING_PEER), {"other"});
    ASSERT_TRUE(other_.waitForStarted(kWaitMs));
    while (!other_.canReadLine()) ASSERT_TRUE(other_.waitForReadyRead(kWaitMs));
    const QString other = QString::fromUtf8(other_.readLine()).trimmed().section(' ', 1, 1);
    QStringList stack;
    EXPECT_TRUE(Until([&] {
      stack = Stacking();
      const auto at = [&](const QString& id) {
        return stack.indexOf(QRegularExpression(id, QRegularExpression::CaseInsensitiveOption));
      };
      return Run("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).contains(other) &&
             at(last) >= 0 && at(last) < at(other) && at(other) < at(main) &&
             !Run("xprop", {"-id", last, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE");
    })) << "bottom to top: " << stack.join(' ').toStdString() << "; the main window " << main.toStdString()
        << ", the last window " << last.toStdString() << ", the other program's " << other.toStdString();
    other_.closeWriteChannel();
    EXPECT_TRUE(other_.waitForFinished(kWaitMs));

    peer_.write("next\n");
    ASSERT_EQ(ReadLine(), "done");
    peer_.closeWriteChannel();
    EXPECT_TRUE(peer_.waitForFinished(kWaitMs));
  }
}

// The bright pixels of a title bar (the active title's text, the buttons' faces) in a picture
// of the screen: the window's frame from its top down to the window's own top.
int BrightTitlePixels(const QImage& screen, const QRect& frame, int clientTop) {
  int bright = 0;
  for (int y = frame.top(); y < clientTop; ++y)
    for (int x = frame.left(); x <= frame.right(); ++x)
      if (qGray(screen.pixel(x, y)) >= 240) ++bright;
  return bright;
}

// Openbox's own configuration with its window titles in `points`-point letters.
QByteArray WithTitleSize(QByteArray config, int points) {
  for (const char* place : {"ActiveWindow", "InactiveWindow"}) {
    const QRegularExpression font(
        QStringLiteral(R"((<font place="%1">.*?<size>)\d+(</size>))").arg(QLatin1String(place)),
        QRegularExpression::DotMatchesEverythingOption);
    config = QString::fromUtf8(config)
                 .replace(font, QStringLiteral("\\1%1\\2").arg(points))
                 .toUtf8();
  }
  return config;
}

TEST_F(SmallDisplay, AQuestionsTitleIsWrittenWholeInTheWindowManagersTitleBar) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile system(QStringLiteral("/etc/xdg/openbox/rc.xml"));
  ASSERT_TRUE(system.open(QIODevice::ReadOnly)) << "openbox's configuration is needed";
  const QByteArray defaults = system.readAll();
  const QByteArray larger = WithTitleSize(defaults, 13);
  ASSERT_NE(larger, defaults);
  int shot = 0;
  // Asks the question and waits until it has the focus and its title bar is drawn alike in
  // two pictures in a row; gives the bright pixels of its title bar and its frame.
  const auto ask = [&](const QString& title, const QString& text, QRect* frame) {
    peer_.write(QStringLiteral("ask %1\t%2\n").arg(title, text).toUtf8());
    const QString line = ReadLine();
    EXPECT_TRUE(line.startsWith("question ")) << line.toStdString();
    const QString id = line.section(' ', 1, 1);
    int clientTop = -1;
    EXPECT_TRUE(Until([&] {
      *frame = FrameOf(id);
      clientTop = WindowFigure(id, "Absolute upper-left Y");
      return Run("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).contains(id) && !frame->isEmpty() &&
             clientTop > frame->top();
    })) << title.toStdString() << " did not come";
    int last = -1, now = -2;
    EXPECT_TRUE(Until([&] {
      const QString file = folder.filePath(QStringLiteral("title-%1.png").arg(++shot));
      peer_.write(QStringLiteral("grab %1\n").arg(file).toUtf8());
      if (ReadLine() != "grabbed") return false;
      last = now;
      now = BrightTitlePixels(QImage(file), *frame, clientTop);
      return now == last && now > 0;
    })) << title.toStdString() << ": the title bar did not settle";
    return now;
  };
  // The reference: the same title on a box so wide that nothing of it is cut.
  const QString wide(150, QLatin1Char('x'));
  const struct {
    const char* title;
    const char* text;
  } questions[] = {
      {"Notice 10001 Newbie", "invites you to a video chat. Accept?"},
      {"Notice 4294967 Mmmmmmmmmmmmmmmmmmmmmmm", "?"},
      {"来电通知 10001 小明小明小明小明", "邀请您进行视频聊天，接受吗？"},
      {"Receive file, size: 4294967295", "notes.txt"},
  };
  // Openbox as it comes, and set up with larger titles than the boxes' own letters.
  for (const QByteArray& config : {defaults, larger}) {
    const QString rc = folder.filePath(QStringLiteral("rc-%1.xml").arg(config == defaults));
    QFile file(rc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(config) == config.size());
    file.close();
    wm_.kill();
    wm_.waitForFinished(kWaitMs);
    wm_.start("openbox", {"--sm-disable", "--config-file", rc});
    ASSERT_TRUE(wm_.waitForStarted(kWaitMs));
    ASSERT_TRUE(Until([&] { return Run("xprop", {"-root", "_OB_CONFIG_FILE"}).contains(rc); }))
        << "openbox did not start with " << rc.toStdString();
    SCOPED_TRACE(config == defaults ? "openbox as it comes" : "larger titles");
    peer_.setProcessEnvironment(Environment());
    peer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer_.start(QStringLiteral(TOLBRIN_STACKING_PEER), {"questions"});
    ASSERT_TRUE(peer_.waitForStarted(kWaitMs));
    for (const auto& q : questions) {
      const QString title = QString::fromUtf8(q.title);
      QRect frame, wideFrame;
      const int drawn = ask(title, QString::fromUtf8(q.text), &frame);
      const int whole = ask(title, wide, &wideFrame);
      ASSERT_GT(wideFrame.width(), frame.width() + 200) << q.title;
      // The buttons and the icon are the same on both: a title cut short (an ellipsis for
      // some of its letters) has fewer bright pixels.
      EXPECT_GE(drawn, whole - whole / 50)
          << q.title << ": " << drawn << " bright pixels in a title bar of " << frame.width()
          << ", " << whole << " when whole";
      EXPECT_GT(whole, 150) << "no title text found in the title bar";
    }
    // A title wider than the screen makes the box as wide as the work area, not wider.
    QRect frame;
    ask(QStringLiteral("Notice 10001 ") + QString(400, QLatin1Char('M')), QStringLiteral("?"),
        &frame);
    EXPECT_LE(frame.width(), 1280);
    EXPECT_GE(frame.width(), 1200);
    peer_.closeWriteChannel();
    EXPECT_TRUE(peer_.waitForFinished(kWaitMs));
  }
}

}  // namespace stacking_test
