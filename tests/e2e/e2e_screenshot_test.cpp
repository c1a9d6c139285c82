// Screenshots on a real X server: A's send window with a styled text and emoticons, and B's
// view window of the message. The pictures are kept in the build's test folder
// (e2e-screenshots/) for a person to look at.
#include <QDir>
#include <QFile>
#include <QImage>
#include <unistd.h>

#include <cstdio>

#include "e2emessagefixture.h"

namespace {

class E2eScreenshot : public E2eMessageTest {
 protected:
  bool UnderX() const override { return true; }
  // Grabs the window, checks that the picture is the window's size and not of one colour, and
  // keeps it in the kept folder. The grab goes to the test's own folder first: another run of
  // this suite at the same time keeps its pictures under the same names.
  ::testing::AssertionResult Shot(ClientProcess& c, const QString& window, const QString& name) {
    const QString folder = QStringLiteral(TOLBRIN_TEST_BIN_DIR) + "/e2e-screenshots";
    QDir().mkpath(folder);
    const QString file = File(name);
    const QJsonObject geometry = Value(c, Cmd("find", {{"path", window}}))["geometry"].toObject();
    const QJsonObject answer = c.Call(Cmd("grab", {{"path", window}, {"file", file}}));
    if (!answer["ok"].toBool())
      return ::testing::AssertionFailure() << answer["error"].toString().toStdString();
    const QImage shot(file);
    if (shot.width() != geometry["width"].toInt() || shot.height() != geometry["height"].toInt())
      return ::testing::AssertionFailure() << "the picture is not the window's size";
    const QRgb corner = shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) != corner) {
          const QString kept = folder + '/' + name;
          // Replaced whole (rename(2) over it): a reader of the folder never sees half a picture.
          const QString part = QStringLiteral("%1.%2.part").arg(kept).arg(getpid());
          if (!QFile::copy(file, part) ||
              std::rename(QFile::encodeName(part).constData(), QFile::encodeName(kept).constData())) {
            QFile::remove(part);
            return ::testing::AssertionFailure() << "cannot keep " << kept.toStdString();
          }
          return ::testing::AssertionSuccess() << kept.toStdString();
        }
    return ::testing::AssertionFailure() << "the picture is of one colour";
  }
};

TEST_F(E2eScreenshot, TheSendWindowWithStyledTextAndEmoticonsAndBsViewWindow) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ASSERT_TRUE(OpenSendWindow(A(), kB));
  WriteStyled(A(), kB, QStringLiteral("你好, 小红! Tolbrin "), {3, 12});
  EXPECT_TRUE(Shot(A(), SendWindow(kB), "send-window.png"));
  ASSERT_TRUE(Send(A(), kB));
  // B has the message once its history row is there; only then does A's button open it.
  ASSERT_TRUE(WaitStored(B(), kB, QJsonArray{QJsonArray{kA, 0}}));
  ASSERT_TRUE(OpenView(B(), kA));
  EXPECT_TRUE(Shot(B(), ViewWindow(kA), "view-window.png"));
}

// The harness itself under X: both main windows after the login, so that a failure of the
// screenshots above is told apart from one of the X setup.
TEST_F(E2eScreenshot, BothMainWindowsAfterTheLogin) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  EXPECT_TRUE(WaitShown(A(), ContactButton(kB)));
  EXPECT_TRUE(Shot(A(), "TntForm1", "main-window-a.png"));
  EXPECT_TRUE(Shot(B(), "TntForm1", "main-window-b.png"));
}

}  // namespace
