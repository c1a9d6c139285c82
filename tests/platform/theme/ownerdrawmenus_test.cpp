/*
 * Checks that owner-drawn menus send every item to a MenuPainter and none to default painting. A
 * recording painter fills each item's rectangle with its own colour and logs the item's object
 * name. It measures a separator as 28×5 and any other item as 40 plus its caption length wide by
 * 20 high. InstallOwnerDrawMenus sets the painter shared by all menus, and SetMenuPainter gives a
 * single menu a painter of its own. DefaultPaintedMenuItems must not grow while the menus paint,
 * and each test ends by installing nullptr.
 */
#include "platform/theme/ownerdrawmenus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>

#include "platform/theme/themeengine.h"

namespace {

// Fills each item in a colour of its own and notes what it painted.
class RecordingPainter : public theme::MenuPainter {
 public:
  explicit RecordingPainter(QColor fill) : fill_(fill) {}
  void DrawItem(const theme::MenuItemPaint& p) override {
    painted.append(p.item->objectName());
    p.canvas->fillRect(p.rect, fill_);
  }
  QSize MeasureItem(const QMenu*, const theme::MenuItemFacts& item) override {
    // Width grows with caption length, and the 5-pixel separator height is what the geometry
    // checks look for.
    return item.separator ? QSize(28, 5) : QSize(40 + item.caption.size(), 20);
  }
  QStringList painted;

 private:
  QColor fill_;
};

QAction* Item(QMenu& menu, const char* name, const char* caption) {
  QAction* a = menu.addAction(QString::fromUtf8(caption));
  a->setObjectName(name);
  return a;
}

// Resizing to sizeHint has every item measured. The magenta fill shows through wherever no painter
// drew.
QImage Paint(QMenu& menu) {
  menu.ensurePolished();
  menu.resize(menu.sizeHint());
  QImage img(menu.size(), QImage::Format_RGB32);
  img.fill(Qt::magenta);
  menu.render(&img);
  return img;
}

TEST(OwnerDrawMenus, EveryItemOfEveryMenuGoesToItsPainter) {
  RecordingPainter common(Qt::yellow), own(Qt::cyan);
  theme::InstallOwnerDrawMenus(&common);
  QMenu menu, sub, first;
  Item(menu, "A", "打开");
  QAction* sep = menu.addSeparator();
  sep->setObjectName("S");
  Item(menu, "B", "-");  // a caption of "-" is measured as a separator
  QAction* checked = Item(menu, "C", "checked");
  checked->setCheckable(true);
  checked->setChecked(true);
  Item(sub, "D", "sub");
  QAction* subItem = menu.addMenu(&sub);
  subItem->setObjectName("E");
  Item(first, "F", "first level");
  // Menu "first" gets its own painter, so its item F must not reach the shared one.
  theme::SetMenuPainter(&first, &own);

  const int before = theme::DefaultPaintedMenuItems();
  const QImage img = Paint(menu);
  Paint(sub);
  Paint(first);
  EXPECT_EQ(theme::DefaultPaintedMenuItems(), before);
  // The order follows painting: the top menu, including its submenu entry E, is painted before the
  // submenu's D.
  EXPECT_EQ(common.painted, (QStringList{"A", "S", "B", "C", "E", "D"}));
  EXPECT_EQ(own.painted, (QStringList{"F"}));

  // No margins: the items cover the menu from its corner, each as high as it measured.
  EXPECT_EQ(menu.actionGeometry(menu.actions()[0]).topLeft(), QPoint(0, 0));
  EXPECT_EQ(menu.actionGeometry(sep).height(), 5);
  // B is a plain action whose caption is "-", and it gets the separator height of 5.
  EXPECT_EQ(menu.actionGeometry(menu.actions()[2]).height(), 5);
  EXPECT_EQ(menu.actionGeometry(checked).height(), 20);
  // Yellow at (1,1) shows that the first item's fill reaches the menu's corner.
  EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::yellow));
  theme::InstallOwnerDrawMenus(nullptr);
}

// Even with a skin's style sheet active, the shared painter still gets every item and paints the
// menu's corner.
TEST(OwnerDrawMenus, ASkinStyleSheetLeavesTheItemsToThePainter) {
  RecordingPainter common(Qt::yellow);
  theme::InstallOwnerDrawMenus(&common);
  theme::SkinEngine engine;
  const theme::SkinHandle skin =
      engine.LoadSkin(QStringLiteral(TOLBRIN_SOURCE_DIR "/data/BlueChrome.msstyles"));
  ASSERT_TRUE(engine.ActivateScheme(skin, "Normal Blue"));
  QMenu menu;
  Item(menu, "A", "one");
  menu.addSeparator()->setObjectName("S");
  const int before = theme::DefaultPaintedMenuItems();
  const QImage img = Paint(menu);
  EXPECT_EQ(theme::DefaultPaintedMenuItems(), before);
  EXPECT_EQ(common.painted, (QStringList{"A", "S"}));
  EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::yellow));
  engine.UnloadSkin(skin);
  theme::InstallOwnerDrawMenus(nullptr);
}

}  // namespace
