// Pictures of the results window with a full page and of the custom search window over it,
// for a visual check: written to TOLBRIN_SCREENSHOT_DIR when it names a folder, else to the
// build's screenshots folder. Under xvfb-run with QT_QPA_PLATFORM=xcb they are what the X
// server shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTest>

#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/search/resultgrid.h"
#include "client/search/resultswindow.h"
#include "client/search/searchwindow.h"
#include "client/store/programfolder.h"
#include "platform/win/fakeregistry.h"
#include "searchfixture.h"
#include "support/screenshots.h"

namespace searchscreenshot_test {

class SearchScreenshotTest : public SearchFixture {
 protected:
  win::ScopedFakeRegistry registry;
};

TEST_F(SearchScreenshotTest, FifteenResultsAndTheCustomSearchOverThem) {
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  auto* main = new TTntForm1;
  main->LMDTimerPool1->setMyEnabled(false);
  ASSERT_EQ(LoadLanguage(QStringLiteral("Chinese")), QStringLiteral("Chinese"));
  const char* const names[] = {"小明", "小红", "阿强", "Lily", "王五"};
  const char* const areas[] = {"上海市", "北京市", "广东省", "浙江省", "四川省"};
  QList<FoundUser> users;
  for (int i = 0; i < 15; ++i)
    users.append({10001 + i, QString::fromUtf8(names[i % 5]) + QString::number(i),
                  // one portrait past the list: drawn without a picture
                  static_cast<std::uint8_t>(i == 14 ? 250 : i * 5),
                  static_cast<std::uint8_t>((i * 7) & 0x1F), QString::fromUtf8(areas[i % 5]),
                  QString::fromUtf8("你好, 我是第 %1 个").arg(i + 1)});
  Arrive(users);
  ASSERT_TRUE(TntForm9);
  TntForm9->move(40, 40);
  TntForm9->ShowOnlineCount(1234);
  QTest::mouseClick(
      TntForm9->DrawGrid1->viewport(), Qt::LeftButton, {},
      TntForm9->DrawGrid1->visualRect(TntForm9->DrawGrid1->model()->index(2, 1)).center());
  QTest::qWait(200);
  const QImage results = TntForm9->grab().toImage();

  TntForm9->TntSpeedButton1Click();
  QTest::qWait(200);
  // The custom search drawn where it stands over the results.
  QImage both = results.copy();
  {
    QPainter p(&both);
    const QPoint at = TntForm23->pos() - TntForm9->geometry().topLeft();
    p.drawImage(at, TntForm23->grab().toImage());
  }

  const QDir out(ScreenshotFolder());
  for (const auto& [image, name] :
       {std::pair{results, "searchresults.png"}, std::pair{both, "customsearch.png"}}) {
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_GT(DistinctColours(image), 20) << name;
    EXPECT_TRUE(image.save(out.filePath(QString::fromLatin1(name)))) << name;
  }
  delete TntForm9.data();
  delete main;
}

}  // namespace searchscreenshot_test
