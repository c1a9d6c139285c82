// The viewer window: its clicks and keys as the sharer gets them, the keys' codes, and the
// keys it releases when it loses the focus or closes.
#include "client/remote/remoteviewer.h"

#include <gtest/gtest.h>

#include <QApplication>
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

TEST(RemoteViewer, ADoubleClickReachesThePeerAsTwoClicks) {
  Viewer v;
  v.form.show();
  const QPoint at(30, 40);
  // What a widget gets of a double click: the second press comes before the double click.
  for (QEvent::Type t :
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, QPointF(at), v.form.Image1->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(v.form.Image1, &e);
  }
  std::vector<std::uint32_t> messages;
  for (const auto& [m, p] : v.mouse) {
    messages.push_back(m);
    EXPECT_EQ(p, at);
  }
  EXPECT_EQ(messages, (std::vector<std::uint32_t>{RemoteLeftDown, RemoteLeftUp, RemoteLeftDown,
                                                  RemoteLeftUp}));
  v.mouse.clear();
  QTest::mouseClick(v.form.Image1, Qt::RightButton, {}, at);
  ASSERT_EQ(v.mouse.size(), 2u);
  EXPECT_EQ(v.mouse[0].first, RemoteRightDown);
  EXPECT_EQ(v.mouse[1].first, RemoteRightUp);
  // Outside a call nothing is sent.
  v.inCall = false;
  v.mouse.clear();
  QTest::mouseClick(v.form.Image1, Qt::LeftButton, {}, at);
  EXPECT_TRUE(v.mouse.empty());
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
