// A picture of two contact bars, large and small buttons, with online, away and offline
// contacts, for a visual check: runs only when TOLBRIN_SCREENSHOT_DIR names a folder (under
// xvfb-run with QT_QPA_PLATFORM=xcb), and writes contactbar.png there.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "client/contacts/contactbarsetup.h"
#include "client/ui/portraits.h"
#include "platform/outlookbar/barcursor.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"

namespace outlookbar_screenshot_test {

TEST(OutlookBarScreenshot, OnlineAwayAndOfflineContactsInBothButtonSizes) {
  const QString out = qEnvironmentVariable("TOLBRIN_SCREENSHOT_DIR");
  // Without the folder variable the test is skipped rather than failed.
  if (out.isEmpty()) GTEST_SKIP() << "TOLBRIN_SCREENSHOT_DIR not set";
  vcl::TImageList online(QSize(32, 32)), offline(QSize(32, 32)), away(QSize(32, 32));
  // Portraits come from face.ini in the source tree and fill all three image lists. At least three
  // are needed.
  const PortraitLoadResult loaded = LoadPortraits(
      QStringLiteral(TOLBRIN_SOURCE_DIR "/data/face/face.ini"), online, offline, away);
  ASSERT_TRUE(loaded.fileRead);
  ASSERT_GE(loaded.portraits, 3);

  QWidget window;
  window.setWindowTitle(QStringLiteral("contact bar"));
  window.resize(330, 420);
  // Both bars share one window side by side, so a single screenshot holds both button sizes.
  TmxOutlookBar large(&window), small(&window);
  large.setGeometry(10, 10, 150, 400);
  small.setGeometry(170, 10, 150, 400);
  for (TmxOutlookBar* bar : {&large, &small}) {
    const ContactBarHeaders h = ConfigureContactBar(bar, &online);
    // There are two contacts of each presence, one with a Chinese name and one with a Latin name,
    // each tied to its image list.
    const struct {
      vcl::TImageList* list;
      const char* name;
    } contacts[] = {{&online, "在线的朋友"}, {&away, "离开的朋友"}, {&offline, "离线的朋友"},
                    {&online, "Alice"},      {&away, "Bob"},        {&offline, "Carol"}};
    int portrait = 0;
    for (const auto& c : contacts) {
      TOutlookButton* b = h.Header1->CreateButton(QString::fromUtf8(c.name));
      b->SetLargeImages(c.list);
      b->SetSmallImages(c.list);
      // Portrait indices cycle modulo the loaded count, so no index goes beyond the list.
      b->SetImageIndex(portrait++ % loaded.portraits);
    }
    // Header2 gets one button that shows only offline large images.
    h.Header2->CreateButton(QStringLiteral("Stranger"))->SetLargeImages(&offline);
    h.Header1->SetImageIndex(0);
    bar->SetActiveHeader(h.Header1);
  }
  // Only the second bar switches to small buttons. The first keeps the large style it was
  // configured with.
  small.HeaderSettings().SetButtonStyle(bsSmall);
  window.move(20, 20);
  window.show();
  // The wait gives the window time to be shown and painted before the grab.
  QTest::qWait(300);
  // Window id 0 grabs the whole primary screen, which includes the window moved to 20,20.
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QDir(out).filePath(QStringLiteral("contactbar.png"))));
}

}  // namespace outlookbar_screenshot_test
