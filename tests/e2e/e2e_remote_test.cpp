// Remote desktop between two real clients, each on an X display of its own, in a call through
// the stand-in: A has its send window to B open; B asks for A's screen and A agrees. B's
// viewer shows A's send window as A draws it (within the palette's rounding); a click into
// its editor and "abc" typed in the viewer land there; A's call window shows its sharing
// mark; Alt+9 held on the keyboard of A's display closes B's viewer; after the call neither
// the viewer nor A's sharing mark is left.
#include <X11/keysym.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <cstdlib>

#include "e2emessagefixture.h"
#include "support/screenshots.h"
#include "support/userinput.h"

namespace e2e_remote_test {

// An X server of the test's own; its display once it is up, else empty.
class OwnDisplay {
 public:
  explicit OwnDisplay(const QString& size) {
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", size, "-nolisten", "tcp"});
    if (!server_.waitForStarted(5000)) return;
    QElapsedTimer t;
    t.start();
    while (!server_.canReadLine() && t.elapsed() < 10000) server_.waitForReadyRead(200);
    const QByteArray n = server_.readLine().trimmed();
    if (!n.isEmpty()) display_ = ":" + QString::fromLatin1(n);
  }
  ~OwnDisplay() {
    server_.kill();
    server_.waitForFinished(5000);
  }
  const QString& Display() const { return display_; }

 private:
  QProcess server_;
  QString display_;
};

class E2eRemote : public E2eMessageTest {
 protected:
  bool UnderX() const override { return true; }
  QString ClientDisplay(const QString& name) const override {
    return name == "a" ? displayA_->Display() : displayB_->Display();
  }
  void SetUp() override {
    displayA_ = std::make_unique<OwnDisplay>("800x600x24");
    displayB_ = std::make_unique<OwnDisplay>("1280x1024x24");
    ASSERT_FALSE(displayA_->Display().isEmpty() || displayB_->Display().isEmpty())
        << "no X server of the test's own";
    qputenv("TOLBRIN_TEST_CAMERA", "1");
    E2eMessageTest::SetUp();
  }
  void TearDown() override {
    E2eMessageTest::TearDown();
    qunsetenv("TOLBRIN_TEST_CAMERA");
    displayA_.reset();
    displayB_.reset();
  }

  // The top-left corner of a top-level window, and of a widget inside it.
  static QRect Geometry(ClientProcess& c, const QString& path) {
    const QJsonObject g = Value(c, Cmd("find", {{"path", path}}))["geometry"].toObject();
    return QRect(g["x"].toInt(), g["y"].toInt(), g["width"].toInt(), g["height"].toInt());
  }
  static QImage Grab(ClientProcess& c, const QString& path, const QString& file) {
    QFile::remove(file);
    if (!c.Call(Cmd("grab", {{"path", path}, {"file", file}}))["ok"].toBool()) return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }
  // The share of `window`'s pixels that `screen` shows at `at` within the palette's rounding.
  static double Likeness(const QImage& window, const QImage& screen, QPoint at) {
    int same = 0, all = 0;
    for (int y = 0; y < window.height(); y += 3)
      for (int x = 0; x < window.width(); x += 3) {
        const QPoint p = at + QPoint(x, y);
        if (!screen.rect().contains(p)) continue;
        const QRgb a = window.pixel(x, y), b = screen.pixel(p);
        ++all;
        same += std::abs(qRed(a) - qRed(b)) <= 30 && std::abs(qGreen(a) - qGreen(b)) <= 30 &&
                std::abs(qBlue(a) - qBlue(b)) <= 30;
      }
    return all ? static_cast<double>(same) / all : 0;
  }

  std::unique_ptr<OwnDisplay> displayA_, displayB_;
};

TEST_F(E2eRemote, BControlsAsScreenAndAltNineOnAEndsIt) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ASSERT_TRUE(WaitShown(A(), ContactButton(kB)));
  // A: the contact's menu, "视频聊天". B: yes at the question.
  ASSERT_TRUE(ACallsB());
  // A's send window to B, over the call window.
  ASSERT_TRUE(OpenSendWindow(A(), kB));

  // B asks; A agrees.
  Value(B(), Cmd("click", {{"path", "TntForm25/TntSpeedButton3"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm26"));
  Value(A(), Cmd("click", {{"path", "TntForm26/SpeedButton1"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm25/Image4"));
  ASSERT_TRUE(WaitShown(B(), "TntForm35"));
  EXPECT_EQ(Geometry(B(), "TntForm35/Image1").size(), QSize(800, 600));

  // B sees A's send window as A draws it.
  const QString shots = QStringLiteral(TOLBRIN_TEST_BIN_DIR) + "/e2e-screenshots";
  QDir().mkpath(shots);
  // A's call window shows that its screen is shared.
  Grab(A(), "TntForm25", shots + "/remote-a-call-window.png");
  EXPECT_GE(DistinctColours(Grab(A(), "TntForm25/Image4", shots + "/remote-a-sharing-mark.png")), 3)
      << "A's sharing mark shows no picture";
  const QRect window = Geometry(A(), SendWindow(kB));
  double likeness = 0;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < kStepMs && likeness < 0.97) {
    const QImage own = Grab(A(), SendWindow(kB), shots + "/remote-a-send-window.png");
    const QImage seen = Grab(B(), "TntForm35/Image1", shots + "/remote-b-sees-a.png");
    likeness = Likeness(own, seen, window.topLeft());
    if (likeness < 0.97) QThread::msleep(300);
  }
  EXPECT_GE(likeness, 0.97) << "B's viewer does not show A's send window (see "
                            << shots.toStdString() << ")";

  // A click into A's editor through the viewer, then "abc" typed in the viewer.
  const QRect editor = Geometry(A(), SendWindow(kB) + "/Editor");
  const QPoint target = window.topLeft() + editor.center();
  Value(B(), Cmd("click", {{"path", "TntForm35/Image1"}, {"x", target.x()}, {"y", target.y()}}));
  // The click has landed once A's editor has the focus.
  ASSERT_TRUE(WaitFor(
      A(), Cmd("property", {{"path", SendWindow(kB) + "/Editor"}, {"name", "focus"}}), {}, true));
  Value(B(), Cmd("type_text", {{"path", "TntForm35"}, {"text", "abc"}}));
  EXPECT_TRUE(WaitFor(A(), Cmd("text", {{"path", SendWindow(kB) + "/Editor"}}), {}, "abc"));

  // Alt+9 held on the keyboard of A's own display: B's viewer closes, A's mark goes.
  {
    UserInput keys(displayA_->Display().toStdString());
    ASSERT_TRUE(keys.Available());
    keys.Key(XK_Alt_L, true);
    keys.Key(XK_9, true);
    EXPECT_TRUE(WaitShown(B(), "TntForm35", false));
  }
  EXPECT_TRUE(WaitShown(A(), "TntForm25/Image4", false));

  // A hangs up: no viewer or sharing mark is left.
  Value(A(), Cmd("click", {{"path", "TntForm25/TntSpeedButton7"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm25", false));
  ASSERT_TRUE(WaitShown(B(), "TntForm25", false));
  for (ClientProcess* c : {&A(), &B()})
    for (const QJsonValue& w : Value(*c, Cmd("windows")).toArray())
      if (w["name"].toString() == "TntForm35") EXPECT_FALSE(w["visible"].toBool());
  EXPECT_FALSE(Value(A(), Cmd("find", {{"path", "TntForm25/Image4"}}))["visible"].toBool());
}

}  // namespace e2e_remote_test
