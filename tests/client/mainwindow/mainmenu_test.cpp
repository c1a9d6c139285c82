// The main menu's items and commands, and the owner-drawn look of every menu of the client.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "client/mainwindow/mainwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/ui/menupainter.h"
#include "client/ui/notices.h"
#include "client/ui/urlopener.h"
#include "platform/theme/ownerdrawmenus.h"
#include "platform/vcl/imagelist.h"
#include "platform/vcl/trayicon.h"
#include "platform/win/syscolor.h"

namespace mainmenu_test {

// Each test builds a fresh main window and deletes it in TearDown.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
    w = new TTntForm1;
    w->LMDTimerPool1->setMyEnabled(false);
  }
  void TearDown() override { delete w; }
  // Lists object names in menu order, separator actions included, so the order check covers
  // separators too.
  static QStringList Names(const QMenu* menu) {
    QStringList names;
    for (const QAction* a : menu->actions()) names.append(a->objectName());
    return names;
  }
  QPointer<TTntForm1> w;
};

// Polishing and resizing to the size hint lays out the action geometries before painting. The
// magenta fill marks any pixel the menu leaves unpainted.
QImage Render(QMenu* menu) {
  menu->ensurePolished();
  menu->resize(menu->sizeHint());
  QImage img(menu->size(), QImage::Format_RGB32);
  img.fill(Qt::magenta);
  menu->render(&img);
  return img;
}

TEST_F(MainMenuTest, TheTreeHoldsEveryCommandInItsOrder) {
  EXPECT_EQ(Names(w->TntPopupMenu1),
            (QStringList{"Language1", "N45", "N46", "N3", "N4", "N5", "N6", "N7", "N8", "N13",
                         "N52", "Color1", "N51", "N37", "N9", "N10", "N11", "N12"}));
  EXPECT_EQ(Names(w->Language1), (QStringList{"ChineseSimplified1", "ChineseTraditional1",
                                              "English1", "Korean1", "Japanese1"}));
  EXPECT_EQ(Names(w->N10), (QStringList{"N47", "N48", "N49", "N50"}));
  // Each row gives the caption an item shows and its index in the menu's image list. The separator
  // N9 has caption "-" and index -1.
  const struct {
    QAction* item;
    const char* caption;
    int image;
  } items[] = {
      {w->Language1->menuAction(), "Language", 14},
      {w->ChineseTraditional1, "Chinese Traditional", 4},
      {w->English1, "English", 1},
      {w->N46, "在线升级", 13},
      {w->N4, "更改用户", 4},
      {w->N5, "注册向导", 18},
      {w->N7, "个人设定", 0},
      {w->N8, "系统参数", 6},
      {w->N13, "设置皮肤", 19},
      {w->N52, "取消皮肤", 23},
      {w->Color1->menuAction(), "色彩方案", 2},
      {w->N51, "音频视频向导", 15},
      {w->N37, "视频音频窗口", 7},
      {w->N10->menuAction(), "帮助", 3},
      {w->N50, "关于", 3},
      {w->N12, "退出", 5},
      {w->N9, "-", -1},
  };
  for (const auto& i : items) {
    EXPECT_EQ(i.item->text(), QString::fromUtf8(i.caption));
    EXPECT_EQ(ImageIndexOf(i.item), i.image) << i.caption;
  }
  // The first level draws its pictures from ImageList4, and the language submenu from ImageList8.
  EXPECT_EQ(MenuImagesOf(w->TntPopupMenu1), &w->ImageList4);
  EXPECT_EQ(MenuImagesOf(w->Language1), &w->ImageList8);
  EXPECT_EQ(w->ImageList4.Count(), 24);
  // Without a skin the colour schemes are hidden; the tray shows the same menu.
  EXPECT_FALSE(w->Color1->menuAction()->isVisible());
  EXPECT_EQ(w->CoolTrayIcon1->PopupMenu(), w->TntPopupMenu1);
}

TEST_F(MainMenuTest, EveryMenuOfTheClientIsOwnerDrawnWithFivePixelSeparators) {
  const QList<QMenu*> menus = w->findChildren<QMenu*>();
  ASSERT_GE(menus.size(), 8);  // main, language, schemes, help, status, three contact menus
  // Fills the colour-scheme submenu with two entries, so it has items to render.
  w->BuildColorSchemeMenu({"a", "b"}, 0);
  // The count of items left to default painting must not change while every menu renders, so every
  // item is owner-drawn.
  const int before = theme::DefaultPaintedMenuItems();
  int separators = 0;
  for (QMenu* m : menus) {
    Render(m);
    for (QAction* a : m->actions()) {
      // A separator is any action whose text is "-". Each one must lay out 5 pixels tall.
      if (a->text() != QLatin1String("-")) continue;
      ++separators;
      EXPECT_EQ(m->actionGeometry(a).height(), 5) << m->objectName().toStdString();
    }
  }
  EXPECT_EQ(theme::DefaultPaintedMenuItems(), before);
  EXPECT_GE(separators, 8);
  theme::MenuItemFacts separator;
  separator.separator = true;
  // The generic measure and the first-level painter both give a separator 28 by 5.
  EXPECT_EQ(MeasureMenuItem(separator), QSize(28, 5));
  EXPECT_EQ(w->FirstLevelPainter->MeasureItem(w->TntPopupMenu1, separator), QSize(28, 5));
}

TEST_F(MainMenuTest, ItemsMeasureByTheirCaption) {
  theme::MenuItemFacts item;
  item.caption = QString::fromUtf8("更改用户");
  const QFontMetrics fm(item.font);
  // The generic measure is the caption's advance plus 18, by the font height plus 8. The
  // first-level painter adds 60 and uses a fixed height of 22. A caption 48 wide measures 66 in
  // the generic measure and 108 at the first level.
  EXPECT_EQ(MeasureMenuItem(item), QSize(fm.horizontalAdvance(item.caption) + 18, fm.height() + 8));
  EXPECT_EQ(w->FirstLevelPainter->MeasureItem(w->TntPopupMenu1, item),
            QSize(fm.horizontalAdvance(item.caption) + 60, 22));
  // The first level is as tall as it measures, from the menu's corner.
  Render(w->TntPopupMenu1);
  EXPECT_EQ(w->TntPopupMenu1->actionGeometry(w->N4).height(), 22);
  EXPECT_EQ(w->TntPopupMenu1->actionGeometry(w->Language1->menuAction()).topLeft(), QPoint(0, 0));
}

// Two 16x16 solid pictures with magenta as the mask: red at index 0, blue at index 1. Only
// withImages gets this image list; plain has none.
class DrawMenuItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    images.AddMasked(Solid(Qt::red), Qt::magenta);
    images.AddMasked(Solid(Qt::blue), Qt::magenta);
    SetMenuImages(&withImages, &images);
  }
  static QImage Solid(QColor c) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(c);
    return img;
  }
  // The canvas is 120 by 24 and starts magenta, so any pixel DrawMenuItem did not touch stays
  // magenta.
  QImage Draw(QAction* item, QMenu* menu, bool selected) {
    QImage img(120, 24, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    DrawMenuItem(item, menu, p, QRect(0, 0, 120, 24), selected);
    return img;
  }
  vcl::TImageList images{QSize(16, 16)};
  QMenu withImages, plain;
};

TEST_F(DrawMenuItemTest, SelectedAndPlainItemsFillTheirAreas) {
  QAction* a = withImages.addAction("item");
  QAction* b = plain.addAction("item");
  const QColor face = win::sysColor(win::COLOR_BTNFACE);
  const QColor highlight = win::sysColor(13);
  const struct {
    const char* what;
    QImage img;
    QPoint at;
    QColor colour;
  } cases[] = {
      {"plain background", Draw(a, &withImages, false), {100, 1}, face},
      {"highlight beside the cell", Draw(a, &withImages, true), {100, 12}, highlight},
      {"raised cell's light edge", Draw(a, &withImages, true), {1, 1}, Qt::white},
      {"raised cell's dark edge", Draw(a, &withImages, true), {18, 10}, QColor(128, 128, 128)},
      {"nothing left of the cell", Draw(a, &withImages, true), {0, 10}, Qt::magenta},
      {"no images: highlight from the left", Draw(b, &plain, true), {0, 3}, highlight},
      {"no images: top rows untouched", Draw(b, &plain, true), {0, 1}, Qt::magenta},
      {"no images: last column untouched", Draw(b, &plain, true), {119, 10}, Qt::magenta},
  };
  for (const auto& c : cases) EXPECT_EQ(c.img.pixelColor(c.at), c.colour) << c.what;
}

TEST_F(DrawMenuItemTest, SeparatorsAreAnEtchedLineAndNothingElse) {
  // The separator is given image 0, yet the check at (5, 10) expects button face: separators draw
  // no picture.
  QAction* sep = withImages.addAction("-");
  SetImageIndex(sep, 0);
  const QImage img = Draw(sep, &withImages, false);
  // The etched line is a grey row at y 2 over a white row at y 3.
  EXPECT_EQ(img.pixelColor(50, 2), QColor(128, 128, 128));
  EXPECT_EQ(img.pixelColor(50, 3), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(5, 10), win::sysColor(win::COLOR_BTNFACE));  // no image
}

TEST_F(DrawMenuItemTest, ACheckedItemShowsTheCheckPictureInsteadOfItsOwn) {
  QAction* a = withImages.addAction("checked");
  SetImageIndex(a, 0);
  const QImage own = Draw(a, &withImages, false);
  // The item's own picture sits at (2, 4), so the centre pixel (10, 12) is red.
  EXPECT_EQ(own.pixelColor(2 + 8, 4 + 8), QColor(Qt::red));
  a->setCheckable(true);
  a->setChecked(true);
  const QImage checked = Draw(a, &withImages, false);
  QImage expected(16, 16, QImage::Format_RGB32);
  expected.fill(win::sysColor(win::COLOR_BTNFACE));
  // The expected cell is button face with the check picture from MenuCheckImages painted over it.
  // It must match the 16x16 cell at (2, 4) exactly.
  QPainter(&expected).drawPixmap(0, 0, MenuCheckImages().pixmap(8));
  EXPECT_EQ(checked.copy(2, 4, 16, 16), expected);
}

// An item that cannot be chosen shows its caption greyed, not in the black of the others.
TEST_F(DrawMenuItemTest, ADisabledItemsCaptionIsGreyed) {
  QAction* on = plain.addAction("Delete from Group");
  QAction* off = plain.addAction("Delete from Group");
  off->setEnabled(false);
  // Text pixels: the darkest ones, where the caption is drawn.
  auto darkest = [](const QImage& img) {
    int least = 255;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 24; x < img.width(); ++x) least = std::min(least, img.pixelColor(x, y).value());
    return least;
  };
  const QColor face = win::sysColor(win::COLOR_BTNFACE);
  // Enabled text is nearly black. Disabled text is lighter, but stays at least 30 below the face's
  // value.
  EXPECT_LT(darkest(Draw(on, &plain, false)), 40);
  EXPECT_GT(darkest(Draw(off, &plain, false)), 80);
  EXPECT_LT(darkest(Draw(off, &plain, false)), face.value() - 30);  // still readable
}

TEST_F(MainMenuTest, TheFirstLevelShowsTheBarStripBesideEachItem) {
  // Drawn before anything else asked for the strip's picture: the drawing reads it.
  const QImage img = Render(w->TntPopupMenu1);
  ASSERT_FALSE(w->MenuBackground().isNull());
  const QRect r = w->TntPopupMenu1->actionGeometry(w->N7);
  const QImage bar = w->MenuBackground().convertToFormat(QImage::Format_RGB32);
  // The strip is drawn at the menu's own coordinates: column 5 of the image matches column 5 of
  // MenuBackground on the item's rows.
  for (int y : {r.top(), r.top() + 10}) EXPECT_EQ(img.pixel(5, y), bar.pixel(5, y)) << y;
  // Past the strip, 21 pixels in, the item's area is button face.
  EXPECT_EQ(img.pixelColor(r.left() + 21, r.top() + 1), win::sysColor(win::COLOR_BTNFACE));
}

TEST_F(MainMenuTest, WebButtonsAndHelpItemsOpenTheProductPages) {
  // The real opener is swapped for a fake that records each URL in order. The previous opener is
  // restored at the end of the test.
  auto fake = std::make_unique<FakeUrlOpener>();
  FakeUrlOpener* opened = fake.get();
  auto before = setUrlOpener(std::move(fake));
  w->SpeedButton2->click();
  w->SpeedButton1->click();
  w->N47->trigger();
  w->N48->trigger();
  w->N49->trigger();
  EXPECT_EQ(opened->opened,
            (QStringList{"https://www.tolbrin.com/", "https://chat.tolbrin.com/",
                         "https://www.tolbrin.com/history.htm", "https://www.tolbrin.com/faq.htm",
                         "https://www.tolbrin.com/manual.htm"}));
  setUrlOpener(std::move(before));
}

TEST_F(MainMenuTest, CommandsThatNeedASessionOrAnAccountSayWhy) {
  // With no session and no account, N7 and N8 each open one notice.
  Session.state.store(SessionClosed);
  Session.accountLoaded.store(false);
  const int notices = OpenNotices().size();
  w->N7Click();
  w->N8Click();
  ASSERT_EQ(OpenNotices().size(), notices + 2);
  // Without the upgrade feature nothing downloads and the item stays usable.
  w->N46Click();
  EXPECT_TRUE(w->N46->isEnabled());
  // The notices are deleted so they do not carry into the next test's count.
  for (TTntForm22* n : OpenNotices()) delete n;
}

TEST_F(MainMenuTest, TheStatusButtonOpensTheStatusMenuOnALeftRelease) {
  // A right release leaves the status menu closed; only a left release opens it. The menu is
  // hidden again afterwards.
  w->QvSpeedButton3MouseUp(Qt::RightButton);
  EXPECT_FALSE(w->TntPopupMenu2->isVisible());
  w->QvSpeedButton3MouseUp(Qt::LeftButton);
  EXPECT_TRUE(w->TntPopupMenu2->isVisible());
  w->TntPopupMenu2->hide();
}

}  // namespace mainmenu_test
