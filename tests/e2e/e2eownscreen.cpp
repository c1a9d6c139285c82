/*
 * Gives each test its own Xvfb display and openbox window manager, and reads window stacking,
 * titles, frames and focus through xprop and xwininfo on that display. SetUp must finish the X
 * side before E2eTest::SetUp, because the base skips under X when DISPLAY is empty, and the
 * clients get this display from ClientEnvironment. TearDown reverses the order: it stops the
 * clients first, then restores DISPLAY, then kills openbox and Xvfb. The wait helpers poll the
 * stacking every 100 ms, up to 100 times.
 */
#include "e2eownscreen.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

void OwnScreenTest::SetUp() {
  // The tools the scenario needs are part of its setup: a machine without them fails it
  // rather than passing it untested.
  for (const char* tool : {"openbox", "Xvfb", "xprop", "xwininfo"})
    ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        << tool << " is needed";
  xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
  // With -displayfd 1, Xvfb picks a free display and writes its number to stdout. The loop below
  // reads until a newline, for up to 50 reads of 200 ms each.
  xvfb_.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", screen_, "-nolisten", "tcp"});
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
    // openbox sets _NET_SUPPORTING_WM_CHECK on the root window once it manages windows; until then
    // xprop prints no window id.
    managed = RunOn("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("0x");
    if (!managed) QThread::msleep(50);
  }
  ASSERT_TRUE(managed) << "the window manager did not start";
  // The fixture asks for an X server in DISPLAY; the clients are given this one.
  savedDisplay_ = qgetenv("DISPLAY");
  qputenv("DISPLAY", display_.toLatin1());
  E2eTest::SetUp();
}

void OwnScreenTest::TearDown() {
  E2eTest::TearDown();
  // DISPLAY is restored only when SetUp got as far as naming a display.
  if (!display_.isEmpty()) qputenv("DISPLAY", savedDisplay_);
  for (QProcess* p : {&wm_, &xvfb_}) {
    p->kill();
    p->waitForFinished(kXMs);
  }
}

QProcessEnvironment OwnScreenTest::ClientEnvironment(const QString&) const {
  QProcessEnvironment env;
  env.insert("DISPLAY", display_);
  return env;
}

QString OwnScreenTest::RunOn(const QString& program, const QStringList& args) const {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display_);
  p.setProcessEnvironment(env);
  p.start(program, args);
  // A tool that hangs is killed and gives empty output, which the parsers below treat as no match.
  if (!p.waitForFinished(kXMs)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList OwnScreenTest::Stacking() const {
  const QString list = RunOn("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  QStringList ids;
  static const QRegularExpression id("0x[0-9a-fA-F]+");
  // xprop prints the ids after '#', so taking the text after it keeps the property name out of the
  // matches. For example, "...(WINDOW): window id # 0x400001, 0x600003" gives two ids.
  for (auto it = id.globalMatch(list.section('#', 1)); it.hasNext();)
    ids << it.next().captured(0);
  return ids;
}

QString OwnScreenTest::TitleOf(const QString& id) const {
  // A program of the X toolkit names its window only in WM_NAME.
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    const QString name = RunOn("xprop", {"-id", id, QString::fromLatin1(property)});
    const qsizetype quote = name.indexOf('"');
    // From WM_NAME(STRING) = "Chat", the text after the first quote is trimmed and its closing
    // quote chopped, giving Chat. An unset property prints no quote, so the next property is
    // tried.
    if (quote >= 0) return name.mid(quote + 1).trimmed().chopped(1);
  }
  return {};
}

QStringList OwnScreenTest::StackedTitles() const {
  QStringList titles;
  for (const QString& id : Stacking()) titles << TitleOf(id);
  return titles;
}

QRect OwnScreenTest::FrameOf(const QString& id) const {
  const QString tree = RunOn("xwininfo", {"-tree", "-id", id});
  static const QRegularExpression parent(R"(Parent window id:\s*(0x[0-9a-fA-F]+))");
  const QRegularExpressionMatch m = parent.match(tree);
  const QString root = RunOn("xwininfo", {"-root"}).section("Window id:", 1).section(' ', 1, 1);
  // A managed window is reparented into the window manager's frame, so the frame is the parent. A
  // parent that is the root means there is no frame, which gives an empty QRect. A figure that is
  // not found comes out as -1.
  if (!m.hasMatch() || m.captured(1) == root) return {};
  const QString info = RunOn("xwininfo", {"-id", m.captured(1)});
  const auto figure = [&](const char* name) {
    const QRegularExpression line(QRegularExpression::escape(QLatin1String(name)) +
                                  R"(:\s*(-?\d+))");
    const QRegularExpressionMatch f = line.match(info);
    return f.hasMatch() ? f.captured(1).toInt() : -1;
  };
  return QRect(figure("Absolute upper-left X"), figure("Absolute upper-left Y"), figure("Width"),
               figure("Height"));
}

QString OwnScreenTest::ActiveWindow() const {
  static const QRegularExpression id("0x[0-9a-fA-F]+");
  return id.match(RunOn("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).section('#', 1)).captured(0);
}

::testing::AssertionResult OwnScreenTest::WaitTopmost(const QStringList& titles) const {
  QStringList stack;
  for (int i = 0; i < 100; ++i) {
    stack = StackedTitles();
    // Needs strictly more windows than titles, so at least one window lies below them. With titles
    // {X, Y}, a stack ending in X, Y succeeds.
    if (stack.size() > titles.size() && stack.mid(stack.size() - titles.size()) == titles)
      return ::testing::AssertionSuccess();
    QThread::msleep(100);
  }
  return ::testing::AssertionFailure() << "stacking, bottom to top: " << stack.join(" | ").toStdString();
}

::testing::AssertionResult OwnScreenTest::WaitTop(const QString& title, bool top) const {
  QStringList stack;
  for (int i = 0; i < 100; ++i) {
    stack = StackedTitles();
    // An empty stack never counts as success, even when `top` is false.
    if (!stack.isEmpty() && (stack.last() == title) == top) return ::testing::AssertionSuccess();
    QThread::msleep(100);
  }
  return ::testing::AssertionFailure() << "stacking, bottom to top: " << stack.join(" | ").toStdString();
}
