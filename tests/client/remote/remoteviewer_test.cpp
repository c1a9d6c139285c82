// The viewer window: its clicks and keys as the sharer gets them, the keys' codes, and the
// keys it releases when it loses the focus or closes.
#include "client/remote/remoteviewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include "client/remote/viewerkeys.h"
#include "platform/media/virtualkeys.h"

namespace remoteviewer_test {

struct Viewer {
  Viewer() {
    form.onMouse = [this](std::uint32_t m, QPoint at) { mouse.push_back({m, at}); };
    form.onKey = [this](const RemoteKey& k) { keys.push_back(k); };
    form.onClose = [this] { ++closed; };
    form.inCall = [this] { return inCall; };
    form.SizeTo(200, 100);
  }
  TTntForm35 form;
  std::vector<std::pair<std::uint32_t, QPoint>> mouse;
  std::vector<RemoteKey> keys;
  int closed = 0;
  bool inCall = true;
};

std::vector<std::uint32_t> Messages(const Viewer& v) {
  std::vector<std::uint32_t> out;
  for (const auto& [m, p] : v.mouse) out.push_back(m);
  return out;
}

const std::vector<std::uint32_t> kTwoClicks{RemoteLeftDown, RemoteLeftUp, RemoteLeftDown,
                                            RemoteLeftUp};

TEST(RemoteViewer, ADoubleClickReachesThePeerAsTwoClicks) {
  // What the widget is given of a double click: Qt's own delivery, and two sequences of
  // events handed to it directly (the second press replaced by the double-click event, and
  // a second press before it).
  using T = QEvent::Type;
  const std::vector<T> handed[] = {
      {T::MouseButtonPress, T::MouseButtonRelease, T::MouseButtonDblClick, T::MouseButtonRelease},
      {T::MouseButtonPress, T::MouseButtonRelease, T::MouseButtonPress, T::MouseButtonDblClick,
       T::MouseButtonRelease},
  };
  const QPoint at(30, 40);
  {
    Viewer v;
    v.form.show();
    ASSERT_TRUE(v.form.windowHandle());
    QTest::mouseDClick(v.form.windowHandle(), Qt::LeftButton, {},
                       v.form.Image1->mapTo(&v.form, at));
    EXPECT_EQ(Messages(v), kTwoClicks) << "through the window";
  }
  for (const std::vector<T>& events : handed) {
    Viewer v;
    v.form.show();
    for (T t : events) {
      QMouseEvent e(t, QPointF(at), v.form.Image1->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    t == T::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
      QApplication::sendEvent(v.form.Image1, &e);
    }
    EXPECT_EQ(Messages(v), kTwoClicks) << events.size() << " events";
    for (const auto& [m, p] : v.mouse) EXPECT_EQ(p, at * v.form.devicePixelRatioF());
  }
  Viewer v;
  v.form.show();
  QTest::mouseClick(v.form.Image1, Qt::RightButton, {}, at);
  EXPECT_EQ(Messages(v), (std::vector<std::uint32_t>{RemoteRightDown, RemoteRightUp}));
  // Outside a call nothing is sent.
  v.inCall = false;
  v.mouse.clear();
  QTest::mouseDClick(v.form.windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(v.mouse.empty());
}

// A click and a double click through the window land on the sharer's pixel under them, and the
// picture is shown one of its pixels to one of the display's: at the display scale this
// process runs at. Run by itself at scale 2 by the test after it.
TEST(RemoteViewerScale, AClickLandsOnTheSharersPixelUnderIt) {
  Viewer v;
  v.form.show();
  ASSERT_TRUE(v.form.windowHandle());
  const qreal scale = v.form.devicePixelRatioF();
  if (const QByteArray wanted = qgetenv("TOLBRIN_VIEWER_SCALE"); !wanted.isEmpty())
    ASSERT_EQ(scale, wanted.toDouble()) << "the display scale the run asked for";
  // The 200 x 100 pixels of the peer take 200 x 100 pixels of the display.
  EXPECT_EQ(v.form.Image1->size() * scale, QSize(200, 100));
  const QPoint at(30, 40);
  QTest::mouseClick(v.form.windowHandle(), Qt::LeftButton, {}, v.form.Image1->mapTo(&v.form, at));
  QTest::mouseDClick(v.form.windowHandle(), Qt::LeftButton, {},
                     v.form.Image1->mapTo(&v.form, at + QPoint(10, 5)));
  const QPoint pixel(qRound(30 * scale), qRound(40 * scale));
  const QPoint second(qRound(40 * scale), qRound(45 * scale));
  ASSERT_EQ(v.mouse.size(), 6u);
  for (std::size_t i = 0; i < v.mouse.size(); ++i)
    EXPECT_EQ(v.mouse[i].second, i < 2 ? pixel : second) << i;
}

TEST(RemoteViewerScale, AtDisplayScaleTwo) {
  // The scale is the process's from its start: the case above runs again in a process of its
  // own at scale 2.
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
  env.insert(QStringLiteral("TOLBRIN_VIEWER_SCALE"), QStringLiteral("2"));
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--gtest_filter=RemoteViewerScale.AClickLandsOnTheSharersPixelUnderIt")});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QByteArray out = run.readAll();
  EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST(RemoteViewer, KeysGoToThePeerAndHeldOnesAreReleasedWhenTheViewerLosesTheFocus) {
  Viewer v;
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
  QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
  for (QKeyEvent* e : {&a, &shift, &repeatUp, &repeatDown}) QApplication::sendEvent(&v.form, e);
  ASSERT_EQ(v.keys.size(), 3u);  // the auto-repeat's release is dropped
  EXPECT_EQ(v.keys[0].virtualKey, 'A');
  EXPECT_EQ(v.keys[0].flags, 0u);
  EXPECT_EQ(v.keys[1].virtualKey, media::vk::Shift);
  EXPECT_EQ(v.keys[2].virtualKey, 'A');
  v.keys.clear();
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&v.form, &deactivate);
  std::vector<int> ups;
  for (const RemoteKey& k : v.keys) {
    EXPECT_EQ(k.flags & kRemoteKeyUp, kRemoteKeyUp);
    ups.push_back(k.virtualKey);
  }
  std::sort(ups.begin(), ups.end());
  EXPECT_EQ(ups, (std::vector<int>{media::vk::Shift, 'A'}));
  // Nothing is left to release when it closes.
  v.keys.clear();
  v.form.close();
  EXPECT_TRUE(v.keys.empty());
  EXPECT_EQ(v.closed, 1);
}

TEST(RemoteViewer, QtKeysAsVirtualKeys) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 native;
    int vk;
    bool extended;
  } cases[] = {
      {Qt::Key_Q, Qt::NoModifier, 24, 'Q', false},
      {Qt::Key_Exclam, Qt::ShiftModifier, 10, '1', false},
      {Qt::Key_F12, Qt::NoModifier, 96, media::vk::F1 + 11, false},
      {Qt::Key_Left, Qt::NoModifier, 113, media::vk::Left, true},
      {Qt::Key_Left, Qt::KeypadModifier, 83, media::vk::Left, false},
      {Qt::Key_7, Qt::KeypadModifier, 79, media::vk::Numpad0 + 7, false},
      {Qt::Key_Enter, Qt::KeypadModifier, 104, media::vk::Return, true},
      {Qt::Key_Return, Qt::NoModifier, 36, media::vk::Return, false},
      {Qt::Key_Control, Qt::ControlModifier, 105, media::vk::Control, true},
      {Qt::Key_Alt, Qt::AltModifier, 64, media::vk::Menu, false},
      {Qt::Key_BraceLeft, Qt::ShiftModifier, 34, media::vk::Oem4, false},
      {Qt::Key_Slash, Qt::KeypadModifier, 106, media::vk::Divide, true},
  };
  for (const Case& c : cases) {
    const auto k = RemoteKeyOf(c.key, c.modifiers, c.native, false);
    ASSERT_TRUE(k) << c.key;
    EXPECT_EQ(k->virtualKey, c.vk) << c.key;
    EXPECT_EQ((k->flags & kRemoteKeyExtended) != 0, c.extended) << c.key;
    EXPECT_EQ(k->scanCode, c.native - 8) << c.key;
  }
  EXPECT_FALSE(RemoteKeyOf(Qt::Key_unknown, Qt::NoModifier, 0, false));
  EXPECT_EQ(RemoteKeyOf(Qt::Key_A, Qt::NoModifier, 0, true)->flags, kRemoteKeyUp);
}

}  // namespace remoteviewer_test
