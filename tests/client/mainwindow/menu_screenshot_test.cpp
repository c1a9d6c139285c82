// Pictures of the main menu and of the main window under each shipped skin, for a visual
// check: written to TOLBRIN_SCREENSHOT_DIR when it names a folder, else to the build's
// screenshots folder. Under xvfb-run with QT_QPA_PLATFORM=xcb they are what the X server
// shows (the menu popped up under the menu button); elsewhere the windows draw themselves.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "client/contacts/contactbarview.h"
#include "client/mainwindow/mainwindow.h"
#include "client/store/programfolder.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/win/fakeregistry.h"
#include "programdata.h"
#include "samplefriends.h"
#include "support/screenshots.h"
#include "support/tempdir.h"

namespace menu_screenshot_test {

bool OnX() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The program folder: the skins, bar.bmp and the portraits, and a private.ini of its own.
void CopyData(const TestDir& dir) {
  CopyProgramData(dir, [](const QString& rel) {
    return rel.startsWith(QLatin1String("face/")) || rel.endsWith(QLatin1String(".msstyles")) ||
           rel == QLatin1String("bar.bmp");
  });
}

class MenuScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyData(dir);
    SetProgramFolder(dir.path());
    w = NewSampleMainWindow(3);
    w->move(200, 60);
    w->show();
  }
  void TearDown() override {
    w->TntPopupMenu1->hide();
    w->N52Click();
    delete w;
    SetSkinFileQuestion(nullptr);
  }
  void Choose(const QString& rel) {
    const QString path = dir.file(rel);
    SetSkinFileQuestion([path](QWidget*, const QString&, const QString&) { return path; });
    w->N13Click();
  }
  // The main window and, popped up under the menu button, the main menu.
  void Pictures(const QString& name, QImage* window, QImage* menu) {
    QMenu* m = w->TntPopupMenu1;
    w->SpeedButton5MouseUp(Qt::LeftButton);
    QTest::qWait(OnX() ? 400 : 50);
    m->setActiveAction(w->N8);  // one item in its selected look
    QTest::qWait(OnX() ? 200 : 20);
    *window = w->grab().toImage();
    *menu = m->grab().toImage();
    const QString out = ScreenshotFolder();
    if (OnX()) {
      const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
      const QRect both = w->frameGeometry().united(m->geometry()).adjusted(-8, -8, 8, 8);
      EXPECT_TRUE(screen.copy(both).save(QDir(out).filePath("mainmenu-" + name + ".png")));
    } else {
      EXPECT_TRUE(menu->save(QDir(out).filePath("mainmenu-" + name + ".png")));
    }
    EXPECT_TRUE(window->save(QDir(out).filePath("mainwindow-" + name + ".png")));
    m->hide();
  }
  static int Count(const QImage& img, QColor colour) {
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
      for (int x = 0; x < rgb.width(); ++x) n += rgb.pixelColor(x, y) == colour;
    return n;
  }

  win::ScopedFakeRegistry registry;
  TestDir dir;
  QPointer<TTntForm1> w;
};

TEST_F(MenuScreenshotTest, TheMainMenuAndWindowUnderBothSkins) {
  const struct {
    const char* name;
    const char* file;
    int scheme;
    QColor face;
  } skins[] = {
      {"bluechrome", "BlueChrome.msstyles", 0, QColor("#c9daf3")},
      {"graphite", "skins/Graphite.msstyles", 0, QColor("#b0b5bc")},
      {"graphite-steel", "skins/Graphite.msstyles", 1, QColor("#a9b7cf")},
  };
  for (const auto& s : skins) {
    Choose(s.file);
    w->Color1->actions()[s.scheme]->trigger();
    QImage window, menu;
    Pictures(s.name, &window, &menu);
    // The menu's items are on the scheme's button face, beside the picture strip.
    EXPECT_GT(Count(menu, s.face), 500) << s.name;
    EXPECT_GT(Count(window, s.face), 100) << s.name;
    const QImage bar = w->MenuBackground().convertToFormat(QImage::Format_RGB32);
    const QImage m = menu.convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(m.pixel(4, m.height() - 4), bar.pixel(4, m.height() - 4)) << s.name;
  }
}

}  // namespace menu_screenshot_test
