// Pictures of an incoming request in Chinese, a red broadcast with emoticons and the history,
// for a visual check: written to TOLBRIN_SCREENSHOT_DIR when it names a folder, else to the
// build's screenshots folder. Under xvfb-run with QT_QPA_PLATFORM=xcb they are what the X
// server shows.
#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include "client/messages/colourcode.h"
#include "client/social/broadcastwindow.h"
#include "client/social/elsewherewindow.h"
#include "client/social/historywindow.h"
#include "client/social/systemmessagewindowset.h"
#include "client/store/programfolder.h"
#include "platform/richedit/richedit.h"
#include "socialfixture.h"

namespace {

QString OutputFolder() {
  QString out = qEnvironmentVariable("TOLBRIN_SCREENSHOT_DIR");
  if (out.isEmpty()) out = QStringLiteral(TOLBRIN_TEST_BIN_DIR "/../screenshots");
  QDir().mkpath(out);
  return out;
}

int Colours(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return seen.size();
}

// How many pixels of `rect` are near `colour`.
int Near(const QImage& image, const QRect& rect, const QColor& colour) {
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
               std::abs(c.blue() - colour.blue()) <
           90;
    }
  return n;
}

class SocialScreenshotTest : public SocialFixture {};

TEST_F(SocialScreenshotTest, AChineseRequestARedBroadcastAndTheHistory) {
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  SystemMessageWindowSet& windows = SystemMessageWindowsImpl();
  windows.ShowSystemMessage(0, kOther, 46000.5, utf16(QString::fromUtf8("我是小明，请加我为好友")));
  TTntForm8* request = IncomingRequestWindows().Find(kOther);
  ASSERT_NE(request, nullptr);
  request->move(20, 20);

  windows.ShowSystemMessage(
      4, 10000, 46000.75,
      stream(
          body(QString::fromUtf8("今晚 23:00 服务器维护 \uFFFC 请提前下线 \uFFFC www.example.com"),
               9, 12, QByteArray("\x01\x0d", 2))));
  ASSERT_TRUE(TntForm27);
  TntForm27->move(380, 20);

  for (int kind = 0; kind < 6; ++kind) addRow(kOther + kind, kind, now.addSecs(-3600 * kind));
  windows.ShowHistory();
  ASSERT_TRUE(TntForm21);
  TntForm21->move(20, 360);
  QCoreApplication::processEvents();

  const QImage requestImage = request->grab().toImage();
  const QImage broadcastImage = TntForm27->grab().toImage();
  const QImage historyImage = TntForm21->grab().toImage();
  const QDir out(OutputFolder());
  for (const auto& [image, name] :
       {std::pair{requestImage, "authrequest.png"}, std::pair{broadcastImage, "broadcast.png"},
        std::pair{historyImage, "systemmessagehistory.png"}}) {
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_GT(Colours(image), 20) << name;
    EXPECT_TRUE(image.save(out.filePath(QString::fromLatin1(name)))) << name;
  }
  // The broadcast's text is drawn red, its two emoticons in their colours.
  EXPECT_GT(Near(broadcastImage, TntForm27->Editor->geometry(), ColourOfCode(9)), 40);
  EXPECT_EQ(TntForm27->Editor->ObjectValues(), (QList<int>{1, 13}));
  // The request's text is drawn (dark pixels in its memo).
  EXPECT_GT(Near(requestImage, request->TntMemo1->geometry(), Qt::black), 40);
  EXPECT_EQ(TntForm21->TntListView1->topLevelItemCount(), 6);
}

// The other four at their sizes: the request writer, both answers' and the notice's window,
// and the login from elsewhere.
TEST_F(SocialScreenshotTest, TheWriterTheAnswerTheNoticeAndTheLoginFromElsewhere) {
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  SystemMessageWindowSet& windows = SystemMessageWindowsImpl();
  windows.ShowAuthRequestWindow(kOther);
  TTntForm6* writer = AuthRequestWindows().Find(kOther);
  ASSERT_NE(writer, nullptr);
  writer->TntMemo1->InsertText(QString::fromUtf8("你好，我是小明"));
  windows.ShowSystemMessage(2, kOther, 46000.5, {});
  windows.ShowSystemMessage(3, kOther, 46000.5, {});
  windows.ShowSystemMessage(5, 10000, 46000.5, utf16("192.0.2.44"));
  ASSERT_TRUE(TntForm33);
  QCoreApplication::processEvents();
  const QDir out(OutputFolder());
  const std::pair<QWidget*, const char*> shots[] = {
      {writer, "authwriter.png"},
      {AuthAnswerWindows().Find(kOther), "authanswer.png"},
      {UserNoticeWindows().Find(kOther), "usernotice.png"},
      {TntForm33.data(), "loggedinelsewhere.png"},
  };
  for (const auto& [window, name] : shots) {
    ASSERT_NE(window, nullptr) << name;
    const QImage image = window->grab().toImage();
    EXPECT_GT(Colours(image), 20) << name;
    EXPECT_TRUE(image.save(out.filePath(QString::fromLatin1(name)))) << name;
  }
}

}  // namespace
